// 属性修改, the attribute editor: the main values of the character chosen in the online
// monitor, each overwritten with one click and announced to the player, and two raw
// editors over the numeric members of the character document and of its fighting pet.
// A character in the game is read and written in memory and sees the change at once; any
// other is read and written on the worker pool, in its cache entry or its row, and is
// sent nothing. Every handler runs on the logic executor.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

inline constexpr std::string_view k属性修改窗口 = "属性修改";

// The character the editor (and the quick delivery) works on: the ID in the online
// monitor's 编辑框5 when the window was last opened. Logic executor.
std::int32_t& 选中角色ID();

// Lays out the window and binds its handlers. Start-up.
void 创建属性修改窗口();
// Opens the editor, modal, on the character in 在线监控.编辑框5: the query, then the two
// member lists.
void 打开属性修改();

// A box's number as the editor writes it: the leading decimal whole number (blanks, a
// sign, digits; a fraction cut off), 0 without one, saturated at the int32 bounds.
std::int32_t 输入整数(std::string_view 文本);
// 道行 typed in years of 366 days: the leading decimal number, fraction included, as
// whole days rounded to the nearest and saturated ("1.5" -> 549).
std::int32_t 输入道行天数(std::string_view 文本);
// Days of 道行 as the editor shows them: years, with no trailing zeros (549 -> "1.5").
std::string 道行年文本(std::int32_t 天数);

}  // namespace console
