// The animation packets of a strike: the swing at its target (4D E9), a numbered effect
// over a fighter's head (2E FC), an MP loss (3D EF) and the combo of 力魄 over several
// targets (4D EB). Each appends one finished packet to the round's buffer.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "battle/lineups/member_record.h"
#include "net/send_buffer.h"

// The code a swing carries: a heavenly book's effect, else a critical strike, else what
// the caller gives (the physical attack 1).
inline constexpr std::int32_t k攻击天书码 = 513;
inline constexpr std::int32_t k攻击必杀码 = 33;

// The swing. A heavenly-book effect shows its number and the book's code, critical or not.
void 取攻击动画(发送缓冲& 缓冲, std::int32_t 出手ID, std::int32_t 目标ID, std::int32_t 特效, bool 必杀,
           std::int32_t 默认码, bool 躲避);
// An effect over the fighter's head with its text; the soul artefacts show 1443 "润泽",
// 1445 "轮回", 1447 "双极" and 1448 "灵咒".
void 战斗头顶特效(发送缓冲& 缓冲, std::int32_t 成员ID, std::int32_t 特效, std::string_view 文本);
// The head effect of the striker's artefact when its extra damage shows apart from the
// strike: 1447 "双极" or 1448 "灵咒"; nothing for another artefact.
void 魂器附加特效(发送缓冲& 缓冲, const 阵容成员记录& 出手者);
// An MP loss of 数值 shown on 显示ID.
void 取掉蓝动画(发送缓冲& 缓冲, std::int32_t 来源ID, std::int32_t 显示ID, std::int32_t 数值);
// The 力魄 combo: the first target again, then every target.
void 取力魄连击(发送缓冲& 缓冲, std::int32_t 出手ID, std::span<const std::int32_t> 目标);
