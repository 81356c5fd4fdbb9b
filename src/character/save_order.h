// Asking for one character's save outside the 60-second period, for a change that should
// reach the database at once (a demon stone set into a pet). The save is the ordinary one
// of character/save_cycle.h: it takes the cached documents when it starts and writes them
// on the worker pool, after any save of the character already running, so an older copy
// never lands after a newer one. Logic executor only.
#pragma once

#include <cstdint>

// Returns at once. A character in the game keeps its documents in the cache and has its
// position stored as the periodic save stores it; a character no longer in the game is
// saved as at a logout.
void 存档角色(std::int32_t 角色ID);
