// 在线监控, the online monitor: the characters in the game with the network counters, and
// the operator's per-player tools: the row menu (copy the name, the attribute editor, the
// quick delivery) and the six rights buttons on the name in 编辑框9. The row last
// right-clicked is handed to the tool windows in 编辑框5 (its ID) and 编辑框20 (its name).
// Every handler runs on the logic executor.
#pragma once

#include <string_view>

namespace console {

inline constexpr std::string_view k在线监控窗口 = "在线监控";

// Lays out the window and binds its handlers. Start-up, after the monitor window.
void 创建在线监控窗口();

}  // namespace console

namespace 在线监控 {
void _按钮1_被单击();       // the status bars, then the list
void _复制名字_被选择();    // the name of 编辑框20 into 编辑框9 and the clipboard
}  // namespace 在线监控
