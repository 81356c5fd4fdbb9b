// Reserve pets: a player names a second pet (the document's "掠阵") that takes the place
// of its fighting pet ("参战") when that pet falls and vanishes in battle. The reserve
// becomes the fighting pet for good (the client slot remembers the old pair, so that the
// settlement can restore it after the battle) and is turned into a fighter in the fallen
// pet's record: it stands where the fallen pet stood, with its bonuses and statuses.
#pragma once

#include "battle/lineups/member_record.h"
#include "core/json_table.h"

// Brings the owner's reserve pet in for the fallen pet of 记录 (its 关联ID is the owner).
// False, with nothing changed, when the owner has no reserve, the reserve is the fallen
// pet itself, the owner's pets do not hold it, or the owner's id is no character's (more
// than seven digits). Otherwise the owner's document names the reserve as fighting pet
// and no reserve, the owner is told, and 记录 describes the reserve.
bool 取掠阵信息(阵容成员记录& 记录);

// Fills a fighter from a pet's document: its id, name, looks, level, 武学 (as 道行),
// school, full 气血 and 法力, its four combat values with their 附加 parts, its heavenly
// books and its intimacy rates; kind pet, standing, vanishing as it falls. What the pet
// document does not give (connection, place, link, bonuses, statuses, action) stays.
void 宠物转阵容(const 配置表& 宠物, 阵容成员记录& 记录);
