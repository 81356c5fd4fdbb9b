// The portrait a new character gets from its school and sex.
#pragma once

#include <cstdint>

// School 1 to 5, sex 1 or 2; anything else gives 0.
std::int32_t 取头像(std::int32_t 门派, std::int32_t 性别);
