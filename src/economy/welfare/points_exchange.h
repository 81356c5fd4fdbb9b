// The points exchange page of the welfare panel: 积分 spent on the prizes of the operator's
// list "/data/福利/积分配置.json" (rows "0" … "N-1": the prize text 奖励, whose "#I<kind>|
// <name>" names what is given, the unit price 积分 and the stock 剩余).
//
// The stock goes down with every exchange. The loaded table stays the snapshot it was;
// the stock left is kept beside it on the logic executor (until the table is reloaded)
// and written back into the file on the worker pool, one write at a time, the last one
// carrying the latest stock.
//
// Logic executor only.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

namespace economy {

// D0C8: the list D0C7 (now, now + 1,000,000 twice, the 积分's low 16 bits, 00 00, the row
// count, then per row its index, prize text, price and stock as low 16 bits).
// It reads nothing after the command.
void 福利_打开兑换(net::ConnectionId 连接);

// D0C6 (row byte, quantity 16 bits): quantity × price in 积分 for quantity units of the
// row's prize, then the list again. Refused with one tip and nothing changed: a quantity
// outside 1..100, a row without stock or with less than asked, a balance short of the
// price, no room for every unit. A prize that cannot be given (a kind outside the list, a
// pet or item without a template) gets no reply; a request within a second of the last
// gated one neither.
void 福利_确定兑换(net::ConnectionId 连接, 封包读取类& 读取);

}  // namespace economy
