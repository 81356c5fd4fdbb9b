// The monsters that come back on their own: seven periodic threads spawn pirates, star
// lords, ancient demons, war gods and the hundred-year bosses at the intervals of
// "/墨川配置/怪物自动刷新时间.json", and three pool jobs of the job table (server/) run the
// star-lord refresh, the quiz star and the 3-second job. Every job runs on the logic
// executor.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/periodic_thread.h"
#include "core/time_helpers.h"
#include "core/timer_clock.h"

// The seven spawn threads, in the order they start: pirates, 天星, 地星, 上古, 万年, war
// gods, hundred-year bosses. Each runs its job first 10 s after its start, then its
// interval after the end of each run.
class 刷怪计时类 {
 public:
  static constexpr std::size_t k线程数 = 7;

  explicit 刷怪计时类(core::TimerClock& clock = core::system_timer_clock());
  刷怪计时类(const 刷怪计时类&) = delete;
  刷怪计时类& operator=(const 刷怪计时类&) = delete;

  // Starts each thread that is not running with the interval its section gives now. An
  // interval below one minute, or longer than a timer can count, leaves that thread
  // stopped, with a log line.
  void 启动();
  // Stops every thread, the last started first; waits at most 等待毫秒 for each.
  void 停止(std::int32_t 等待毫秒 = 0);
  bool 是否运行(std::size_t 序号) const;

 private:
  std::array<std::unique_ptr<core::周期线程类>, k线程数> 线程_;
};

// The instance the job table starts and stops. Never destroyed.
刷怪计时类& 刷怪计时();

// Starts the seven spawn threads while the start window exists, else stops them.
void 刷怪_启动计时(刷怪计时类& 计时 = 刷怪计时());
// After the operator saved the refresh file: each spawn thread stops, is waited for, and
// starts again with its new interval. The service-status thread is not touched.
void 刷怪_重启计时(刷怪计时类& 计时 = 刷怪计时());

// The seven jobs. Levels and counts are read at every run; each logs what it stored.
void 刷怪_海盗();
void 刷怪_天星();
void 刷怪_地星();
void 刷怪_上古();
void 刷怪_万年();
void 刷怪_战神();
// Each of the ten kinds spawns in a logic task of its own, one after another; the log
// lines and 完成 follow the last.
void 刷怪_百年BOSS();
void 刷怪_百年BOSS(std::function<void()> 完成);

// Job 20002 (every 960 s) and the operators' "刷新双星": 12 天星 and then 12 地星 star
// lords, each drawn from its file with one of its maps, each stored one announced. Both
// files are read at once; each lord then spawns in a logic task of its own, and 完成
// follows the last.
void 开始刷星();
void 开始刷星(std::function<void()> 完成);
// count 天星, respectively 地星, star lords; how many were stored.
std::int32_t 开始刷星1(std::int32_t 数量);
std::int32_t 开始刷星2(std::int32_t 数量);
// Job 20055 (every 1200 s): a quiz star.
void 刷新文曲星();
// Job 10000000 (every 3 s): expired monsters leave the maps, the 神捕 notice goes out at
// half past the hour, and the tournament opens on Sunday evenings.
void _刷新BOSS_周期事件();
// Whether the tournament opens by itself now: Sunday from 20:50 to 20:59 while the start
// window's "按钮2" (the tournament's start) is still enabled.
bool 该开启试道(core::local_datetime 时刻);
