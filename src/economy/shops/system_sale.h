// Selling units of a bag item to the server itself (F908 30006) at a flat 100 游戏币 a
// unit. Nothing here touches the database: the bag and the character document change on
// the logic executor like any grant.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

namespace economy {

void 背包_出售物品(net::ConnectionId 连接, 封包读取类& 读取);

}  // namespace economy
