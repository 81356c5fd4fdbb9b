/*
 * Answers the seller's requests about their own stall: opening it, changing a price, taking an
 * offer back and collecting proceeds. Each handler finds the character behind the connection,
 * leaves the database work to a read task or a trade, and lets a later callback reply. A
 * successful change ends in 初始化集市, which reads the rows again, so no copy of the stall is kept
 * here that could go stale.
 */
#include "economy/market/stall.h"

#include <algorithm>
#include <memory>
#include <string>

#include "character/bag_store.h"
#include "character/document.h"
#include "character/panel_packet.h"
#include "core/db_pool.h"
#include "core/number_helpers.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "economy/market/market_table.h"
#include "economy/market/proceeds.h"
#include "economy/trade_step.h"
#include "items/item_packet.h"
#include "net/hex_bytes.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"

namespace economy {
namespace {

constexpr std::int32_t k最高改价 = 2'000'000'000;
constexpr const char* k仓库溢出提示 = "携带游戏币已达上限，多出部分已存入仓库";
constexpr const char* k摊位留存提示 = "携带游戏币与仓库币已达上限，存不下的部分留在摊位上";

// The collected proceeds between the collection's trade and its settle (proceeds.h).
constexpr const char* k摊位待收 = "摊位待收";

// The view of the seller's rows: the proceeds of the sold ones and an entry per offer on
// sale, in listing order.
字节集 组合集市(const core::DbResult& 行) {
  // The proceeds are added in 64 bits and sent as text, so many sold rows cannot overflow them. A
  // failed read yields a view with proceeds 0 and no entries.
  std::int64_t 收益 = 0;
  std::int32_t 数 = 0;
  // Entries collect in a writer of their own because their count goes ahead of them in the packet
  // and is known only after the loop.
  封包写入类 条目;
  const std::int32_t 现在 = 取时间戳();
  for (std::size_t 序 = 0; 行.ok && 序 < 行.rows.size(); ++序) {
    const std::int32_t 类型 = core::text_to_int32(行.text(序, "类型"));
    if (类型 == k集市已售) {
      收益 += core::text_to_int32(行.text(序, "获利"));
    } else if (类型 == k集市在售) {
      ++数;
      const core::JsonTable 物品 = core::JsonTable::from_text(行.text(序, "属性"));
      取商品简介包(条目, 物品.text("//0.1"), 行.text(序, "唯一"), core::text_to_int32(行.text(序, "价格")),
                   core::text_to_int32(行.text(序, "公式")), 现在);
    }
  }
  封包写入类 写入;
  写入.写十六进制("C0 1B 00 02");
  写入.写文本(std::to_string(收益));
  写入.写十六进制("00 10 00 1E");
  写入.写短整数(数, true);
  写入.写字节集(条目.取字节集());
  return 写入.取封包();
}

// The carried money first, then the warehouse, the rest back on the stall.
const 待收去处& 摊位去处() {
  // The values follow the field order of 待收去处. The two tips are both text, so swapping them would
  // still compile and show the wrong message.
  static const 待收去处 去处{k摊位待收, {"游戏币", "仓库币"}, k仓库溢出提示, k摊位留存提示, k集市已售, 初始化集市};
  return 去处;
}

}  // namespace

void 取商品简介包(封包写入类& 条目, std::string_view 名字, std::string_view 键, std::int32_t 价格, std::int32_t 公式,
                  std::int32_t 现在) {
  条目.写文本(名字);
  条目.写文本(键);
  条目.写整数(价格, true);
  // The flag depends on whether 公式 still lies ahead: with 公式 at 1600 it is 00 01 at time 1000 and
  // 00 00 from 1600 on.
  条目.写十六进制(现在 < 公式 ? "00 01" : "00 00");
  条目.写整数(现在, true);
  条目.写整数(公式, true);
  条目.写整数(0, true);
  条目.写字节(1);
  条目.写短整数(0, true);
  条目.写十六进制("02 7B 7D 00 02 00 0D 90 38 00 00 00 00");
}

void 初始化集市(net::ConnectionId 连接) {
  TRACE_ROUTINE("初始化集市");
  const std::int32_t gid = 客户表().取ID(连接);
  if (gid == 0) return;
  // Both callbacks share this result, as the handler's own locals are gone once it returns: the
  // first fills it, the second builds the view from it.
  auto 行 = std::make_shared<core::DbResult>();
  net::读库后回复(
      连接, [gid, 行] { *行 = 游戏库连接池().run(core::GameSql::select_market_offers_of_seller, {gid}); },
      [连接, 行] { 服务_Send(连接, 组合集市(*行)); }, {core::WorkKind::market});
}

void 集市_打开集市(net::ConnectionId 连接, [[maybe_unused]] 封包读取类& 读取) {
  TRACE_ROUTINE("集市_打开集市");
  // The empty market page the client draws before the goods arrive.
  static const 字节集 空页 = 十六进制到字节集(
      "4D 5A 00 00 00 00 00 00 00 1E 80 2B 01 F4 01 F4 00 01 FF FF FF FF 00 04 "
      "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF");
  服务_Send(连接, 空页);
  初始化集市(连接);
}

void 集市_物品改价(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("集市_物品改价");
  const std::string 键 = 读取.读文本();
  const std::int32_t 价格 = 读取.读整数();
  const std::int32_t gid = 客户表().取ID(连接);
  if (gid == 0 || 价格 < 0 || 价格 > k最高改价) return;
  // 0 changed, 1 the total would pass the cap, 2 nothing changed.
  auto 结果 = std::make_shared<int>(2);
  net::读库后回复(
      连接,
      [gid, 键, 价格, 结果] {
        // The total and the update use one leased connection. On a stall of 1,500,000,000 that
        // includes this offer at 400,000,000, a new price of 600,000,000 is refused: the sum
        // tested is 2,100,000,000.
        core::DbLease 库 = 游戏库连接池().acquire();
        // The total still holds the offer's old price, as the player sees it on the stall.
        if (取当前摊位总价(库, gid, false) + 价格 > k摊位总价上限) {
          *结果 = 1;
          return;
        }
        // The result stays 2 unless exactly one row changed, and then the player gets neither a
        // tip nor a new view.
        if (库.run(core::GameSql::update_market_price, {价格, 键, gid}).affected_rows == 1) *结果 = 0;
      },
      [连接, 结果] {
        if (*结果 == 1) 文本提示(连接, "摊位总价不能大于20亿");
        if (*结果 != 0) return;
        文本提示(连接, "改价成功");
        初始化集市(连接);
      },
      {core::WorkKind::market});
}

void 集市_取下商品(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("集市_取下商品");
  const std::string 键 = 读取.读文本();
  const std::int32_t gid = 客户表().取ID(连接);
  if (gid == 0 || 键.empty()) return;
  交易请求 请求;
  请求.连接 = 连接;
  请求.角色ID = gid;
  // A full bag keeps the offer: nothing is asked of the database.
  请求.检查 = [gid] {
    背包类 袋;
    return 袋.打开背包(gid) && 袋.取背包空位() != 0;
  };
  // Each early return leaves the result without 成交, so the completion sends nothing and the offer
  // stays as it was.
  请求.事务 = [gid, 键](core::DbLease& 库) {
    交易结果 结果;
    const core::DbResult 行 = 库.run(core::GameSql::select_market_offer, {键});
    if (行.row_count() != 1 || core::text_to_int32(行.text(0, "gid")) != gid ||
        core::text_to_int32(行.text(0, "类型")) != k集市在售) {
      return 结果;
    }
    core::JsonTable 物品;
    // The item must prove readable and fit for a bag before its row is deleted, since the row
    // holds the text it is rebuilt from.
    if (!物品.parse(行.text(0, "属性")) || !背包类::可置物品(物品)) return 结果;
    // The delete is given owner and state again, and only a count of one hands the item over; a
    // row that has gone since the read pays out nothing.
    if (库.run(core::GameSql::delete_market_offer, {键, gid, k集市在售}).affected_rows != 1) return 结果;
    物品.set_int("//0.203", 1);
    交易物 收到;
    收到.物品.push_back(物品);
    结果.收到.emplace_back(gid, std::move(收到));
    结果.结果 = 交易结果::结局::成交;
    return 结果;
  };
  请求.完成 = [连接](const 交易结果& 结果) {
    if (结果.结果 != 交易结果::结局::成交) return;
    发送缓冲 缓冲;
    // The bag slots go out before the stall view is requested, each item with the slot the trade
    // reports for it.
    for (const auto& [格, 物品] : 结果.落格) 快速_道具包_单(缓冲, 格, 物品);
    服务_Send_快速(连接, 缓冲);
    初始化集市(连接);
  };
  交易(std::move(请求));
}

void 集市_取回金币(net::ConnectionId 连接, [[maybe_unused]] 封包读取类& 读取) {
  TRACE_ROUTINE("集市_取回金币");
  const std::int32_t gid = 客户表().取ID(连接);
  if (gid == 0) return;
  // The lambda must capture nothing, because 收取已售 takes a plain function pointer.
  收取已售(连接, gid, 摊位去处(), [](std::int32_t 类型) { return 类型 == k集市已售; });
}

}  // namespace economy
