// The activity lottery on the welfare window: one draw a day, earned at 100 activity
// points, from three prize lists (a rare one at 1 %, a better one at 20 % of the rest,
// the common one), paid out through the grants of items, 道行, jewellery and pets.
#pragma once

#include <cstdint>
#include <string>

#include "character/document.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

// F908 20029: the draw, its result (A0 45), the tips and the prize.
void 活跃抽奖程序(net::ConnectionId 连接, 封包读取类& 读取);
// The draw on the document (its state 1 becomes 2) with the result appended to 批; the
// prize of the first draw. Empty, with 拒绝 set, when no draw is available.
std::string 活跃抽奖(发送缓冲& 批, std::string& 拒绝, 角色文档& 文档);
