// Proceeds a collection took off its rows in table 集市. The collection's trade puts them
// into a key of the 角色 document, where they always fit; the settle then moves what fits
// at that moment into the purses and puts the rest back as one sold row, so money granted
// while the collection was under way never makes it clip at a cap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/connection_id.h"

namespace economy {

// Where a market's collected proceeds go.
struct 待收去处 {
  // The 角色 key that holds them between the trade and the settle.
  std::string 待收;
  // The purses they fill in this order, each up to k余额上限.
  std::vector<std::string> 钱袋;
  // The tip when a purse after the first took some and everything fitted (empty: none).
  std::string 溢出提示;
  // The tip when some did not fit and goes back as a sold row.
  std::string 留存提示;
  // The 类型 of that sold row.
  std::int32_t 已售类型 = 0;
  // The market's own page, shown last.
  void (*页面)(net::ConnectionId) = nullptr;
};

// Settles what 去处.待收 holds against the room the document has now: the purses in their
// order (the panel and "提款成功!" when any took some), the rest back as one sold row taken
// out of the key by a trade of its own (the row and the take land together or not at
// all); then the page. Logic executor.
void 收入待收(net::ConnectionId 连接, std::int32_t gid, const 待收去处& 去处);

// A seller's collection (the stall's, the treasure house's): in one trade, its sold rows
// (已售 picks them by 类型) in listing order, while their proceeds fit the room its purses
// and 去处.待收 have now, leave the table and their proceeds go into 去处.待收; then
// 收入待收. A statement of it that fails refuses the whole collection: no row leaves and
// nothing is paid, and the rows wait for the next one. Nothing sold: no reply.
void 收取已售(net::ConnectionId 连接, std::int32_t gid, const 待收去处& 去处, bool (*已售)(std::int32_t 类型));

}  // namespace economy
