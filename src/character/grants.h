// The grants of a character's balances: potential, coins, points, lottery draws, 阴德 and
// the two ingot kinds. Every feature that pays or takes one of them calls here (battle
// settlement, quests, items, mail, shops, events, the operator), so the balance rules
// live in one place:
//   - a grant reads the document of the connection's character, changes one balance, writes
//     the document back once (置角色) and tells the client the new value;
//   - no balance passes k余额上限 and no sum wraps (封顶相加, core/number_helpers.h);
//   - a negative amount takes the balance down within that balance's lower rule; a grant
//     never refuses for lack of balance: callers that sell check the balance themselves;
//   - tips show the amount asked for, not the change stored.
// A connection without a character reads an empty document, which 置角色 does not store;
// the packets still go to the connection. Logic executor only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/connection_id.h"

// "潜能". Sends the panel field 001A03; with 显示提示 also the combined tip "你获得了#R" +
// amount + "#n点潜能". A negative sum is stored as it is.
void 获得潜能(net::ConnectionId 连接, std::int32_t 数额, bool 显示提示 = false);

// "游戏币". Sends the panel field 001B03; with 显示提示, afterwards, the text tip "#R" +
// 外部_金币到文本(amount) + "#n文钱#n。". A negative sum is stored as it is.
void 获得游戏币(net::ConnectionId 连接, std::int32_t 数额, bool 显示提示 = false);

// A coin amount in the colour of its length, for tips: 5 characters or fewer "#c6D76B2",
// 6 "#c40FF40", 7 "#cBA55DC", 8 "#Y", more "#R"; then the digits (with the minus sign)
// and "#n".
std::string 外部_金币到文本(std::int32_t 数额);

// "积分". Every call writes the points log line first, with the amount as asked and the
// paying feature (来源); then a sum of 0 or less keeps the old balance. Sends the combined
// tip "你获得了#R" + amount + "积分" and the full panel.
void 获得积分(net::ConnectionId 连接, std::int32_t 数额, std::string_view 来源);

// One line of the operator's points log ("积分日志"), stamped with the local date and time.
void 输出积分日志(std::string_view 文本);

// "抽奖". A negative sum keeps the old count. Sends the combined tip "你获得了#R" + amount +
// "抽奖次数" and the panel field 036403 with the stored count. 来源 is not used.
void 获得抽奖(net::ConnectionId 连接, std::int32_t 数额, std::string_view 来源 = {});

// "悟道灵气", the balance 悟道 spends. Only amounts from 1 to k余额上限 count; any other does
// nothing at all. Sends the combined tip "你获得了#R" + amount + "#n点阴德!" and nothing else.
void 获得阴德(net::ConnectionId 连接, std::int32_t 数额);

// "金元宝". A balance of exactly k余额上限 takes nothing, not even a negative amount: no
// change, no packet. A negative sum keeps the old balance. A grant within 2 seconds of the
// previous one ("上次元宝时间") is recorded with 数据异常(名字, 来源), and goes on all the
// same. Sends the combined tip "你获得了#R" + amount + "金元宝" and the full panel.
void 获得金元宝(net::ConnectionId 连接, std::int32_t 数额, std::string_view 来源);

// "银元宝". A negative sum keeps the old balance. Sends the combined tip "你获得了#R" +
// amount + "银元宝" and the full panel. 来源 is not used.
void 获得银元宝(net::ConnectionId 连接, std::int32_t 数额, std::string_view 来源 = {});

// Recharge units worth of a balance at the ratio an operator box shows now (balance per
// unit, the box's text read as an integer: 编辑框22 积分, 编辑框30 抽奖, 编辑框31 金元宝): the
// product formed wide and held to the int32 range, for the grants to hold at their caps.
std::int32_t 充值折算(std::int32_t 份数, std::string_view 比例框);

// Appends one record to "错误目录/数据异常.txt" under the run directory: a separator with
// the local time, the character's name and where the anomaly was seen. The record is
// written on the worker pool, after every record handed in before it.
void 数据异常(std::string_view 名字, std::string_view 来源);

// The record as it goes into the file (UTF-8; the file holds it in GBK).
std::string 数据异常记录(std::string_view 名字, std::string_view 来源);
