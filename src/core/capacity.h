// The client capacity: the number of client slots, set once by start-up.
#pragma once

#include <atomic>
#include <cstdint>

// Everything sized by it (client table, indexes, team table) reads it after start-up
// sets it.
extern std::atomic<std::int32_t> 最大玩家数;
