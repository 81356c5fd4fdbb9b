// The fixed catalogues of the appearance shops, each a list of names with one price, and
// the fixed window actions (A221, a text8 action name) that drive the appearance dialogs.
//
//   A2 10  the fashion shop: 01 00, "CustomDressDlg", the count field 28 (not 40), 40 names
//   51 06  the pet dress list: 01 00, "PetDressDlg", 8 names, 162 payload bytes
//   52 70  the team icons: 6 names, 74 payload bytes
//   B2 28  the effects: count int16 15, 15 names, then 00 00
//   D1 D1  the follow pets: count one byte 16, 16 names, nothing after
// Each entry is a text8 name and an int32 price.
#pragma once

#include <span>
#include <string_view>

#include "net/send_buffer.h"

namespace fashion {

std::span<const std::string_view> 时装目录();
std::span<const std::string_view> 特效目录();
std::span<const std::string_view> 跟宠目录();
std::span<const std::string_view> 队标目录();
bool 在目录(std::span<const std::string_view> 目录, std::string_view 名字);

// Appends the catalogue packet to the batch.
void 时装商店_基础(发送缓冲& 缓冲);
void 宠物时装目录(发送缓冲& 缓冲);
void 队标目录包(发送缓冲& 缓冲);
void 特效商店_基础(发送缓冲& 缓冲);
void 跟宠商店_基础(发送缓冲& 缓冲);
// The piece shop (tab 1): A2 10, 00 01, an empty dialog name, the count 313, every piece
// name of the catalogue priced 20, then its own "swicth_label" action.
void 部件商店_基础(发送缓冲& 缓冲);

// The window actions, spelt as the client knows them.
enum class 窗口动作 { 切换标签, 购买特效, 特效视图, 跟宠视图, 穿戴时装, 卸下时装 };
void 追加窗口动作(发送缓冲& 缓冲, 窗口动作 动作);

}  // namespace fashion
