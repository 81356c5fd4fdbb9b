// 周期线程类: one repeating job with a thread of its own that keeps its rhythm: the
// first run after a first delay, then one run after each interval, until stopped.
//
// The thread only keeps time; the callback runs on the logic executor, and the thread
// waits for it before it sleeps the interval, so runs of one job never overlap and the
// interval counts from the end of a run. A stop ends the sleep under way at once; a run
// that has started is never cut (the loop ends when it returns), and a run that is still
// queued on the logic executor is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/timer_clock.h"

namespace core {

class 周期线程类 {
 public:
  using 回调 = std::function<void(std::int32_t 参数)>;

  // Results of 停止 besides 0 (the thread ended, or no wait asked).
  static constexpr std::int32_t 未运行 = -1;
  static constexpr std::int32_t 等待超时 = 258;

  explicit 周期线程类(TimerClock& clock = system_timer_clock());
  // Stops the thread and joins it (waiting for a run under way).
  ~周期线程类();
  周期线程类(const 周期线程类&) = delete;
  周期线程类& operator=(const 周期线程类&) = delete;

  // Returns the run's handle (never 0), or 0 when no thread could start. Starting a
  // running instance changes nothing and returns the running thread's handle.
  std::uint64_t 启动(回调 callback, std::int32_t 间隔毫秒, std::int32_t 首次延迟毫秒 = 0, std::int32_t 参数 = 0);

  // Asks the thread to end and, unless 不等待, waits for it (timeout 0: 1,000 ms).
  // 0 when it ended (or no wait was asked), 未运行 when it was not running, 等待超时 when
  // a run was still going when the wait ran out; the thread then ends after that run.
  std::int32_t 停止(std::int32_t 超时毫秒 = 0, bool 不等待 = false);

  // A suspended thread starts no run until 继续; its sleeps go on meanwhile.
  bool 暂停();
  bool 继续();

  // Takes effect from the next sleep on.
  void 置间隔(std::int32_t 间隔毫秒);

  bool 是否运行() const;

 private:
  struct 内部;
  std::unique_ptr<内部> d_;
};

}  // namespace core
