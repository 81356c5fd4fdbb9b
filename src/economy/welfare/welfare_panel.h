// The welfare panel (F908 40008, and after every activity-lottery request) and its
// seven-day page: F908 20021 sends the page (A00F), 20020 claims one day. The page texts
// and the sign-in track come from "/data/全福利.json", read where they are used so an
// operator's edit counts from the next request.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"

namespace economy {

// "/data/全福利.json" as it stands now; null when the file is missing, unreadable or empty.
core::TableSnapshot 福利文件();

// The panel: C007, the fixed A05B and A048 frames in one send, then the festival packet
// and the underworld-training window, each by itself.
void 福利_打开福利(net::ConnectionId 连接);
void 福利_七日礼包(net::ConnectionId 连接, 封包读取类& 读取);
void 福利_领取七日(net::ConnectionId 连接, 封包读取类& 读取);

// One entry of a day's reward text, recognised by the first of its words found in the
// order 宠物, 物品, 首饰, 金钱, 阴德; 无 for an entry with none of them.
struct 七日奖励 {
  enum class 种类 { 无, 宠物, 物品, 首饰, 金钱, 阴德 };
  种类 类 = 种类::无;
  std::string 名字;        // pet or item name; the jewellery entry's name ("80级X5首饰")
  std::int32_t 数额 = 0;   // item count, jewellery level, coins or 阴德
  bool X5 = false;
};
// The entries of a day's text, which joins them with "#I#I".
std::vector<七日奖励> 解析七日奖励(std::string_view 文本);

}  // namespace economy
