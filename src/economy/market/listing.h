// Listing one unit of a bag or card-bag item on the seller's market stall (40C6), for a
// fee in 游戏币. The unit and the fee are taken and the offer row inserted as one trade.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

namespace economy {

void 集市_上架商品(net::ConnectionId 连接, 封包读取类& 读取);

}  // namespace economy
