// Membership: bought with 金元宝 for 30, 90 or 360 days of tier 1, 2 or 3 (each tier also
// a title), paying a daily allowance of 银元宝 while it runs. The daily reset reopens the
// allowance ("会员福利").
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

namespace economy {

// F908 50006: text8 "1", "2" or "3".
void 购买_购买会员(net::ConnectionId 连接, 封包读取类& 读取);
// F908 50007: today's allowance.
void 福利_会员福利(net::ConnectionId 连接, 封包读取类& 读取);

}  // namespace economy
