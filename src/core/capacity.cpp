/*
 * Holds the shared number of client slots, zero until start-up stores it.
 */
#include "core/capacity.h"

std::atomic<std::int32_t> 最大玩家数{0};
