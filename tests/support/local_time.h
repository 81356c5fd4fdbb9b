// Instants named by their local wall-clock reading, for tests that fix the clock.
#pragma once

#include "core/clock.h"

namespace test_support {

// The instant whose reading on the host's current zone is the given local date-time.
core::clock::time_point local_time(int year, int month, int day, int hour, int minute, int second);

}  // namespace test_support
