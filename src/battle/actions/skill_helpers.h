// What a strike asks about its actor's skills: whether a heavenly book (天书) comes out,
// the four magic-weapon skills, and the skills of guardians and monsters, which have no
// skill store. The skill animation itself is 战斗动作类::取技能动画.
#pragma once

#include <cstdint>
#include <string>

#include "battle/lineups/member_record.h"
#include "core/json_table.h"

// The kinds of action that draw a book: a physical attack and a spell.
inline constexpr std::int32_t k天书物理 = 2;
inline constexpr std::int32_t k天书法术 = 3;

// Draws one of the books of 天书 that are not switched off ("不启用" 1), with a chance
// of 30 %, and hands back its name and effect for the kind of action: a physical attack
// gets 烈炎 2, 惊雷 3, 青木 4, 碎石 5, 寒冰 6 and 破天 0, and an empty name and 0 for any
// other book; a spell gets 破天, 降魔斩, 修罗术 and 怒击 with 0, and keeps the caller's
// values for any other. A pet pays for the drawn book, useful or not: one 灵气 of the
// book in its stored record (never below 0), and its owner is shown the books (2E F7).
// Other fighters draw for nothing. The battle's copy of the books is not changed.
void 几率出现天书(const 配置表& 天书, std::int32_t 模式, std::string& 书名, std::int32_t& 效果,
              const 阵容成员记录& 出手者);

// The four magic-weapon skills (动作参数 471, 472, 474, 475): their fixed cost, type,
// target count and level. False, with nothing set, for any other skill.
bool 出手法宝技能(const 阵容成员记录& 出手者, std::int32_t& 耗蓝, std::int32_t& 类型, std::int32_t& 目标,
            std::int32_t& 等级);

// A guardian's or monster's skill as {"类型", "目标"}: the fixed monster skills are
// physical (146) on 5 targets, the others take "界面" and "最大目标" of the skill table.
配置表 取怪物技能(std::int32_t 技能);
