/*
 * Produces the game's random integers from a small stateful generator or from a hardware counter,
 * with test overrides in front of both. The main draw first looks for a scripted result; otherwise
 * it seeds from the clock, mixes several draws with a timestamp id into a new seed, and draws from
 * that. Generator state is per thread, except that logic executor tasks share one, while the
 * script, the fixed values and the seeding counter are shared by the whole process.
 */
#include "core/random.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>

#include "core/executor.h"
#include "core/time_helpers.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace core::random {
namespace {

thread_local std::uint32_t t_state = 1;
// The logic executor's generator, whichever thread runs its task.
std::uint32_t g_logic_state = 1;

// Returns a reference, so seeding and drawing both change the state that belongs to the current
// context.
std::uint32_t& state() { return core::on_logic_executor() ? g_logic_state : t_state; }

std::atomic<std::uint32_t> g_seeding_counter{0};

// A separate flag marks the value as fixed, so 0 can be fixed like any other number.
std::atomic<bool> g_ticks_fixed{false};
std::atomic<std::uint32_t> g_fixed_ticks{0};
std::atomic<bool> g_counter_fixed{false};
std::atomic<std::uint32_t> g_fixed_counter{0};

std::atomic<bool> g_scripted{false};
std::mutex g_script_mutex;
std::deque<std::int32_t> g_script;

std::uint32_t ticks() {
  if (g_ticks_fixed.load(std::memory_order_relaxed)) return g_fixed_ticks.load(std::memory_order_relaxed);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  // Keeps the low 32 bits, so the value wraps to 0 after about 49.7 days.
  return static_cast<std::uint32_t>(ms.count());
}

std::uint32_t hardware_counter() {
  if (g_counter_fixed.load(std::memory_order_relaxed)) return g_fixed_counter.load(std::memory_order_relaxed);
#if defined(__x86_64__) || defined(__i386__)
  return static_cast<std::uint32_t>(__rdtsc());
#else
  return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

bool next_scripted(std::int32_t& out) {
  // Checked before locking, so draws without a script never touch the mutex.
  if (!g_scripted.load(std::memory_order_acquire)) return false;
  std::lock_guard lock(g_script_mutex);
  if (g_script.empty()) return false;
  out = g_script.front();
  g_script.pop_front();
  if (g_script.empty()) g_scripted.store(false, std::memory_order_release);
  return true;
}

std::uint32_t next_output() {
  std::uint32_t& s = state();
  // The product wraps at 32 bits. From state 1 the new state is 2,745,024, and its bits 16 to 30
  // give the output 41.
  s = s * 214'013u + 2'531'011u;
  return (s >> 16) & 0x7FFF;
}

// a + r mod (b - a + 1) in unsigned 32-bit arithmetic. When b - a + 1 wraps to 0 (b is
// a - 1) the whole 32-bit range is meant, and r is taken as it is instead of dividing
// by zero.
std::int32_t offset_draw(std::int32_t a, std::int32_t b, std::uint32_t r) {
  // For a = -5, b = 5 the width is 11; r = 23 leaves a step of 1 and the result -4.
  std::uint32_t width = static_cast<std::uint32_t>(b) - static_cast<std::uint32_t>(a) + 1u;
  std::uint32_t step = width == 0 ? r : r % width;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + step);
}

}  // namespace

void script(std::vector<std::int32_t> results) {
  std::lock_guard lock(g_script_mutex);
  g_script.assign(results.begin(), results.end());
  // An empty list switches scripting off, which is how reset drops a script.
  g_scripted.store(!g_script.empty(), std::memory_order_release);
}

std::size_t script_left() {
  std::lock_guard lock(g_script_mutex);
  return g_script.size();
}

void fix_ticks(std::uint32_t milliseconds) {
  g_fixed_ticks.store(milliseconds);
  g_ticks_fixed.store(true);
}

void fix_counter(std::uint32_t value) {
  g_fixed_counter.store(value);
  g_counter_fixed.store(true);
}

void reset() {
  script({});
  g_ticks_fixed.store(false);
  g_counter_fixed.store(false);
  g_seeding_counter.store(0);
}

std::uint32_t seeding_counter() { return g_seeding_counter.load(); }

}  // namespace core::random

using namespace core::random;

void 置基本随机种子(std::uint32_t 种子) { state() = 种子; }

void 置基本随机种子() {
  std::uint32_t t = ticks();
  // Threads seeding in the same millisecond still get different states: each seeding
  // takes the counter's value and moves it on by an amount derived from its own seed.
  std::uint32_t c = g_seeding_counter.load(std::memory_order_relaxed);
  // A failed exchange reloads c, so the step is worked out again from the fresh value. With t =
  // 1000 and c = 0 the step is 232 + 100, leaving the counter at 332 and the state at 1000.
  while (!g_seeding_counter.compare_exchange_weak(c, c + ((t + c) & 0xFFu) + 100u, std::memory_order_relaxed)) {
  }
  state() = t + c;
}

std::int32_t 取基本随机数(std::int32_t 最小, std::int32_t 最大) {
  // With both bounds at 0 or above, hi - lo below cannot overflow.
  std::int32_t lo = 最小 < 0 ? 0 : 最小;
  std::int32_t hi = 最大 < 0 ? 0 : 最大;
  if (lo > hi) std::swap(lo, hi);
  if (lo == hi) return lo;
  std::uint32_t span = std::min<std::uint32_t>(static_cast<std::uint32_t>(hi - lo), 2'147'483'646u);
  // For 1 to 6666 the span is 6665; an output of 10,000 gives 1 + 10,000 mod 6666 = 3335.
  return lo + static_cast<std::int32_t>(next_output() % (span + 1));
}

std::int32_t 外部_取随机数(std::int32_t a, std::int32_t b) {
  std::int32_t scripted = 0;
  // A scripted result returns before any seeding, leaving the generator and the seeding counter
  // untouched.
  if (next_scripted(scripted)) return scripted;
  置基本随机种子();
  std::uint32_t seed = static_cast<std::uint32_t>(外部_取时间戳ID());
  for (int i = 0; i < 7; ++i) seed += static_cast<std::uint32_t>(取基本随机数(1, 6666));
  seed += static_cast<std::uint32_t>(取基本随机数(1, 4444));
  置基本随机种子(seed);
  // 取基本随机数 would raise a negative lower bound to 0, so such ranges go to the counter-based draw.
  if (a < 0) return 取简易随机数(a, b);
  return 取基本随机数(a, b);
}

bool 取几率(float 百分比) {
  std::int32_t draw = 外部_取随机数(1, 10000);
  // For 0.01 the float times 100 is about 0.99999998; a draw of 1 exceeds it by roughly
  // 0.00000002, which the tolerance admits.
  return draw - static_cast<double>(百分比) * 100.0 <= 0.0000001;
}

std::int32_t 取快速随机数(std::int32_t a, std::int32_t b) {
  std::uint32_t r = ((hardware_counter() * 214'013u + 2'531'011u) >> 16) & 0x7FFF;
  // Must precede offset_draw, where a = 1 with b = 0 would otherwise mean the whole 32-bit range.
  if (b == 0) b = std::numeric_limits<std::int32_t>::max();
  return offset_draw(a, b, r);
}

std::int32_t 取简易随机数(std::int32_t a, std::int32_t b) {
  // Passes on all 32 bits of the wrapped product, so wide ranges are not held to 15-bit steps.
  return offset_draw(a, b, hardware_counter() * 23u + 7u);
}
