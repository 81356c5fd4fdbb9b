/*
 * Answers stall market searches, offer views and purchases. Where a search or a view needs the
 * database, a worker fills a shared result and a reply step then builds the packet from it. A
 * purchase first checks the buyer's money and bag, then hands the trade step a transaction that
 * decides the sale and a completion that reports it. After a sale the search runs again with the
 * category and page text that came with the purchase, so the buyer gets a fresh list.
 */
#include "economy/market/browsing.h"

#include <memory>
#include <string>
#include <vector>

#include "character/bag_store.h"
#include "character/document.h"
#include "core/config.h"
#include "core/db_pool.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "economy/market/market_table.h"
#include "economy/market/stall.h"
#include "economy/trade_step.h"
#include "items/item_packet.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "net/packet_writer.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"

namespace economy {
namespace {

constexpr std::int32_t k每页 = 8;

struct 逛摊条目 {
  std::string 名字;
  std::string 键;
  std::int32_t 价格 = 0;
  // The second at which the display period ends; listing stores 0 for goods that have no such
  // period.
  std::int32_t 公式 = 0;
};

struct 搜寻页 {
  // Counts on-sale rows of the whole category, not just those in 条目, because the page count is
  // derived from it.
  std::int32_t 在售 = 0;
  std::vector<逛摊条目> 条目;
};

// The page and the mode of "page;mode"; a text without ";" reads mode 0.
bool 读页模式(const std::string& 文本, std::int32_t& 页, std::int32_t& 模式) {
  // False leaves both outputs as they were, and the caller then sends only the stall. "2;1" reads
  // as page 2, mode 1.
  if (文本.empty()) return false;
  const auto 分 = 文本.find(';');
  页 = core::text_to_int32(文本.substr(0, 分));
  模式 = 分 == std::string::npos ? 0 : core::text_to_int32(文本.substr(分 + 1));
  return true;
}

// On a worker: every on-sale row of the category counts for the skip and the page count;
// the mode decides which rows are shown (mode 1: still in the display period).
搜寻页 读搜寻页(const std::string& 分类, std::int32_t 页, std::int32_t 模式, std::int32_t 现在) {
  搜寻页 结果;
  const core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_market_offers_of_category, {分类});
  std::int32_t 跳过 = 0;
  for (std::size_t 序 = 0; 行.ok && 序 < 行.rows.size(); ++序) {
    if (core::text_to_int32(行.text(序, "类型")) != k集市在售) continue;
    // For page 1 or lower 跳过 stays 0, so rows are taken from the first one. For page 2 it counts
    // on-sale rows and must exceed 1 * 8, so the ninth row is the first that can be shown.
    if (页 > 1) ++跳过;
    // In 64 bits: the page is the client's number, any int32.
    const bool 到页 = 跳过 > (std::int64_t{页} - 1) * k每页 || 跳过 == 0;
    if (到页 && static_cast<std::int32_t>(结果.条目.size()) < k每页) {
      core::JsonTable 物品;
      if (物品.parse(行.text(序, "属性"))) {
        const std::int32_t 公式 = core::text_to_int32(行.text(序, "公式"));
        // An offer listed at second 1000 with 7200 seconds of display has 公式 8200: at 5000 mode 1
        // shows it, at 9000 the other modes do. A 公式 of 0 is thus never shown in mode 1.
        const bool 取 = 模式 == 1 ? 现在 < 公式 : 公式 < 现在;
        if (取) {
          结果.条目.push_back({物品.text("//0.1"), 行.text(序, "唯一"), core::text_to_int32(行.text(序, "价格")), 公式});
        }
      }
    }
    // Reached also by rows that were skipped, hidden by the mode or unreadable, so the loop must
    // not stop once the page is full.
    ++结果.在售;
  }
  return 结果;
}

字节集 组合搜寻(const 搜寻页& 页面, const std::string& 分类, std::int32_t 页, std::int32_t 模式, std::int32_t 现在) {
  封包写入类 写入;
  写入.写十六进制("C0 1F");
  // The added 1 makes an empty category report one page; 20 offers give 20 / 8 + 1 = 3.
  写入.写短整数(页面.在售 / k每页 + 1, true);
  写入.写短整数(页, true);
  写入.写短整数(static_cast<std::int32_t>(页面.条目.size()), true);
  for (const 逛摊条目& 条 : 页面.条目) {
    写入.写文本(条.名字);
    写入.写文本_短长度(条.键, true, true);
    写入.写整数(条.价格, true);
    写入.写十六进制(现在 < 条.公式 ? "00 01" : "00 02");
    写入.写整数(现在, true);
    写入.写整数(条.公式, true);
    写入.写整数(0, true);
    写入.写字节(1);
    写入.写短整数(0, true);
    写入.写十六进制("02 7B 7D 00 00 00 00 00");
  }
  写入.写文本(分类);
  写入.写字节(0);
  写入.写字节(模式);
  写入.写十六进制("05 70 72 69 63 65 00");
  return 写入.取封包();
}

// The search, then the searcher's own stall (alone when the page text is empty).
void 搜寻(net::ConnectionId 连接, const std::string& 分类, const std::string& 页模式) {
  std::int32_t 页 = 0;
  std::int32_t 模式 = 0;
  if (!读页模式(页模式, 页, 模式)) return 初始化集市(连接);
  // Taken once, so that the mode filter on the worker and the period flags in the packet judge
  // each offer by the same second.
  const std::int32_t 现在 = 取时间戳();
  auto 页面 = std::make_shared<搜寻页>();
  net::读库后回复(
      连接, [分类, 页, 模式, 现在, 页面] { *页面 = 读搜寻页(分类, 页, 模式, 现在); },
      [连接, 分类, 页, 模式, 现在, 页面] {
        服务_Send(连接, 组合搜寻(*页面, 分类, 页, 模式, 现在));
        初始化集市(连接);
      },
      {core::WorkKind::market});
}

// Refusals the purchase's transaction finds, in the order the player meets them.
enum 购买拒绝 : std::int32_t { 无声 = 0, 不存在, 不可购买, 读取失败, 自己的, 背包不足 };

// Null for 无声 and for unknown codes, which the completion takes as no tip at all.
const char* 拒绝提示(std::int32_t 码) {
  switch (码) {
    case 不存在: return "该商品不存在";
    case 不可购买: return "该商品不可购买";
    case 读取失败: return "读取商品数据失败!";
    case 自己的: return "自己的商品无法购买!";
    case 背包不足: return "背包不足!";
    default: return nullptr;
  }
}

// The amounts the window offers, with the item's name in place of 替换.
constexpr std::string_view k在售表 =
    "{200:2000000000,190:1500000000,180:1000000000,170:500000000,160:300000000,150:200000000,140:100000000,"
    "130:80000000,120:50000000,110:30000000,100:20000000,90:10000000,80:500000,70:300000,50:100000,60:200000,"
    "\"name\":\"替换\"}";

// What the view shows of a 超…卡 card: this document with the card's icon and name.
constexpr std::string_view k卡片样板 =
    R"({"0":{"40":8147,"84":613484245,"209":"金色","270":0,"207":500,"306":613484245,"206":16644,"74":12,)"
    R"("1":"超级云兽卡","203":1}})";

// Gives one part more than there are separators, empty parts included: "a;" gives "a" and "", and
// an empty text gives one empty part. The result is therefore never empty.
std::vector<std::string> 分割(std::string_view 文本, char 符) {
  std::vector<std::string> 段;
  std::size_t 起 = 0;
  for (;;) {
    const auto 止 = 文本.find(符, 起);
    段.emplace_back(文本.substr(起, 止 == std::string_view::npos ? std::string_view::npos : 止 - 起));
    if (止 == std::string_view::npos) return 段;
    起 = 止 + 1;
  }
}

// The item a B028 path names; the empty name where its parts do not say.
std::string 在售名字(const std::string& 路径, const std::string& 附加) {
  const std::vector<std::string> 段 = 分割(路径, '_');
  if (段.size() == 2) return 段[1];
  if (段.size() != 3) return {};
  if (段[0] == "低级首饰") return 取首饰名称(段[1], core::text_to_int32(段[2]));
  if (段[1] == "精怪灵物" || 段[1] == "玲珑药品") return 段[2];
  if (段[1] == "骑宠灵魄") return 段[2] + 段[1];
  if (段[0] == "变身卡") return 段[1];
  // Other three-part paths take the name from 附加: the second ";" part, and in it the second ":"
  // part, so "a;b:c" gives "c".
  const std::vector<std::string> 附 = 分割(附加, ';');
  if (附.size() < 2) return {};
  const std::vector<std::string> 内 = 分割(附[1], ':');
  return 内.size() < 2 ? std::string() : 内[1];
}

}  // namespace

