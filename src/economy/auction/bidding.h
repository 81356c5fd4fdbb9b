// The auction: items the operator puts up (operation.h) in table 拍卖, bid on in 积分.
// The lists of open items (8024: 8025, then 8027 of the items the player bid on) and the
// bid (8026), which is one trade of the trade step: the bid is held from the bidder, the
// item's row is locked, checked and changed in one transaction, and the previous
// leader's refund is recorded there and arrives as a mail (at once when it is in the
// game, else at its next entry).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/db_pool.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"

namespace economy {

struct 拍卖项 {
  std::int32_t id = 0;
  std::string 名称;  // "番天印|3" for a treasure
  std::int32_t 价格 = 0;
  std::string 领先;  // the leader's name
  std::string 记录;  // the bidders' ids, each followed by "|"
  std::int32_t 领先ID = 0;
};

// The items of a select of table 拍卖, in its order.
std::vector<拍卖项> 读拍卖项(const core::DbResult& 行);
// The text before the first "|" of the name (all of it without one), and the number after
// the last "|" (1 without one).
std::string 拍卖显示名(const std::string& 名称);
std::int32_t 拍卖数字(const std::string& 名称);
// Whether the record holds the id as a whole entry.
bool 拍卖记录含(const std::string& 记录, std::int32_t 角色ID);

void 拍卖_忽略请求(net::ConnectionId 连接, 封包读取类& 读取);
// 8025, then the 8027 batch of the items the player bid on.
void 拍卖_拍卖物品表载入(net::ConnectionId 连接, 封包读取类& 读取);
void 拍卖_竞拍出价(net::ConnectionId 连接, 封包读取类& 读取);

}  // namespace economy
