// 启动窗口, the monitor window: the server's main window. It shows the log boxes by
// channel, the status line, the uptime and the operator's panel settings, and it holds
// the operator's commands: saving the panel, the line start, the packet tests, the
// online list refresh and stopping the server.
//
// Controls are named as the operators know them ("编辑框31", "按钮4"); other windows'
// controls are written "window.control". Every handler here runs on the logic executor.
// Several boxes are live settings that game code reads at the moment of use (the notice
// boxes, the ratios, the first-recharge box, the fireworks times); 配置.json holds only
// their saved form.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace console {

// What the window needs of the server around it; start-up hands it in.
struct 启动窗口服务 {
  // Starts listening on "//gs.port" and logs the result; true when it listens.
  std::function<bool()> 启动服务;
  // Begins the orderly stop of the whole process (stop accepting, save every player,
  // stop every thread, exit) and returns at once: the stop cannot run on the logic
  // executor that it stops.
  std::function<void()> 请求停止;
};

// Lays out the window (and the few controls of other windows it writes to), binds its
// handlers, and sets the uptime and the current line name back to their start. Start-up
// calls it before anything is logged.
void 创建启动窗口(启动窗口服务 服务);

// Start-up: fills the panel from the main configuration: the nine panel keys into their
// boxes (a check box is ticked only for exactly "真") and 组合框1 from the object "//线路",
// one item per key (text = key, value = its number), the first one selected.
void 填充启动窗口();

// The firework event's burning window set from the boxes 编辑框4 (start) and 编辑框7 (end)
// as they stand: at start-up and on every change of either.
void 跟随烟花窗口();

// Arms the uptime clock 运行时间时钟 at 1000 ms. False when the timer thread is not running.
bool 启动运行时间时钟();

// The line the operator last started with 按钮4; empty until then. Logic executor.
std::string 当前线路名();

// The orderly stop that start-up handed in (启动窗口服务.请求停止), for the windows that
// stop the server; nothing when none was given.
void 请求停止服务器();

// The six status texts written into a window's bars: 状态条1 parts 0-4, 状态条2 part 4.
void 写状态行(std::string_view 窗口);

}  // namespace console

// Pool job 10000005, every 4000 ms: the status line of the monitor window.
void _系统状态_周期事件();
// Fills the online list of 在线监控 with one row per character in the game. Also the
// refresh of 在线监控 itself. The list fills a group of characters per logic task; 完成
// (when given) runs on the logic executor once it is whole, or once a later refresh has
// taken the list over.
void 刷新角色();
void 刷新角色后(std::function<void()> 完成);

// The window's handlers, named after their control and event (another window may have
// controls of the same names). All on the logic executor.
namespace 启动窗口 {
void _运行时间时钟_周期事件();  // one second of uptime, shown on json配置窗口
void _按钮1_被单击();           // saves the panel settings into 配置.json
void _按钮4_被单击();           // line start
void _按钮10_被单击();          // the online monitor's status bars, then 刷新角色
void _测试按钮1_被单击();       // packet test with the bytes of 编辑框3
void _测试按钮_被单击();        // packet test with the bytes of 编辑框5
void _按钮3_被单击();           // the client-window packet named by 编辑框6, to every connection
}  // namespace 启动窗口
