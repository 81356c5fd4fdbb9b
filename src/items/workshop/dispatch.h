// The equipment workshop window: every request of it is command 80 08, the bag slot of
// the item worked on (u16; regrouping sends an equipment icon there instead) and the
// operation number (a byte), which picks the routine; the routine reads its own argument
// text behind them. An operation the table does not hold is ignored without a reply.
#pragma once

#include "net/connection_id.h"

class 封包读取类;

void 装备_打造装备(net::ConnectionId 连接, 封包读取类& 读取);
