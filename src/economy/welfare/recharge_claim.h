// The recharge claim ("领取充值奖励" at the recharge NPC): the unclaimed rows of the
// account's recharge table (the table of its agent code A1 to A20, else yuanbao) become
// "累计", 积分 and lottery draws of the character.
//
// A row is paid once whatever stops where. The claim runs as a trade (trade_step.h): in
// its transaction each row is first recorded in 交易记录 as "<table>:<id>" under character
// 0, committed on a connection of its own (the one record a row can have, so two lines of
// one account never both take it); then the account database marks the row claimed
// (shifoulingqu 0 -> 1, taken only when that changed the row); the trade's transaction
// confirms the record together with the payment. A record left unconfirmed (a stop
// between the two databases) is settled by the character's next claim from the row's
// state: claimed, it is paid then; still open, the record goes and the row is claimed
// anew.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/connection_id.h"

namespace economy {

// The recharge table of an agent code: the code itself when it is exactly one of A1 to
// A20, else "yuanbao".
std::string 充值表名(std::string_view 代理);

void 领取充值奖励(net::ConnectionId 连接);

}  // namespace economy
