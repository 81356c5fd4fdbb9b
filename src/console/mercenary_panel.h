// The fake players' controls of json配置窗口: the three towns' free mercenaries (a switch
// button and a count box each, read by the map entry, world/map_entry.cpp), the panel
// "铁血假人" with the settings of "/墨川配置/假人配置.json" that the mercenaries are made
// from (world/mercenaries.cpp reads the boxes), and the bulk change of one battle value
// of every row of table 假人.
#pragma once

#include <string_view>

namespace console {

// Lays out the controls on the window's page and binds their handlers.
void 定义假人面板(std::string_view 父, int 页);
// Fills the fifteen boxes from the settings file as it is now (numbers as decimal text).
void 填充假人面板();

}  // namespace console

// All on the logic executor.
namespace json配置窗口 {
void _揽仙镇刷新假人_被单击();
void _东海渔村刷新假人_被单击();
void _无名小镇刷新假人_被单击();
void _按钮73_被单击();  // saves the fifteen settings, keeping the file's other keys
void _按钮78_被单击();  // the selected value of 组合框3 := 编辑框39 for every fake player
}  // namespace json配置窗口
