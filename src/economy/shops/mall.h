// The mall: goods for 金元宝 and 银元宝 from "/data/商店/商城配置.json", and coin packs of
// "/data/商店/金币配置.json" (read at each purchase) that turn 金元宝 into 游戏币. The mall
// list (FF DB) is built once by 商城_初始化 (start-up, and the operator's 刷新配置) and
// sent as it stands to every open-mall request (D36E, 00D8); a purchase is 20DA.
#pragma once

#include <memory>

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"

namespace economy {

// Builds the list from the mall table as it is now and swaps it in whole.
void 商城_初始化();
// The list as the last build left it (empty before the first).
std::shared_ptr<const 字节集> 商城数据包();

void 商城_打开商城(net::ConnectionId 连接, 封包读取类& 读取);
void 商城_购买物品(net::ConnectionId 连接, 封包读取类& 读取);

}  // namespace economy
