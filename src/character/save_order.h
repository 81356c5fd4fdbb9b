// Asking for one character's save outside the 60-second period, for a change that should
// reach the database at once (a demon stone set into a pet). The save is the ordinary one
// of character/save_cycle.h: it takes the cached documents when it starts and writes them
// on the worker pool, after any save of the character already running, so an older copy
// never lands after a newer one. Logic executor only.
#pragma once

#include <cstdint>
#include <functional>

// Returns at once. A character in the game keeps its documents in the cache and has its
// position stored as the periodic save stores it; a character no longer in the game is
// saved as at a logout.
void 存档角色(std::int32_t 角色ID);
// The same, and 结果 is told (in a logic task) how the save that copies the documents
// after this call ended: true only when it read the character from the cache (its 角色
// document there) and the database took every document it read, in one transaction. Whatever else the character's state says (a save
// of an older copy, a mark of a store changed while it was out of the game) has no say:
// the answer is this save's own. A save the stop drops never answers.
void 存档角色(std::int32_t 角色ID, std::function<void(bool 存好)> 结果);
