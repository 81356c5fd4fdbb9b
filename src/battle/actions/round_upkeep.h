// What round start and round end do to one member besides the action loop: the star
// gods' shouts of a "十二星神" battle and the status upkeep at the end of each round.
#pragma once

#include <cstdint>
#include <string_view>

#include "battle/lineups/member_record.h"
#include "character/document.h"
#include "net/send_buffer.h"

// The operator's switch that shows both sides' 气血 to everybody in round 1, and the
// factor of the poison that side 2 suffers at round start.
inline constexpr std::string_view k开局火眼开关 = "json配置窗口.单选框1";
inline constexpr std::string_view k木系障碍减血系数 = "木系障碍减血系数";
inline constexpr double k木系障碍减血默认 = 0.476075;

// A star god's shout for the round, as the monster action table ("//十二星神.N回合")
// orders it: 1 focus the attack, 2 focus the obstacles (with the god's 道行 in years), 3
// focus the supports; "星神卫" answers "得令！" to each. Nothing for a round without an
// order.
void 星神战斗喊话(发送缓冲& 缓冲, std::int32_t 成员ID, std::int32_t 回合, std::string_view 名字, std::int32_t 道行);

// A member's upkeep at round end, in its own frame (code 43, the new round): every timed
// status counted down, its packet when it ends, the bonuses a support or artefact gave
// taken away, a pet under 游说之舌 losing loyalty and perhaps leaving, and a player
// rebuilt from its document when 颠倒乾坤 ends (its panel sent to its client).
void 回合结束检测状态(发送缓冲& 缓冲, 阵容成员记录& 成员, std::int32_t 回合);

// A player's battle values as his (computed) document gives them: the full 气血 and 法力
// of their four layers, both full, or 1 from level 50 on when the reserve is empty, and
// the four combat values of four layers each (six while a spirit is attached).
void 文档取战斗属性(const 角色文档& 文档, 战斗属性记录& 属性);
