// Auto battle: the automatic action a character or pet keeps in the document cache (its
// id followed by "自动", {"方式": action kind, "技能": skill}), which the server submits for
// it when the player lets it fight alone or when the round timer runs out. Each write
// keeps it for 8640 seconds more; a missing one reads as a physical attack (2 and 2).
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::uint32_t k自动方法有效秒 = 8640;

// The cache key of an id's automatic action.
std::string 自动方法键(std::int32_t id);

// Stores the automatic action; method 0 is stored as a physical attack (2 and 2). The
// fourth value is not used.
void ID置自动方法(std::int32_t id, std::int32_t 方式, std::int32_t 技能, std::int32_t 备用 = 0);
