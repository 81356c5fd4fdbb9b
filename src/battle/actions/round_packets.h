// The animation packets of a round's script. The client replays a round from these: every
// action is framed by 开始出手 and 结束出手 (battle/round_resolution.h), and between them the
// action appends what the players see happen. Each builder appends one finished packet
// (two for the entry of a fighter with heavenly books) to the caller's buffer.
#pragma once

#include <cstdint>
#include <string_view>

#include "battle/lineups/member_record.h"
#include "net/send_buffer.h"

// A loss goes out negated, in 32 bits: the minimum stays itself rather than overflow.
inline std::int32_t 线上负值(std::int32_t 数值) { return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(数值)); }

// A text over a fighter's head ("怒气增加", "薄暮"), 2E FC.
void 天书文本动画(发送缓冲& 缓冲, std::int32_t 成员ID, std::string_view 文本);

// The target a player or pet chose, shown to its own side before the round plays (D1 D3):
// the action kind and, for a spell its skill, for an item the item's icon. A capture (15)
// becomes 9 in the record itself, so it is shown and kept as 9 and never played.
void 选择目标动画(发送缓冲& 缓冲, 阵容成员记录& 成员);
// The icon of the item at that position of the character's cached bag; 0 for a free slot,
// a bag that is not cached, or one that does not parse.
std::int32_t ID取位置物品图标(std::int32_t 角色ID, std::int32_t 位置);

// An HP gain or loss number (3D F1). Callers pass the fighter as both ids, except a strike
// that shows its striker as ID and the struck fighter as 第二ID of a loss.
void 取加血动画(发送缓冲& 缓冲, std::int32_t ID, std::int32_t 第二ID, std::int32_t 数值);
void 取掉血动画(发送缓冲& 缓冲, std::int32_t ID, std::int32_t 第二ID, std::int32_t 数值);

// The fighter's HP, MP and rage bars (FD D5); an MP or rage of 0 is left out. For a
// player the bar is also what the deficit table (储备消减) keeps; an HP-only bar keeps the
// fighter's own 法力 there.
void 更新血蓝条(发送缓冲& 缓冲, const 阵容成员记录& 成员, std::int32_t 气血, std::int32_t 法力 = 0,
           std::int32_t 怒气 = 0);

void 取复活动画(发送缓冲& 缓冲, std::int32_t 成员ID);  // stands up again, 1D F3
void 取倒地动画(发送缓冲& 缓冲, std::int32_t 成员ID);  // falls, 1D F5
void 取消失动画(发送缓冲& 缓冲, std::int32_t 成员ID);  // leaves the field, 1D E5
// A shout bubble over the fighter (FD B3).
void 战斗喊话(发送缓冲& 缓冲, std::int32_t 成员ID, std::string_view 文本);

// A fighter entering the field during a round (a reserve pet, a summon): as its own side
// sees it (A, FD E3, with its bars) and as the other side does (B, FD E1). A fighter with
// heavenly books adds the mark of one of them, drawn evenly (2E FB).
void 快速_掠阵包A(发送缓冲& 缓冲, const 阵容成员记录& 成员);
void 快速_掠阵包B(发送缓冲& 缓冲, const 阵容成员记录& 成员);

// The fire-eye mark over a fighter (2E FC), and the reveal of a whole side's HP to the
// user of 火眼金睛: every member's mark, then every member's 气血 and 最大气血 (2D D1);
// the fallen and departed included.
void 显示火眼(发送缓冲& 缓冲, std::int32_t 成员ID);
void 火眼测试(发送缓冲& 缓冲, const 阵容列表& 阵容);

// The name of the item used (D1 D5).
void 道具文本动画(发送缓冲& 缓冲, std::int32_t 出手ID, std::int32_t 目标ID, std::string_view 文本);
// The effect of a 玲珑 item (2D C7): the HP one, or the MP one.
void 取玲珑特效(发送缓冲& 缓冲, std::int32_t 成员ID, bool 气血);
