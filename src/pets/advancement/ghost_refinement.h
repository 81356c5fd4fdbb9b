// Two more services for ghost pets: refining their base growths toward the pet table's
// maxima, and turning a 类型-6 ghost pet into a 鬼卒灵魄.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

// B2 DD: position (int16), one byte and one int16 ignored. A ghost pet there gets five
// pending growth values rolled as the wash of the ordinary pets rolls them, which the
// growth replacement (80 04) then adds. Replies in one send: A0 1F 00, the tip "你的#Y
// <原名>#n经过洗炼，基础成长已重新生成。" and the panel; then B2 DE <position> 00. Free of
// charge; another position is ignored.
void 鬼宠洗练(net::ConnectionId 连接, 封包读取类& 读取);

// B3 23: position (int16). A ghost pet of 类型 6 there becomes one 鬼卒灵魄 for 1,000,000
// 游戏币: the pet leaves (2F ED, and whatever named it forgets it), then the 游戏币 field
// and the item's grant. Other kinds and empty positions are ignored; too few 游戏币 get
// "游戏币不足#R1000000#n，无法转化#R鬼卒"; a bag without room for the item "背包不足",
// and nothing changes.
void 鬼宠转化(net::ConnectionId 连接, 封包读取类& 读取);
