// The game's random numbers. Every random outcome of the game goes through these
// helpers, so a test can seed or script them without touching game code.
//
// The basic generator keeps one 32-bit state per thread, and one for the logic
// executor's tasks on whichever thread they run (a generator that draws before any
// seeding starts from state 1). 外部_取随机数 reseeds the calling thread's generator
// from the clock on every call; 取快速随机数 and 取简易随机数 keep no state and read a fast
// hardware counter, so two calls in quick succession give related results.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

// Seeds the calling thread's generator from the milliseconds since the system started
// and the process-wide seeding counter (which every clock seeding advances).
void 置基本随机种子();
void 置基本随机种子(std::uint32_t 种子);

// lo + the next 15-bit output mod (span + 1): never more than lo + 32,767, however wide
// the range (game data is tuned to it). Negative bounds count as 0, swapped bounds are
// put in order, equal bounds give that value without drawing.
std::int32_t 取基本随机数(std::int32_t 最小 = 0, std::int32_t 最大 = std::numeric_limits<std::int32_t>::max());
// The game's random integer from a to b. With a negative a the draw comes from
// 取简易随机数; otherwise from 取基本随机数 (so a negative b counts as 0).
std::int32_t 外部_取随机数(std::int32_t a, std::int32_t b);
// A chance in percent: true when 外部_取随机数(1, 10000) <= p * 100 (with a tolerance for
// the float's rounding, so 0.01 succeeds on a draw of 1).
bool 取几率(float 百分比);
// a + a 15-bit draw mod (b - a + 1), in unsigned 32-bit arithmetic; b = 0 means
// 2,147,483,647. Callers pass a <= b.
std::int32_t 取快速随机数(std::int32_t a, std::int32_t b);
// a + (counter * 23 + 7) mod (b - a + 1), in unsigned 32-bit arithmetic.
std::int32_t 取简易随机数(std::int32_t a, std::int32_t b);

namespace core::random {

// Test hooks. A script makes the next calls of 外部_取随机数 (and so of 取几率, which draws
// from 1 to 10000) return these numbers in order, on any thread, whatever range is asked;
// once used up, the draws are random again.
void script(std::vector<std::int32_t> results);
std::size_t script_left();
// Fixes the milliseconds-since-start that clock seeding reads.
void fix_ticks(std::uint32_t milliseconds);
// Fixes the hardware counter that 取快速随机数 and 取简易随机数 read.
void fix_counter(std::uint32_t value);
// Drops the script and the fixes and sets the seeding counter back to 0.
void reset();

// The seeding counter, for tests of clock seeding.
std::uint32_t seeding_counter();

}  // namespace core::random
