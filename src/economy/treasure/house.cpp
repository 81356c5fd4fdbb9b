/*
 * Builds the treasure house's replies to reading requests: a seller's own page, a category page
 * and the full view of one offer. Such a handler hands net::读库后回复 two steps that share one
 * heap-held result: the first fills it from the database, the second turns it into a packet and
 * sends it without another query. The trading code calls 珍宝初始化 and 珍宝搜寻 again to refresh what a
 * player sees after a change.
 */
#include "economy/treasure/house.h"

#include <memory>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/db_pool.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "economy/market/market_table.h"
#include "items/item_packet.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/panels/detail_record.h"
#include "session/client_table.h"
#include "session/held_work.h"

namespace economy {
namespace {

// Sets both where a page starts and how many entries it may hold, so the page count sent to the
// client stays in step with the slices read.
constexpr std::int32_t k藏宝每页 = 8;

bool 珍宝在售(std::int32_t 类型) { return 类型 == k珍宝物品在售 || 类型 == k珍宝宠物在售; }
bool 珍宝已售(std::int32_t 类型) { return 类型 == k珍宝物品已售 || 类型 == k珍宝宠物已售; }

// An offer's name: field 1 of an item; a pet by its kind name (原名) on the seller's own
// page and by its given name (名字) among the goods of a category.
std::string 珍宝名字(const core::JsonTable& 属性, std::int32_t 类型, bool 自己页) {
  if (类型 == k珍宝宠物在售) return 属性.text(自己页 ? "原名" : "名字");
  return 属性.text("//0.1");
}

void 取珍宝简介包(封包写入类& 条目, const 珍宝条目& 条) {
  条目.写文本(条.名字);
  条目.写文本(条.键);
  条目.写整数(条.价格, true);
  条目.写十六进制("00 00 00 01 5D 80 74 E3 5D 8F F2 83 00 00 00 00 00 02 7B 7D 00 02");
  条目.写整数(条.价格, true);
  条目.写十六进制("00 00 00 00 02 00 00 00 00 00 00");
}

// Not interchangeable with the own page's entry: the key has another length form, the price goes
// out once, and the fixed bytes differ.
void 取逛珍宝简介(封包写入类& 条目, const 珍宝条目& 条) {
  条目.写文本(条.名字);
  条目.写文本_短长度(条.键, true, true);
  条目.写整数(条.价格, true);
  条目.写十六进制("00 02 5D 80 9E F1 5D 80 9E F1 00 00 00 00 00 02 7B 7D 00 00 00 00 00 00 00");
}

// One pass splits the rows: sold ones add their 获利 to the total, those on sale become entries,
// other kinds are skipped. Entries collect in a writer of their own because their count precedes
// them in the packet. Rows of 类型 2, -2 (获利 500) and 3 give a total of 500 and two entries. A
// failed query yields an empty page with total 0.
字节集 组合珍宝页(const core::DbResult& 行) {
  std::int64_t 收益 = 0;
  std::int32_t 数 = 0;
  封包写入类 条目;
  for (std::size_t 序 = 0; 行.ok && 序 < 行.rows.size(); ++序) {
    const std::int32_t 类型 = core::text_to_int32(行.text(序, "类型"));
    if (珍宝已售(类型)) 收益 += core::text_to_int32(行.text(序, "获利"));
    if (!珍宝在售(类型)) continue;
    ++数;
    const core::JsonTable 属性 = core::JsonTable::from_text(行.text(序, "属性"));
    取珍宝简介包(条目, {珍宝名字(属性, 类型, true), 行.text(序, "唯一"), core::text_to_int32(行.text(序, "价格"))});
  }
  封包写入类 写入;
  写入.写十六进制("81 01 00 00");
  写入.写文本(std::to_string(收益));
  写入.写十六进制("00 10");
  写入.写短整数(数, true);
  写入.写字节集(条目.取字节集());
  return 写入.取封包();
}

}  // namespace

珍宝搜寻页 读珍宝搜寻页(const std::string& 分类, std::int32_t 页) {
  const std::int32_t 种类 = 分类.find("宠物") != std::string::npos ? k珍宝宠物在售 : k珍宝物品在售;
  珍宝搜寻页 结果;
  const core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_market_offers_of_category, {分类});
  // Widened before the multiplication, since the page number comes from the client and a huge one
  // would overflow 32 bits. Page 3 starts at 16; zero and negative pages start at 0 like page 1.
  const std::int64_t 起 = 页 > 1 ? (std::int64_t{页} - 1) * k藏宝每页 : 0;
  for (std::size_t 序 = 0; 行.ok && 序 < 行.rows.size(); ++序) {
    if (core::text_to_int32(行.text(序, "类型")) != 种类) continue;
    core::JsonTable 属性;
    if (!属性.parse(行.text(序, "属性"))) continue;
    // 总数 is still this offer's zero-based position among the matches, so it must be raised only
    // after this test. With 20 matches, page 2 keeps positions 8 to 15, and the rest are merely
    // counted.
    if (结果.总数 >= 起 && static_cast<std::int32_t>(结果.条目.size()) < k藏宝每页) {
      结果.条目.push_back({珍宝名字(属性, 种类, false), 行.text(序, "唯一"), core::text_to_int32(行.text(序, "价格"))});
    }
    ++结果.总数;
  }
  return 结果;
}

