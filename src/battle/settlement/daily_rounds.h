// Three daily quest families whose won fights end here, handed on by the daily hand-off
// (quest_handoffs.h) by the tag in the battle kind:
//   "【修行】" cultivation: team rounds against the cultivation immortals, 30 a day;
//   "【除暴】" the bandit hunt: 10 rounds a day, alone or as a team;
//   "【悬赏】" the bounty: one target, whose reward is claimed at 仙界神捕 (15829).
// A round's pay is the table "日常怪物奖励" under "修行" or "除暴", scaled by the rounds done
// before it today, twice that for a player spending a double point ("双倍开关" on, more
// than one "双倍点" left; the panel field 00BF02 shows the rest). The day's first round
// scales to nothing and spends no point. Lost fights of these families settle nothing.
#pragma once

#include <cstdint>
#include <span>

#include "net/connection_id.h"

// For the leader's connection: each member paid (settlement/paid_members.h) counts the
// round and is paid, a member with 30 rounds done today is told so and loses the task
// "修行"; then the team is handed its next round.
void 战斗结算_修行任务(net::ConnectionId 连接, std::span<const std::int32_t> 胜方ID);
// The bandit of each paid member's task "为民除暴" leaves the world; a member with 10 rounds
// done loses the task, the others count the round and are paid. The leader (or the lone
// winner, when he counted) is then handed the next round.
void 战斗结算_为民除暴(net::ConnectionId 连接, std::span<const std::int32_t> 胜方ID);
// The held task "悬赏任务" now sends the player back to 仙界神捕 for the reward.
void 更新_悬赏任务(net::ConnectionId 连接);
