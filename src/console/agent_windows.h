// The agent windows: 代理系统 (the accounts by name or by the agent they registered with),
// 充值订单 (one agent's recharge orders, their total, and the emptying of the agent's
// table), 代理连接管理 (the twenty recharge links of /墨川配置/充值连接.json) and
// 添加代理教程 (how to add an agent). The agent codes are A1 to A20, each with an order
// table of its name in the account database, reached through the account-database pool.
// Queries, the emptying and the links' save run on the worker pool; the reply waits for
// them. Logic executor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

inline constexpr std::string_view k代理系统窗口 = "代理系统";
inline constexpr std::string_view k充值订单窗口 = "充值订单";
inline constexpr std::string_view k代理连接窗口 = "代理连接管理";
inline constexpr std::string_view k代理教程窗口 = "添加代理教程";
// The most rows a list shows; its count label still gives the full count.
inline constexpr std::int32_t k代理列表上限 = 2000;

// Lays out the four windows (closed) and binds their handlers. Start-up.
void 创建代理窗口();
// What the configuration window's 代理系统 button does: the current user label from the
// monitor window, then the window opens (not modal).
void 打开代理系统();

// The number n of an agent code "A<n>", 1 to 20; 0 for any other text.
std::int32_t 代理编号(std::string_view 代码);
// An exact decimal as the total label shows it: no trailing zeros, no lone point
// ("21.00" -> "21", "10.50" -> "10.5", "" -> "0").
std::string 金额文本(std::string_view 小数);

}  // namespace console
