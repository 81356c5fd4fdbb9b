// 线程池类: the worker pool and its timer thread.
//
// Workers run tasks in posting order, several at once; a manager thread adds a worker
// while more tasks are busy or waiting than there are threads (up to the maximum), and
// workers it added leave again after the idle timeout. Workers run only work that
// touches no game state; game work goes to the logic executor (core/executor.h).
//
// The timer thread keeps repeating timers. Each expiry is handed on, to a worker or to
// the logic executor as the timer was asked, and never runs on the timer thread. A timer
// is named by its kind and id, so a battle's round timer 5 and the auto-battle timer of
// character 5 are two timers. An expiry is skipped while the timer's previous run is
// still queued or running, and once 移除计时 or 清空计时 has returned no expiry of the
// removed timers starts any more.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/timer_clock.h"

namespace core {

// The id spaces of the timers. Ids of one kind never touch a timer of another kind.
enum class 计时类别 : std::int32_t {
  定时任务 = 1,  // the scheduled jobs: 20001, 10000000, ...
  战斗回合,      // a battle's round timer: the battle index
  自动战斗,      // a player's automatic-battle timer: the character id
  活动,          // timers of the events and activities: 20003 and up
  窗口,          // the operator windows' timers (console/windows.h)
  法宝注灵,      // the magic-treasure infusion before its last fight: the character id
};

struct 计时键 {
  计时类别 类别 = 计时类别::定时任务;
  std::int32_t 编号 = 0;
  auto operator<=>(const 计时键&) const = default;
};

// Where a timer's callback runs.
enum class 执行处 { 逻辑执行器, 工作线程 };

using 计时回调 = std::function<void(std::int32_t 参数)>;

class 线程池类 {
 public:
  // The states of 取状态.
  static constexpr std::int32_t 已停止 = 0;
  static constexpr std::int32_t 运行中 = 1;
  static constexpr std::int32_t 启动中 = 2;
  static constexpr std::int32_t 停止中 = 3;

  explicit 线程池类(TimerClock& clock = system_timer_clock());
  // Stops the timer thread and the pool (dropping queued tasks), lets running tasks end
  // and joins every thread.
  ~线程池类();
  线程池类(const 线程池类&) = delete;
  线程池类& operator=(const 线程池类&) = delete;

  // Starts the manager and the minimum number of workers. Not given: minimum 5, maximum
  // 20, idle timeout 10,000 ms, the default stack. The flag that kept a window responsive
  // during the waits has no window to serve here and is ignored. False when the pool was
  // not stopped or no worker could start.
  bool 创建(std::optional<std::int32_t> 最小线程数 = {}, std::optional<std::int32_t> 最大线程数 = {},
            std::optional<std::int32_t> 空闲超时毫秒 = {}, bool 保持响应 = false,
            std::optional<std::int32_t> 栈大小 = {});

  // Mode 0 drops the queued tasks and waits, 1 runs them and waits, 2 drops and returns
  // at once, 3 runs them and returns at once (others count as 0). A timeout of 0 waits
  // without limit. True when stopped (modes 2 and 3: when the stop is under way); false
  // while starting or already stopping, or when the wait ran out. Running tasks are
  // never cut; in modes 0 and 1 every worker thread has been joined on return, so a task
  // of this pool must not stop it in those modes (it would wait for itself).
  bool 停止(std::int32_t 模式 = 0, std::int32_t 超时毫秒 = 0, bool 保持响应 = false);

  bool 暂停();
  bool 继续();
  bool 等待继续(std::int32_t 超时毫秒 = 0);

  // False (the task is released unrun) unless the pool is running.
  bool 投递任务(std::function<void()> 任务);
  bool 投递任务(void (*例程)(std::int32_t, std::int32_t), std::int32_t 参数1, std::int32_t 参数2);

  bool 等待任务完成(std::int32_t 超时毫秒 = 0, bool 保持响应 = false);
  bool 置任务完成();

  std::int32_t 取空闲线程数() const;
  std::int32_t 取忙碌线程数() const;
  std::int32_t 取排队任务数() const;
  std::int32_t 取线程数() const;
  std::int32_t 取最大线程数() const;
  std::int32_t 取空闲超时() const;
  std::int32_t 取栈大小() const;
  bool 是否空闲() const;
  std::int32_t 取状态() const;

  void 置最大线程数(std::int32_t 数量);
  void 置空闲超时(std::int32_t 毫秒);
  void 置栈大小(std::int32_t 字节);

  bool 启动计时线程();
  // Ends the timer thread (its timers go with it) and joins it.
  bool 停止计时线程();

  // Arms a repeating timer. Id 0 draws a free seven-digit id of that kind. Arming a key
  // that is armed restarts its countdown with the new interval; the first callback,
  // parameter and target stay. False when the timer thread is not running.
  bool 加入计时(std::int32_t 间隔毫秒, 计时键 键, 计时回调 回调, std::int32_t 参数 = 0,
                执行处 处 = 执行处::逻辑执行器);
  // False for ids of 0 and below and when the timer thread is not running; a key that is
  // not armed is ignored.
  bool 移除计时(计时键 键);
  // Whether the key is armed (from 加入计时 until it is removed).
  bool 有计时(计时键 键) const;
  bool 清空计时();
  // Restarts an armed timer's countdown with a new interval (above 0).
  bool 置计时间隔(计时键 键, std::int32_t 间隔毫秒 = 1000);

 private:
  struct 内部;
  std::unique_ptr<内部> d_;
};

// The server's one pool. It lives until the process ends; the shutdown sequence stops it.
线程池类& 线程池();

}  // namespace core
