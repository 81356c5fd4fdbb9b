// The scheduled jobs: everything the server does on its own, without a client packet.
// Ten repeating jobs on the pool's timer thread (notices, star and boss spawns, team
// matching, the once-a-second clock, the save, the status bar, the ranking rebuild and
// the per-client checks), the service-status refresh and the seven monster spawns on
// periodic threads. Every job runs on the logic executor.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "battle/monsters/spawn_timers.h"
#include "core/periodic_thread.h"
#include "core/thread_pool.h"
#include "core/time_helpers.h"

namespace server {

// The thread that runs 刷新服务状态.
core::周期线程类& 服务状态线程();

// Starts the pool's timer thread, creates the worker pool (5 to 500 threads, idle timeout
// 3,700,000 ms), registers the ten jobs and lists them in the console, starts the
// service-status refresh (every 30 s, the first after 10 s) and the seven monster spawn
// threads (刷怪_启动计时).
void 初始化计时(core::线程池类& 池 = core::线程池(),
                core::周期线程类& 状态线程 = 服务状态线程(), 刷怪计时类& 刷怪 = 刷怪计时());

// Shutdown: stops the spawn threads and the status refresh, removes every job, stops the
// timer thread and the pool (dropping what is still queued). Every wait is bounded. Not
// on the logic executor or a pool worker.
void 停止计时(core::线程池类& 池 = core::线程池(),
              core::周期线程类& 状态线程 = 服务状态线程(), 刷怪计时类& 刷怪 = 刷怪计时());

// A time of day that a repeating check walks over. Fires once for each day whose time
// lies after the previous check and not after this one, so a check that skips the very
// second still catches it; a day fires once at most, even when the clock is set back.
class 每日时刻类 {
 public:
  每日时刻类(int 时, int 分, int 秒);
  bool 到达(core::local_datetime 上次, core::local_datetime 本次);

 private:
  std::chrono::seconds 时刻_;
  std::optional<std::chrono::local_days> 已触发日_;
};

// Every shout of the jobs and the spawners passes here: a system notice to every connection
// (tests watch them through set_shout_observer).
void 定时喊话(std::int32_t 频道, std::string_view 文本);
void set_shout_observer(std::function<void(std::int32_t 频道, std::string_view 文本)> observer);

}  // namespace server

// The jobs of the core. No arguments, no results; all on the logic executor. The status
// line's job, _系统状态_周期事件, belongs to the monitor window (console/monitor_window.h).
void 系统公告();
void 组合累充轮播();
void _时钟3_周期事件();
void 刷新服务状态();
