// 快速发货, the quick delivery window: the operator hands an item by name, a pet or a level
// suit to a character in the game, found by name. Opened modal from the online monitor's
// row menu on the row's name. Every handler runs on the logic executor; the name is looked
// up on the worker pool.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

inline constexpr std::string_view k快速发货窗口 = "快速发货";

// Lays out the window (closed) and binds its handlers. Start-up.
void 创建快速发货窗口();
// Fills the recipient boxes from the online monitor's 编辑框20 and the lists, then opens
// the window modal.
void 打开快速发货();

// The number of a pet-type word: 变异 3, 宝宝 2, 神兽 4, 元灵 9, 守护 5, 鬼卒 6, 鬼将 7,
// 鬼仙 8, any other word 1.
std::int32_t 取宠物类型(std::string_view 类型);

}  // namespace console
