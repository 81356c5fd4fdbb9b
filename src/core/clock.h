// The wall clock of the game. Everything that asks "what time is it" for game rules,
// timestamps or log lines asks here, so a test can fix or advance time.
#pragma once

#include <chrono>

namespace core::clock {

using time_point = std::chrono::system_clock::time_point;

time_point now();

// Test hooks: while fixed, now() returns the fixed instant (moved by advance()).
void fix(time_point t);
void advance(std::chrono::system_clock::duration d);
void release();

}  // namespace core::clock
