// The game's time base. A timestamp is the whole seconds from 1970-01-01 08:00:00 to a
// date-time, both read on the host's local calendar (so on a UTC+8 host it is Unix time).
#pragma once

#include <cstdint>

#include "core/clock.h"

// The current timestamp, from the game clock.
std::int32_t 取时间戳();

namespace core {
// The timestamp of an instant.
std::int32_t timestamp_of(clock::time_point t);
}  // namespace core
