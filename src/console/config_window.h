// json配置窗口, the configuration window: the configuration editor (console/config_editor.h)
// with its load buttons on the tabs of 选择夹1, the window-opening buttons, the hidden
// chest button 按钮84, the radio button 单选框1 "战斗开局是否火眼" that the battle reads
// at each round (battle/actions/round_upkeep.h), and the close question. Defined at
// start-up and not open: the monitor's 超级按钮14 opens it.
//
// Layout: 选择夹1 has the pages 0 "主控界面" (the operations and status boxes), 1 "常用配置",
// 2 "怪物奖励" and 3 "核心体系"; the load buttons stand in the group boxes 分组框1 to
// 分组框11. The editing panel is the tab control 选择夹2, shown by 显示高级配置按钮3. 单选框1
// is the only radio button whose parent is 选择夹1: another one there would clear it.
#pragma once

namespace console {

// Lays out the window and binds its handlers. Start-up calls it after 创建启动窗口.
void 创建配置窗口();
// The window's created step, once the data tables are loaded: the fake-player settings
// and the damage settings from their files into the panels, and the editor's check of
// its text.
void 填充配置窗口();

}  // namespace console

namespace json配置窗口 {
void _按钮84_被单击();          // twenty treasure chests
void _显示高级配置按钮3_被单击();  // opens the editing panel
void _隐藏高级配置按钮1_被单击();  // hides it
}  // namespace json配置窗口
