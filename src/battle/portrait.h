// The player-like portrait of a school and sex: a new character's, and the one the enemy
// line-ups give their player-looking monsters.
#pragma once

#include <cstdint>

// Sex 1 or 2 with school 1 to 5 gives that school's portrait; any other school gives the
// base portrait of the sex (6001 or 7001). Any other sex gives 0.
std::int32_t 取头像(std::int32_t 门派, std::int32_t 性别);
