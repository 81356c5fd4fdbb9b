// The enemy line-ups of the challenges: the 十绝阵 formation masters, arena practice, the
// demon tower's floors, the wealth god and its herd, the wild bosses of the world monster
// registry, the seven-killer lord and the twelve star gods. Each appends its members to
// 敌方; only the formation, tower and wealth god follow the own side's level L.
#pragma once

#include <cstdint>
#include <string_view>

#include "battle/lineups/member_record.h"

// The master named (the kind text's last eight bytes) at place 3, level L + 60, with its
// icon (0 for a name no master has); nine drawn spirits at level L + 40 behind it. All
// fight with the attributes of level L and kind "十绝", 道行 trunc(L³ / 3.48 × 3).
void 生成阵容_十绝阵(std::int32_t L, 阵容列表& 敌方, std::string_view 阵主);

// Arena 48 only: the 试炼童子, four gods and one drawn beast of the pet table, all at
// level 139. Any other arena number appends nobody.
void 生成阵容_竞技场(std::int32_t L, 阵容列表& 敌方, std::int32_t 竞技场);

// Ten guardians of the floor the whole kind text names ("战妖塔1" to "战妖塔9"), at level
// L with a drawn magic weapon; any other text gives ten nameless ones of icon 0.
void 生成阵容_妖塔(std::int32_t L, 阵容列表& 敌方, std::string_view 类型);

// 财神 first (level 300), then one 伶俐鼠 and one 酷酷龙 (level 3L) at two drawn places of
// 2 to 10, and 招财猪 of level 1 everywhere else.
void 生成阵容_财神(std::int32_t L, 阵容列表& 敌方);

// The world monster 怪物ID's boss, its two companions and seven 小妖, levelled on the
// monster's 等级. A monster the registry does not hold, or whose name is none of the
// twelve bosses, appends nobody, so the fight does not start.
void 生成_BOSS(阵容列表& 敌方, std::int32_t 怪物ID);

// 七杀星君 with two 四象镇邪 and two 双龙守卫, of fixed levels and 道行.
void 生成阵容_七杀星君(阵容列表& 敌方);

// The star god of progress step 进度, dressed as a player of its school and sex, and
// four 星神卫; all of level trunc(2 × 等级 / 1.5) (185 for 139) and 道行 growing with the
// step. A step past 1 to 12 fights the twelfth god, with 道行 of the step given.
void 生成阵容_十二星神(阵容列表& 敌方, std::int32_t 等级, std::int32_t 进度);

// Makes the builders above reachable by name, with the arguments the PVE entry passes.
void 注册挑战阵容();
