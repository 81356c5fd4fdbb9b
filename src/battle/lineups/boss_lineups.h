// The enemy line-ups of the world-monster and boss fights: pirates and war gods, the
// operator-defined bosses of DIYboss.json, the nine 天君, the eight 【超级】 bosses, the
// star lords and the ancient demons. Each appends its members to 敌方; L is the own
// side's highest level, 怪物ID the world monster whose dialog started the fight.
#pragma once

#include <cstdint>
#include <string_view>

#include "battle/lineups/member_record.h"

// "海盗头目" / "战神" at 2L and nine "海盗" / "战将" at 1.5L, each with the values of its
// own level and name (so a configured kind adds its extras).
void 生成阵容_海盗(std::int32_t L, 阵容列表& 敌方);
void 生成阵容_战神(std::int32_t L, 阵容列表& 敌方);
// Boss N (1 to 10) of DIYboss.json ("boss" + N) at 2L and nine minions at 1.5L, with the
// entry's names, icons, 道行 and extras, read at every build. Missing fields read empty
// or 0.
void 生成阵容_diy(std::int32_t L, 阵容列表& 敌方, std::int32_t 序号);
// The configured set of a level with the extras of DIYboss.json's entry 键 ("boss1" …).
战斗属性记录 计算diy怪物属性(std::int32_t 等级, std::string_view 键);
// The 天君 named by the kind at L + 500 with two 琼阵天将 and five 御阵天兵; places 2 and 4
// stay empty. A name outside the nine gives the 天君 icon 0.
void 生成阵容_九天君(std::int32_t L, std::string_view 天君, 阵容列表& 敌方);
// The boss with three companions at L + 600 / L + 580; 杀戮魔皇 with four generals at
// L + 500 / L + 480, who stay lying where they fall. An unknown boss keeps its name with
// icon 0 and nameless companions.
void 生成阵容_四大BOSS(阵容列表& 敌方, std::string_view 名字, std::int32_t L);
// Ten player-looking copies of star lord 怪物ID at twice its level; suit and stand only
// from registry level 70. They stay lying where they fall.
void 生成阵容_天星地星(std::int32_t 怪物ID, 阵容列表& 敌方);
// 上古妖王 or 万年老妖 (by world monster 怪物ID's name) with two aides at twice its level
// and seven 小妖 at one and a half times. Any other name builds nobody.
void 生成阵容_上古万年(阵容列表& 敌方, std::int32_t 怪物ID);

// Makes the builders above reachable by name with the arguments the PVE entry passes.
void 注册首领阵容();
