// First-kill rewards: the battle settlement sets a flag in the character document for
// each boss whose first kill the character took part in; the claim turns each flag at 1
// into a reward mail and clears it. Also the two information mails of the ranking event
// and of the first-kill rewards.
#pragma once

#include "net/connection_id.h"

namespace economy {

// The dialog action "领取首杀奖励" (NPC 16164 and others): one mail per flag at 1, then
// the dialog of 天机老人.
void 领取首杀奖励(net::ConnectionId 连接);
void 查看排行榜活动(net::ConnectionId 连接);
void 首杀玩法说明(net::ConnectionId 连接);

}  // namespace economy
