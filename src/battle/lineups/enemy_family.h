// The enemy line-ups that are nothing but the common member step: ten ghosts of the world
// monster the player attacked (抓鬼, 元魔), ten 恶鬼, five 年兽, the underworld's guards,
// the gang's five challengers and the nine swords of 七杀剑阵. Each appends its members to
// 敌方; none reads the own side beyond its level L.
#pragma once

#include <cstdint>

#include "battle/lineups/member_record.h"

// Ten members with the name and icon of world monster 怪物ID (empty and 0 when the
// registry holds none), at places 1 to 10, level L, 道行 L + 20, a drawn school and one of
// four magic weapons. 元魔 differs only in its attribute kind ("世道元魔", not "抓鬼").
void 生成阵容_抓鬼(std::int32_t L, std::int32_t 怪物ID, 阵容列表& 敌方);
void 生成阵容_元魔(std::int32_t L, std::int32_t 怪物ID, 阵容列表& 敌方);
// Ten "恶鬼" (icon 6140) at places 1 to 10, otherwise as the ghost hunt with ordinary
// attributes.
void 生成阵容_引魂恶鬼(std::int32_t L, 阵容列表& 敌方);
// Five "年兽" (icon 6162) at level trunc(2L), 道行 trunc(L³ / 3.48). The two fights differ
// only in what they reward.
void 生成阵容_经验年兽(std::int32_t L, 阵容列表& 敌方);
void 生成阵容_道行年兽(std::int32_t L, 阵容列表& 敌方);
// Ten guards of the underworld, the first five at trunc(2L), the others at trunc(1.5L),
// schools 0 to 5, armour-breaking: "地府守卫" (深入), or five "牛头" and five "马面" (探寻).
void 生成阵容_深入地府(std::int32_t L, 阵容列表& 敌方);
void 生成阵容_探寻地府(std::int32_t L, 阵容列表& 敌方);
// Five "帮派挑战" at level L, 道行 2000; the first wears icon 6223, the others 6224.
void 生成阵容_帮派挑战(std::int32_t L, 阵容列表& 敌方);
// Nine "七杀剑阵" of level 400 (ids 10002 to 10010); the middle front place stays empty.
void 生成阵容_七杀剑阵(阵容列表& 敌方);

// Makes every enemy builder that is built reachable by its name (注册敌方生成), with the
// arguments the battle starters pass. Called once at start-up; tests that replaced a
// builder call it again to put the real ones back.
void 注册敌方阵容();