std::string 取首饰名称(std::string_view 种类, std::int32_t 等级) {
  const core::TableSnapshot 表 = core::取数据表("装备配置");
  // 对象 points into the table that 表 holds, so the snapshot has to stay in scope for the whole
  // loop.
  const boost::json::object* 对象 = 表 ? 表->root().if_object() : nullptr;
  if (对象 == nullptr) return {};
  for (const auto& 项 : *对象) {
    const std::string 名(项.key());
    if (表->integer("//" + 名 + ".level") == 等级 && 表->text("//" + 名 + ".index") == 种类) return 名;
  }
  return {};
}

void 集市_查看在售(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("集市_查看在售");
  const std::string 路径 = 读取.读文本();
  // Read only to move past it; without this the next text would be read from the wrong position.
  读取.读字节();
  const std::string 附加 = 读取.读文本();
  if (路径.empty()) return;
  std::string 文本(k在售表);
  // The template has to keep the placeholder, since replace throws when find returns npos. An item
  // that cannot be named still gets the window, with an empty name.
  文本.replace(文本.find("替换"), std::string_view("替换").size(), 在售名字(路径, 附加));
  封包写入类 写入;
  写入.写十六进制("23 A9 00 2D");
  写入.写文本(文本);
  服务_Send(连接, 写入.取封包());
}

