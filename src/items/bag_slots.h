// The slot ranges of the bag document that the client's requests name: the bag a player
// carries and the warehouse. A request's slot is checked against its range before the
// slot is read. The card bag's range is items/transformation_cards.h.
#pragma once

#include <cstdint>

inline constexpr std::int32_t k背包首格 = 41;
inline constexpr std::int32_t k背包末格 = 165;
inline constexpr std::int32_t k仓库首格 = 201;
inline constexpr std::int32_t k仓库末格 = 300;
