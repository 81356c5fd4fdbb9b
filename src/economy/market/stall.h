// The seller's own stall: the stall view (C01B) that ends every change of the seller's
// offers, the price change (811E), the withdrawal of an unsold offer (F908 40016) and the
// collection of the proceeds (F908 40022). Reads go through net::读库后回复, changes
// through the trade step, so nothing here waits on the database on the logic executor.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"

namespace economy {

// The empty market page (F908 40015), then the stall view.
void 集市_打开集市(net::ConnectionId 连接, 封包读取类& 读取);
// Sends the caller's stall view once the seller's rows are read.
void 初始化集市(net::ConnectionId 连接);
// One stall entry.
void 取商品简介包(封包写入类& 条目, std::string_view 名字, std::string_view 键, std::int32_t 价格, std::int32_t 公式,
                  std::int32_t 现在);

void 集市_物品改价(net::ConnectionId 连接, 封包读取类& 读取);
void 集市_取下商品(net::ConnectionId 连接, 封包读取类& 读取);
// The collection: the sold offers leave the stall as one trade and are settled against
// the room the purse has at the settle; what does not fit then stays on the stall.
void 集市_取回金币(net::ConnectionId 连接, 封包读取类& 读取);

}  // namespace economy
