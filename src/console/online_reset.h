// 重置任务 on both operator windows: every character in the game at the click gets a fresh
// day. The daily counters, activity points and statistics of its document go back to their
// start-of-day values and its soul-leading board is laid anew; 刷新时间 stays, so the
// server's own daily reset still runs at the next day change. Nothing is sent to the
// players: they see the new values when a panel or window that shows them comes next.
#pragma once

#include <functional>

namespace console {

// Which window's list: the monitor's also refills 竞技场剩余次数 and clears 镇魔次数, the
// configuration window's clears the DIY boss counters diy1 to diy10.
enum class 重置方 { 启动窗口, 配置窗口 };

// The reset of everyone in the game, in chunks of one logic task each; done (when given)
// runs on the logic executor after the last one. Logic executor.
void 重置在线角色(重置方 方, std::function<void()> done = {});

}  // namespace console

namespace 启动窗口 {
void _超级按钮12_被单击();
}  // namespace 启动窗口

namespace json配置窗口 {
void _超级按钮12_被单击();
}  // namespace json配置窗口
