// The won underworld fights: the two stages of the underworld trial (地府历练), the evil
// ghost met on the soul-leading track and the team's ghost catching. Each is a winner row
// of the settlement dispatch; the trial and the ghost settle the reporter's character,
// the ghost catching every member of its team who is not away and fought it to the end.
#pragma once

#include <cstdint>
#include <span>

#include "net/connection_id.h"

// "【地府】探寻地府": 探寻地府 1, 地府历练积分 50, the first stage's task removed and the
// second's given unless held.
void 战斗结算_探寻地府(net::ConnectionId 连接);
// "【地府】深入考验": 地府历练完成 1, 地府历练积分 100, the second stage's task removed, the
// trial state B2 E5 01 01 01 and the tip "恭喜你已经完成地府探寻深入任务".
void 战斗结算_深入地府(net::ConnectionId 连接);
// "引魂恶鬼": 10 % one or two 凝神草, else 20 % three to five 灵海残卷, else 100 to 200 鬼气.
void 战斗结算_引魂恶鬼(net::ConnectionId 连接);
// "【抓鬼】为民除害": each member present who fought to the end (胜方ID, character ids) gets
// the configured 鬼气 ("//抓鬼.抓鬼每次给的鬼气" of the monster table), maybe a rare
// ghost-pet item, and the task "地府抓鬼" rewritten to report back to 阎罗王; the leader
// also the walk there. Outside a team: "你还未组队，无法获得奖励".
void 战斗结算_地府抓鬼(net::ConnectionId 连接, std::span<const std::int32_t> 胜方ID);