void 集市_查看商品(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("集市_查看商品");
  const std::vector<std::string> 段 = 分割(读取.读文本(), ';');
  if (段.size() != 2) return;
  const std::string 键 = 段[0];
  auto 行 = std::make_shared<core::DbResult>();
  net::读库后回复(
      连接, [键, 行] { *行 = 游戏库连接池().run(core::GameSql::select_market_offer, {键}); },
      [连接, 键, 行] {
        if (行->row_count() != 1) return;
        core::JsonTable 物品;
        if (!物品.parse(行->text(0, "属性")) || 物品.empty()) return;
        const std::string 名字 = 物品.text("//0.1");
        // A card is shown whatever its 类型, with only icon and name taken from the offer; other
        // goods must still be on sale.
        if (名字.starts_with("超") && 名字.ends_with("卡")) {
          core::JsonTable 样板 = core::JsonTable::from_text(k卡片样板);
          样板.set_int("//0.40", 物品.integer("//0.40"));
          样板.set_text("//0.1", 名字);
          物品 = std::move(样板);
        } else if (core::text_to_int32(行->text(0, "类型")) != k集市在售) {
          return;
        }
        发送缓冲 记录;
        快速_道具包A(记录, 物品);
        封包写入类 写入;
        写入.写十六进制("B0 30");
        写入.写文本(键);
        写入.写字节(2);
        写入.写整数(取时间戳(), true);
        写入.写字节集(记录.取内容());
        服务_Send(连接, 写入.取封包());
      },
      {core::WorkKind::market});
}

void 集市_搜寻商品(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("集市_搜寻商品");
  const std::string 分类 = 读取.读文本();
  const std::string 页模式 = 读取.读文本();
  搜寻(连接, 分类, 页模式);
}

