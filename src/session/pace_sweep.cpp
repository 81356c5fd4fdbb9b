#include "session/pace_sweep.h"

#include <algorithm>

#include "core/executor.h"
#include "core/trace.h"

namespace {

// One count for every sweep, so a timer armed by a table since replaced never passes for
// the new table's.
std::uint64_t 下一定时代 = 0;

}  // namespace

bool 节奏清扫类::加入(std::chrono::steady_clock::duration 余下, net::ConnectionId 主体, std::uint64_t 代) {
  if (!core::executor_running()) return false;
  const 时刻 何时 = std::chrono::steady_clock::now() + std::max<std::chrono::steady_clock::duration>(余下, {});
  堆_.push_back(项{何时, ++下一序_, 主体, 代});
  std::ranges::push_heap(堆_, 晚于);
  定时(堆_.front().到期);
  return true;
}

void 节奏清扫类::清扫(std::uint64_t 定时代) {
  TRACE_ROUTINE("节奏清扫类.清扫");
  if (定时代 == 定时代_) 定时代_ = 0;
  const 时刻 现在 = std::chrono::steady_clock::now();
  上次清扫_ = 现在;
  while (!堆_.empty() && 堆_.front().到期 <= 现在) {
    std::ranges::pop_heap(堆_, 晚于);
    const 项 到 = 堆_.back();
    堆_.pop_back();
    到期_(到.主体, 到.代);
  }
  if (!堆_.empty()) 定时(堆_.front().到期);
}

void 节奏清扫类::定时(时刻 何时) {
  何时 = std::max(何时, 上次清扫_ + k节奏清扫粒度);
  // The armed timer ends soon enough: the sweep then re-arms for what it leaves.
  if (定时代_ != 0 && 定时时刻_ <= 何时) return;
  const std::uint64_t 代 = ++下一定时代;
  const auto 等 = std::chrono::ceil<std::chrono::milliseconds>(何时 - std::chrono::steady_clock::now());
  const 所在 找到 = 找到_;
  if (!core::post_logic_after(std::max(等, std::chrono::milliseconds{0}), [找到, 代] { 找到().清扫(代); })) return;
  定时代_ = 代;
  定时时刻_ = 何时;
}
