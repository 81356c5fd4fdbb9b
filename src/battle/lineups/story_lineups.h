// The enemy line-ups of the story and errand fights and of the daily tasks: the beginner's
// rabbit, the robbers of the main story, the errands' drunkards, swordsmen and ghosts, and
// the daily 除暴, 修行 and 悬赏 fights. Each appends its members to 敌方; L is the own
// side's highest level.
#pragma once

#include <cstdint>
#include <string_view>

#include "battle/lineups/member_record.h"

// One "兔子" (id 10000, place 3) of level 3 with a fixed small set: 300 HP.
void 生成阵容_新手战斗(阵容列表& 敌方);
// Three "强盗" of level 6 with the rabbit's set.
void 生成阵容_主线强盗(阵容列表& 敌方);
// Three "酗酒的暴徒" and five "无名剑客": shown at level 6, fighting with level L's values.
void 生成阵容_助人为乐(std::int32_t L, 阵容列表& 敌方);
void 生成阵容_比试过招(std::int32_t L, 阵容列表& 敌方);
// Variant "A": five "冤魂" shown at L - 20; "B": five "愤怒的屈魂" at L + 10; both with
// level L's values. Any other variant builds nobody.
void 生成阵容_扫除妖魔(std::int32_t L, 阵容列表& 敌方, std::string_view 变体);
// The villain (world monster 怪物ID's name, or "老大") at L + 10 and his gang at L: five,
// or seven to ten against a team of more than two.
void 生成阵容_日常除暴(std::int32_t L, std::int32_t 怪物ID, 阵容列表& 敌方, std::int32_t 人数);
// God 神号 (1 雷神 to 5 山神) at L + 20 with four spirits at L. A number outside 1 to 5
// builds nobody, so no fight starts.
void 生成阵容_日常修行(std::int32_t L, 阵容列表& 敌方, std::int32_t 神号);
// Five copies of world monster 怪物ID: the first at 3L, the others at 2L.
void 生成阵容_悬赏(std::int32_t L, std::int32_t 怪物ID, 阵容列表& 敌方);

// Makes the builders above reachable by name with the arguments the PVE entry passes.
void 注册剧情日常阵容();
