// Trading in the treasure house: the seller's price change (811C), withdrawal of an
// offer on sale (8108) and collection of the proceeds (810D), and the purchase with 积分
// (810A). Every change of a row that moves 积分, an item or a pet is one trade of the
// trade step: the row changes only while it is still in the state the request saw (on
// sale at that price, sold and unpaid), and what the player receives arrives with the
// settle. Each change ends with the player's own page (8101).
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

namespace economy {

void 珍宝_商品改价(net::ConnectionId 连接, 封包读取类& 读取);
void 珍宝_取下商品(net::ConnectionId 连接, 封包读取类& 读取);
void 珍宝_购买商品(net::ConnectionId 连接, 封包读取类& 读取);
void 珍宝_取回元宝(net::ConnectionId 连接, 封包读取类& 读取);

}  // namespace economy