void 集市_购买商品(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("集市_购买商品");
  const std::string 键 = 读取.读文本();
  const std::string 分类 = 读取.读文本();
  const std::string 页模式 = 读取.读文本();
  const std::int32_t 价格 = 读取.读整数();
  const std::int32_t gid = 客户表().取ID(连接);
  if (gid == 0) return;
  // Compared in 64 bits. This check only gives an early tip; the price itself is taken through 给出
  // below.
  if (取角色(gid).integer64("游戏币") < 价格) {
    文本提示(连接, "#R游戏币#n不足，无法购买此物品!");
    return;
  }
  // A negative price can pass the balance check above, and must not reach 给出 as an amount to take.
  if (价格 < 0) return;
  背包类 袋;
  const std::int32_t 空位 = 袋.打开背包(gid) ? 袋.取背包空位() : 0;
  // The free slot must lie in the bag's range 41 to 165. A bag that does not open leaves 0 and so
  // counts as full.
  const bool 背包满 = 空位 < 41 || 空位 > 165;

  交易请求 请求;
  请求.连接 = 连接;
  请求.角色ID = gid;
  请求.给出.货币 = {{"游戏币", 价格}};
  请求.事务 = [gid, 键, 价格, 背包满](core::DbLease& 库) {
    交易结果 结果;
    const core::DbResult 行 = 库.run(core::GameSql::select_market_offer, {键});
    const bool 一行 = 行.row_count() == 1;
    const std::int32_t 现价 =
        一行 && core::text_to_int32(行.text(0, "获利")) == 0 ? core::text_to_int32(行.text(0, "价格")) : 0;
    // A missing row, or one whose 获利 is not 0, counts as price 0, so a request at 20000 ends here
    // without a tip. The refusals below are reached only when the prices agree.
    if (价格 != 现价) return 结果;
    core::JsonTable 物品;
    // The first refusal that applies wins. The parse in this chain also fills 物品, so passing every
    // branch means the item is ready to hand over.
    if (!一行) {
      结果.拒绝码 = 不存在;
    } else if (core::text_to_int32(行.text(0, "类型")) != k集市在售) {
      结果.拒绝码 = 不可购买;
    } else if (!物品.parse(行.text(0, "属性"))) {
      结果.拒绝码 = 读取失败;
    } else if (core::text_to_int32(行.text(0, "gid")) == gid) {
      结果.拒绝码 = 自己的;
    } else if (背包满) {
      结果.拒绝码 = 背包不足;
    }
    if (结果.拒绝码 != 无声) return 结果;
    // Sold only while still on sale and unpaid; the price is read again under the row's
    // lock, so a price changed meanwhile refuses rather than sells at the old one.
    if (库.run(core::GameSql::update_market_offer_sold, {k集市已售, 价格, 键, k集市在售}).affected_rows != 1) {
      return 结果;
    }
    const core::DbResult 再 = 库.run(core::GameSql::select_market_offer, {键});
    if (core::text_to_int32(再.text(0, "价格")) != 价格) return 结果;
    交易物 收到;
    收到.物品.push_back(物品);
    // Only the buyer receives something here; for the seller the transaction leaves just the row
    // marked as sold.
    结果.收到.emplace_back(gid, std::move(收到));
    结果.结果 = 交易结果::结局::成交;
    return 结果;
  };
  请求.完成 = [连接, gid, 分类, 页模式](const 交易结果& 结果) {
    if (结果.结果 != 交易结果::结局::成交) {
      if (const char* 提示 = 拒绝提示(结果.拒绝码)) 文本提示(连接, 提示);
      return;
    }
    发送缓冲 缓冲;
    // 落格 holds the slots the item landed in, so only those are sent again rather than the whole
    // bag.
    for (const auto& [格, 物品] : 结果.落格) 快速_道具包_单(缓冲, 格, 物品);
    更新角色面板包_整数型(缓冲, gid, "001B03", 取角色(gid).integer("游戏币"));
    取组合提示(缓冲, "购买成功!");
    服务_Send_快速(连接, 缓冲);
    搜寻(连接, 分类, 页模式);
  };
  交易(std::move(请求));
}

}  // namespace economy
