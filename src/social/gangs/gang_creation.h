// Founding a gang (80 0C): the name is checked, the row inserted with the starting values,
// the sender becomes its 帮主 with the title "<name>帮主", and a pending confirmation is
// left through which the client asks for the new gang's panel (21 A0).
#pragma once

#include <cstdint>

#include "session/client_slot.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"

// 80 0C: text8 the gang's name. Refused while the sender belongs to a gang, for a name
// that is no valid character name, a name taken and once ten gangs exist.
void 帮派_创建帮派(net::ConnectionId 连接, 封包读取类& 读取);

// The row id of the gang whose founding left this confirmation on the connection; 0 for a
// confirmation of any other kind.
std::int32_t 创建帮派确定取SQLID(net::ConnectionId 连接, const 确定记录& 确定);
