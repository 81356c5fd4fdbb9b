// The whole-team settlement of a won fight against a super boss ("【超级】" + its name),
// one of the nine 天君, or 七杀星君: every member it pays (settlement/paid_members.h) gets
// its ladder counter (七杀星君: "七杀阵次数", a 天君: "九天真君挑战次数") and the boss's
// reward document. The first team to beat one of fifteen of these bosses also wins its
// row of table 首杀: the members are written there, each of them gets the boss's
// first-kill mark ("<boss>首杀", which the first-kill reward claim pays), and every player
// is told on channel 19.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/db_claim.h"
#include "net/connection_id.h"

// For the winner's connection, which leads the team. Nothing for a player in no team; a
// reporter who does not lead gets nothing, and the tip "暂离挑战没有奖励" when away. The
// row is claimed on the worker pool once the members are paid: the marks and the notice
// follow its answer, only when this settlement's update changed the row (an answer lost on
// the way is found from the row itself).
void 战斗结算_整体(net::ConnectionId 连接, std::string_view 名字, std::span<const std::int32_t> 胜方ID);

// The boss's first-kill mark set to 1 in the character's document; nothing for a boss
// without one.
void 置首杀奖励(net::ConnectionId 连接, std::string_view 名字);

// Worker pool (database only): writes the members and the time into the boss's row while
// it holds no first kill. landed when the row names these members at this time, also when
// the answer was lost and the row was read back; refused when the row was taken already,
// is missing, or the write surely failed; unknown (logged) when the database could not
// tell, and then nobody is marked.
core::ClaimOutcome 领取首杀(std::int32_t 首杀号, const std::string& 队伍成员, std::int32_t 首杀时间);
