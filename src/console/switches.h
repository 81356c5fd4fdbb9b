// The game switches, maintenance and the reloads, on both operator windows: the monitor
// window 启动窗口 and its twins on json配置窗口. The twins act on the same process-wide
// switches (core/config.h, 维护开关 in net/login.h); a click never changes the other
// window's button, so the two may show different states, and a switch holds the value of
// the last click.
//
// Each switch is a button that stays pressed: 禁止世界, 口令开关 and 付费说话 are 1 while
// theirs is pressed; the trade button "禁止交易" forbids trading while pressed (交易开关 0),
// as start-up shows it (core::超级按钮状态). A click writes the switch's key into the main
// table ("//gs.世界" holds the opposite of 禁止世界) and the whole table to 配置.json.
#pragma once

namespace console {

// The switch, maintenance, reload and reset buttons of each window (console/online_reset.h
// for the reset). The window's own create function calls its one.
void 绑定启动窗口开关();
void 绑定配置窗口开关();

}  // namespace console

// All on the logic executor.
namespace 启动窗口 {
void _超级按钮1_被单击();   // 禁止世界
void _超级按钮2_被单击();   // 口令开关
void _超级按钮3_被单击();   // 禁止交易
void _超级按钮4_被单击();   // 付费说话
void _超级按钮6_被单击();   // 维护: pressed closes every game connection and refuses logins
void _超级按钮7_被单击();   // 刷新配置: 配置.json, the data tables, the word filter, the mall
void _超级按钮11_被单击();  // 更新data: the data tables
void _超级按钮8_被单击();   // 更新地图: the map cache
}  // namespace 启动窗口

namespace json配置窗口 {
void _超级按钮1_被单击();
void _超级按钮2_被单击();
void _超级按钮3_被单击();
void _超级按钮4_被单击();
void _超级按钮6_被单击();   // 开启维护, without the monitor's picture box
void _超级按钮7_被单击();   // 刷新配置: the data tables only
void _超级按钮11_被单击();  // 更新地图
}  // namespace json配置窗口
