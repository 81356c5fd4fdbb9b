// One use request (202C) as its rows see it, and the consumption step they share. Only the
// use-item files include this: every other feature goes through 背包_使用道具.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "character/bag_store.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

namespace items {

struct 使用请求 {
  net::ConnectionId 连接 = 0;
  std::int32_t 格 = 0;
  std::int32_t 数量 = 0;
  背包类 背包;
  物品文档 物品;
  std::string 名字;
  std::int32_t 个数 = 0;     // field 203 of the slot
  std::int32_t 花费数 = 0;   // units the consumption step takes
  std::string_view 种类;     // the boost kind of a configured boost item
  std::int32_t 礼包号 = 0;   // the number of a configured pet pack
};

// The consumption step without the send: the slot's new count (or its emptying) goes into
// the bag copy and its packet into the reply. Nothing is stored until 送出.
void 扣除(使用请求& 请求, 发送缓冲& 回复);

// Saves the bag, then sends the reply. A bag the cache refused stays as it was, so the
// client is told nothing and the row's effect must not follow (false).
bool 送出(使用请求& 请求, const 发送缓冲& 回复);

// 扣除 and 送出 with a reply of the slot packet alone.
bool 消耗(使用请求& 请求);

}  // namespace items
