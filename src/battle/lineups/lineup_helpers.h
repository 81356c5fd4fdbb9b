// Small look-ups of the line-up builders, used wherever characters and pets become
// fighters: the weapon look of a school and level, the number of a school or element
// name, a pet's battle rates by its intimacy, a pet's look as a fighter, and one pet of a
// character's store.
#pragma once

#include <cstdint>
#include <string_view>

#include "battle/lineups/member_record.h"
#include "core/json_table.h"

// The "icon" of the first weapon of the equipment table ("index" "武器") whose "level" is
// exactly this level and whose "phase" names this school; 0 when none fits.
std::int32_t 取武器外观(std::int32_t 等级, std::int32_t 门派);

// "金" 1, "木" 2, "水" 3, "火" 4, "土" 5: schools and elements share the numbers. Any other
// text, a padded one included, gives 0.
std::int32_t 取门派ID(std::string_view 名字);

// The critical, combo and revive rates of a pet of type 3 and above by its intimacy
// (type 3 never past the 3,000,000 band). A pet below type 3 keeps the rates it had.
void 亲密取宠物几率(战斗几率记录& 几率, std::int32_t 亲密, std::int32_t 类型);

// What a pet shows as a fighter: its name, its look (its colour variant when it has one),
// fashion, school, level, and its 武学 as the member's 道行.
void 宠物成员外观(阵容成员记录& 成员, const 配置表& 宠物);

// A copy of one pet of the character's cached pet store into 宠物 (emptied first). False
// when the store is not cached or holds no such pet; nothing is written back.
bool 取宠物(std::int32_t 角色ID, std::int32_t 宠物ID, 配置表& 宠物);
