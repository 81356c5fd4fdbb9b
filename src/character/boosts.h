// The boost counters a player buys with ingots and switches on and off: 双倍点 (double
// rewards), 神木鼎 (transformation cards from training-ground fights), 急急如律令, 宠物双倍
// and 紫气鸿蒙 (道法 for the treasure), and the three reserves (气血, 法力, 忠诚) bought with
// coins. The features that spend them do so only while their switch reads 1; a switch
// stores whatever number the client sent. Logic executor only.
#pragma once

#include "net/connection_id.h"

class 封包读取类;

// Toggles, each a text8 value: the on or off text as a tip, then the switch's panel field
// (双倍 00C001, 神木鼎 036C01) or, for the three grinding boosts, the grinding switches
// B004 with the points panel.
void 设置_角色双倍(net::ConnectionId 连接, 封包读取类& 读取);     // F908 52
void 设置_神木鼎(net::ConnectionId 连接, 封包读取类& 读取);       // F908 10009
void 设置_急急如律令(net::ConnectionId 连接, 封包读取类& 读取);   // F908 30029
void 设置_宠物双倍(net::ConnectionId 连接, 封包读取类& 读取);     // F908 30046
void 设置_紫气鸿蒙(net::ConnectionId 连接, 封包读取类& 读取);     // F908 30048

// Purchases of 1 to 100 units, a text8 count (宠物双倍 and 紫气鸿蒙 first read a currency
// text: "1", coins, is refused). Only the units that fit under the counter's cap are
// bought and charged; when none fits nothing happens. Ingots: 银元宝 when it covers the
// whole price, else 金元宝 (神木鼎: 金元宝 only).
void 购买_人物双倍(net::ConnectionId 连接, 封包读取类& 读取);     // F908 19
void 购买_购买神木鼎(net::ConnectionId 连接, 封包读取类& 读取);   // F908 10010
void 购买_急急如律令(net::ConnectionId 连接, 封包读取类& 读取);   // F908 30045
void 购买_宠物双倍(net::ConnectionId 连接, 封包读取类& 读取);     // F908 30047
void 购买_紫气鸿蒙(net::ConnectionId 连接, 封包读取类& 读取);     // F908 30049

// F908 10007: text8 kind 1 气血, 2 法力, 3 忠诚; one portion for coins, cut to the
// reserve's cap. A reserve at its cap buys nothing.
void 购买_购买储备(net::ConnectionId 连接, 封包读取类& 读取);
