// The operator's side of the auction, from the auction group of json配置窗口: 添加 writes a
// line into the item list 拍卖日志, 开始拍卖 puts every line up as an open item, and
// 手动结束拍卖 settles every open item, recording each winner's prize mail in the same
// transaction that closes the item, to the winner the row locked there names, so a bid
// still in flight either lands before the settlement (and wins) or finds the item closed
// (and gets its 积分 back). Database work runs on the worker pool; the effects come back
// in the button's reply.
#pragma once

#include <string>
#include <string_view>

namespace economy {

// The controls of the group, in window json配置窗口.
inline constexpr std::string_view k拍卖日志 = "json配置窗口.拍卖日志";
inline constexpr std::string_view k拍卖价格框 = "json配置窗口.拍卖_编辑框2";
inline constexpr std::string_view k拍卖名称框 = "json配置窗口.拍卖_编辑框4";
inline constexpr std::string_view k拍卖种类框 = "json配置窗口.拍卖_组合框1";
inline constexpr std::string_view k拍卖内容框 = "json配置窗口.编辑框3";

void 拍卖_添加();
void 拍卖_开始();
void 拍卖_结束拍卖处理();

// The prize text of an item by its display name (and a treasure's level); a name no prize
// table knows is written as an item, which a claim refuses while no table knows it.
std::string 拍卖奖品(const std::string& 显示名, const std::string& 等级);

}  // namespace economy