字节集 组合珍宝搜寻(const 珍宝搜寻页& 页面, const std::string& 分类, std::int32_t 页) {
  封包写入类 写入;
  写入.写十六进制("81 03");
  写入.写短整数(页面.总数 / k藏宝每页 + 1, true);
  写入.写短整数(页, true);
  写入.写短整数(static_cast<std::int32_t>(页面.条目.size()), true);
  for (const 珍宝条目& 条 : 页面.条目) 取逛珍宝简介(写入, 条);
  写入.写文本(分类);
  写入.写十六进制("00 02");
  return 写入.取封包();
}

void 珍宝初始化(net::ConnectionId 连接) {
  TRACE_ROUTINE("珍宝初始化");
  const std::int32_t gid = 客户表().取ID(连接);
  if (gid == 0) return;
  auto 行 = std::make_shared<core::DbResult>();
  net::读库后回复(
      连接, [gid, 行] { *行 = 游戏库连接池().run(core::GameSql::select_market_offers_of_seller, {gid}); },
      [连接, 行] { 服务_Send(连接, 组合珍宝页(*行)); }, {core::WorkKind::market});
}

void 珍宝_打开珍宝(net::ConnectionId 连接, [[maybe_unused]] 封包读取类& 读取) { 珍宝初始化(连接); }

void 珍宝搜寻(net::ConnectionId 连接, const std::string& 分类, const std::string& 页文本,
              std::function<void()> 然后) {
  if (页文本.empty()) {
    if (然后) 然后();
    return;
  }
  // Without a ';' the find gives npos, and substr then takes the whole text.
  const std::int32_t 页 = core::text_to_int32(页文本.substr(0, 页文本.find(';')));
  auto 页面 = std::make_shared<珍宝搜寻页>();
  net::读库后回复(
      连接, [分类, 页, 页面] { *页面 = 读珍宝搜寻页(分类, 页); },
      [连接, 分类, 页, 页面, 然后 = std::move(然后)] {
        服务_Send(连接, 组合珍宝搜寻(*页面, 分类, 页));
        if (然后) 然后();
      },
      {core::WorkKind::market});
}

void 珍宝_搜寻商品(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("珍宝_搜寻商品");
  const std::string 分类 = 读取.读文本();
  const std::string 页文本 = 读取.读文本();
  珍宝搜寻(连接, 分类, 页文本);
}

void 珍宝_查看商品(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("珍宝_查看商品");
  const std::string 键 = 读取.读文本();
  auto 行 = std::make_shared<core::DbResult>();
  net::读库后回复(
      连接, [键, 行] { *行 = 游戏库连接池().run(core::GameSql::select_market_offer, {键}); },
      [连接, 键, 行] {
        // A missing offer, an unreadable or empty record and an offer no longer on sale all end
        // without a reply.
        if (行->row_count() != 1) return;
        core::JsonTable 属性;
        if (!属性.parse(行->text(0, "属性")) || 属性.empty()) return;
        const std::int32_t 类型 = core::text_to_int32(行->text(0, "类型"));
        if (!珍宝在售(类型)) return;
        封包写入类 写入;
        写入.写十六进制(类型 == k珍宝物品在售 ? "B0 30" : "81 13");
        写入.写文本(键);
        写入.写字节(2);
        写入.写整数(取时间戳(), true);
        if (类型 == k珍宝物品在售) {
          快速_道具包(写入, 0, 属性);
        } else {
          // Only a pet can reach this branch, as sold kinds were turned away above. Its record is
          // built in a send buffer, whose content is then appended to the packet.
          发送缓冲 记录;
          快速_查看宠物(记录, 属性, true);
          写入.写字节集(记录.取内容());
        }
        服务_Send(连接, 写入.取封包());
      },
      {core::WorkKind::market});
}

void 珍宝_上架商品(net::ConnectionId 连接, [[maybe_unused]] 封包读取类& 读取) {
  TRACE_ROUTINE("珍宝_上架商品");
  // 交易开关 only picks the wording; neither case reads the request or changes a row.
  文本提示(连接, 交易开关 != 0 ? "#R珍宝临时关闭，开启时间等待公告" : "GM没有开启珍宝!!");
}

}  // namespace economy
