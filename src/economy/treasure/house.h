// The treasure house: the second market, priced in 积分, over the 集市 rows of 类型 2
// (an item) and 3 (a pet) on sale and -2, -3 sold. Rows of this kind come from tools
// outside the server: listing (8104) is closed and only answers with a tip.
//
// The read side: the own page (8100, 8101), a category's page (8102, 8103) and the full
// view of one offer (8112, B030 or 8113), each read on the worker pool behind
// net::读库后回复. The trading side (price change, withdrawal, purchase, collection) is
// in trading.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"

namespace economy {

struct 珍宝条目 {
  std::string 名字;
  std::string 键;
  std::int32_t 价格 = 0;
};

// One page of a category's offers on sale and the number of them all.
struct 珍宝搜寻页 {
  std::int32_t 总数 = 0;
  std::vector<珍宝条目> 条目;
};

// The search's two steps: the rows read on a worker (a category containing "宠物" lists
// pets, any other items; a record that does not parse neither shows nor counts), then the
// reply 8103 built on the logic executor.
珍宝搜寻页 读珍宝搜寻页(const std::string& 分类, std::int32_t 页);
字节集 组合珍宝搜寻(const 珍宝搜寻页& 页面, const std::string& 分类, std::int32_t 页);

// Sends the caller's own page (8101) once its rows are read.
void 珍宝初始化(net::ConnectionId 连接);
void 珍宝_打开珍宝(net::ConnectionId 连接, 封包读取类& 读取);
void 珍宝_搜寻商品(net::ConnectionId 连接, 封包读取类& 读取);
// The page 页文本 ("page" or "page;…") of a category as 8103; nothing for an empty text.
// 然后 runs once 8103 is sent (at once for an empty text), so a reply that follows the
// page reaches the client behind it.
void 珍宝搜寻(net::ConnectionId 连接, const std::string& 分类, const std::string& 页文本,
              std::function<void()> 然后 = {});
void 珍宝_查看商品(net::ConnectionId 连接, 封包读取类& 读取);
void 珍宝_上架商品(net::ConnectionId 连接, 封包读取类& 读取);

}  // namespace economy
