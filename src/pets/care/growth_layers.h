// The enchanting (点化) and eclosion (羽化) growth layers. Neither is a stored increment:
// each is recomputed from scratch, from the maxima of the pet's row in "宠物配置" (read
// under its 原名), its kind and how far it stands on the track, every time the track
// moves. Only the record passed in changes; the caller recomputes the pet and saves it.
#pragma once

#include <cstdint>

#include "pets/record.h"

namespace pets {

// 点化气血 … 点化法攻: each maximum × (当前点化, at most 最大点化) / 最大点化 × the kind's
// factor (2: 0.2, 3: 0.3, 4: 0.4, 9: 0.5, others 0), rounded half up. The attack maxima
// count by their size; the others as they stand. 最大点化 of 0 or less writes 0.
void 计算点化成长(宠物记录& 宠物, std::int32_t 类型);

// 羽化气血 … 羽化法攻: each maximum × 当前羽化 / 最大羽化 × (已完成阶段 + 1) × the kind's
// factor (2: 0.225, 3: 0.261, 4: 0.292, 9: 0.321, others 0), rounded half up. 最大羽化 of
// 0 or less writes 0.
void 计算羽化成长(宠物记录& 宠物, std::int32_t 类型, std::int32_t 已完成阶段);

}  // namespace pets
