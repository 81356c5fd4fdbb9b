// Demon hunting (刷道) rounds: the team leader asks a giver for a round of a kind that fits
// the team's level band, a random NPC somewhere in the world becomes the target, every
// present member gets the same task record bound to it, and the leader is walked there.
// The target's option "【刷道】击杀<name>" starts the fight, whose win (battle/settlement/
// demon_hunting.h) sends the team back to the giver for the next round. Rounds run 1 to
// 10 on the leader's record, then start again.
//
// Kinds and level bands (inclusive): 降妖 45–79, 伏魔 80–119, 飞仙 120 and up; each in a
// first stage and a second stage ("二阶" + kind). A character holds one hunting task at a
// time: taking a kind drops the others (with their rounds).
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"

// "【刷道】一阶<kind>": a first-stage round. Refused with a tip to the listed members when the
// leader or a member is outside the band or members are more than 15 levels from the
// leader; a member other than the leader who asks is given nothing. A kind outside the
// giver's own three changes nothing.
void 刷道任务_领取任务(net::ConnectionId 连接, std::string_view 类型);
// "【刷道】二阶<kind>": a second-stage round, the same way.
void 刷道任务_二阶任务(net::ConnectionId 连接, std::string_view 类型);
// The street grinding the steward switches on: a second-stage round whose fight starts at
// once when the loop reaches the leader, instead of walking him there.
void 刷道任务_二阶任务1(net::ConnectionId 连接, std::string_view 类型);

// The fight of the requester's hunting task bound to the NPC: the first record of the list
// whose 对话 is the NPC and whose 任务类型 is "刷道" gives the battle "【刷道】" + its 类型.
// Without one: "等老子抢完这个再来抢你!".
void 战斗进入_刷道(net::ConnectionId 连接, std::int32_t NPC);
// The same for the street grinding: "【刷道1】" + 类型.
void 战斗进入_刷道1(net::ConnectionId 连接, std::int32_t NPC);
