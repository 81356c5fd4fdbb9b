// The operator's attack coefficients of characters (人物物攻系数, 人物法攻系数): live
// settings of the console model that 计算角色 reads at every computation, so an edit counts
// from the next one. Filled at start-up from the 全局伤害控制 table.
#pragma once

#include <string_view>

namespace console {

// Sets both settings from "//全局伤害控制.人物物攻系数" and "//全局伤害控制.人物法攻系数",
// and those the battle actions read at each use (battle/actions/battle_settings.h):
// 番天印连击次数, 混元金斗加成系数, 法术必杀伤害系数, 物理必杀伤害系数, 金系拉刀加成系数, 木系拉心加成系数, 水系拉防加成基数 and
// 火系拉速加成基数. Call after the game-data tables are loaded.
void load_character_attack_coefficients();

// Sets the poison factor of side 2 at round start ("木系障碍减血系数") from
// "//全局伤害控制.木系障碍减血系数", or from the form's default "0.476075" when the table
// lacks it. Call after the game-data tables are loaded.
void load_battle_poison_factor();

// The number an operator's text field gives: parsed as a 32-bit float, 0 when empty or
// not a number.
float coefficient_from_text(std::string_view text);

// The panel "人物物攻/法攻/全局控制" of json配置窗口: the eleven boxes 编辑框17 to 编辑框27,
// each the live setting of its key (a change sets it at once, converted as at start-up),
// and 按钮83, which writes them into "/墨川配置/全局伤害控制.json" (reals as numbers,
// integers as integers, a box that is no number as 0), keeping the file's other keys.
void 定义伤害面板(std::string_view 父, int 页);
// Fills the boxes from the file as it is now (numbers as decimal text).
void 填充伤害面板();

}  // namespace console

namespace json配置窗口 {
void _按钮83_被单击();
}  // namespace json配置窗口
