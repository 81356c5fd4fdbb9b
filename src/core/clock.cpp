/*
 * Returns the system time, or an instant that tests pin and move. The instant is stored before the
 * flag that announces it, so a reader that sees the flag also sees the instant.
 */
#include "core/clock.h"

#include <atomic>
#include <cstdint>

namespace core::clock {
namespace {
std::atomic<bool> g_fixed{false};
std::atomic<std::int64_t> g_fixed_ticks{0};
}  // namespace

time_point now() {
  if (g_fixed.load(std::memory_order_acquire)) {
    return time_point(std::chrono::system_clock::duration(g_fixed_ticks.load(std::memory_order_acquire)));
  }
  return std::chrono::system_clock::now();
}

void fix(time_point t) {
  g_fixed_ticks.store(t.time_since_epoch().count(), std::memory_order_release);
  g_fixed.store(true, std::memory_order_release);
}

void advance(std::chrono::system_clock::duration d) {
  // Pins the present first, so the step is added to a current instant and not to an old count.
  if (!g_fixed.load(std::memory_order_acquire)) fix(std::chrono::system_clock::now());
  g_fixed_ticks.fetch_add(d.count(), std::memory_order_acq_rel);
}

void release() { g_fixed.store(false, std::memory_order_release); }

}  // namespace core::clock
