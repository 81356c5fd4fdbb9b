// The sign-in page of the welfare panel: a track of 30 days in "每日签到" of
// "/data/全福利.json", sign-in number k paying day k whatever the date, one sign-in a day
// ("今日签到", reopened by the daily reset).
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

namespace economy {

// F908 40009: the page C011.
void 福利_打开签到(net::ConnectionId 连接, 封包读取类& 读取);
// F908 40010: pays the next day, counts it, closes today's sign-in, then the page again.
void 福利_正常签到(net::ConnectionId 连接, 封包读取类& 读取);
// 6006: the make-up sign-in; accepted, and it does nothing.
void 福利_每日补签(net::ConnectionId 连接, 封包读取类& 读取);

}  // namespace economy
