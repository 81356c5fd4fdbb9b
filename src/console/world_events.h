// The operator's world events (both operator windows): the operator-defined ("DIY")
// bosses that come back on ten periodic threads of their own, one-off spawns of the
// ancient demons and the star lords, clearing the world's monsters, the notice to every
// player, the fireworks timer and the 渡劫 notice.
//
// DIY boss N (1 to 10) is the object "boss<N>" of "/墨川配置/DIYboss.json": it takes part
// when its 开启状态 is exactly 1, comes back every 刷新间隔 minutes, 刷新数量 at a time.
// Its runs are on the logic executor, as the other spawn threads' (battle/monsters/
// spawn_timers.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/periodic_thread.h"
#include "core/timer_clock.h"

namespace console {

class DIY刷怪类 {
 public:
  static constexpr std::int32_t k数量 = 10;

  explicit DIY刷怪类(core::TimerClock& clock = core::system_timer_clock());
  DIY刷怪类(const DIY刷怪类&) = delete;
  DIY刷怪类& operator=(const DIY刷怪类&) = delete;

  // Starts the thread of each enabled boss that is not running, with its interval read
  // now; the first run comes at once. A boss whose interval is not positive is not
  // started (a log line names it).
  void 开启();
  // Stops the ten threads in order, waiting at most 等待毫秒 for each.
  void 关闭(std::int32_t 等待毫秒 = 1000);
  bool 是否运行(std::int32_t 序号) const;

 private:
  std::array<std::unique_ptr<core::周期线程类>, k数量> 线程_;
};

// The instance the buttons start and stop (a test hands in its own; nullptr: the
// process's one, never destroyed).
DIY刷怪类& DIY刷怪();
void 使用DIY刷怪(DIY刷怪类* 刷怪);

// Lays out the event controls of both windows and binds their handlers. Each window's
// create function calls its one.
void 绑定启动窗口事件();
void 绑定配置窗口事件();

}  // namespace console

// The DIY boss threads' run: 刷新数量 bosses N and the log line "刷新<主怪名字><数量>只".
// Nothing for a number outside 1 to 10.
void 刷新DIY怪物(std::int32_t 序号);

// All on the logic executor.
namespace 启动窗口 {
void _超级按钮9_被单击();   // one 万年老妖 and one 上古妖王, levels 70 to 139
void _超级按钮10_被单击();  // the star lords (开始刷星)
void _超级按钮5_被单击();   // 编辑框2 to everyone on channel 19
void _按钮5_被单击();       // the fireworks timer 烟花定时, 1000 ms
}  // namespace 启动窗口

namespace json配置窗口 {
void _按钮68_被单击();      // starts the DIY bosses
void _按钮69_被单击();      // stops them
void _超级按钮9_被单击();
void _超级按钮10_被单击();
void _超级按钮8_被单击();   // clears the world's monsters
void _超级按钮5_被单击();   // 编辑框6 to everyone on channel 19
void _按钮59_被单击();      // the 渡劫 notice
}  // namespace json配置窗口
