#include "core/time_helpers.h"

#include <ctime>

namespace core {

std::int32_t timestamp_of(clock::time_point t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&secs, &local);
  // Calendar arithmetic on the local wall-clock fields, no time-zone rule.
  std::int64_t wall = static_cast<std::int64_t>(timegm(&local));
  return static_cast<std::int32_t>(wall - 8 * 3600);
}

}  // namespace core

std::int32_t 取时间戳() { return core::timestamp_of(core::clock::now()); }
