#include "economy/treasure/trading.h"

#include <algorithm>
#include <memory>
#include <string>

#include "character/bag_store.h"
#include "character/document.h"
#include "character/panel_packet.h"
#include "character/pet_store.h"
#include "core/db_pool.h"
#include "core/number_helpers.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "economy/market/market_table.h"
#include "economy/market/proceeds.h"
#include "economy/trade_step.h"
#include "economy/treasure/house.h"
#include "items/item_packet.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/panels/bonus.h"
#include "pets/panels/panel.h"
#include "session/client_table.h"
#include "session/held_work.h"

namespace economy {
namespace {

constexpr std::int32_t k珍宝最低价 = 10'000;
constexpr std::int32_t k珍宝最高价 = 20'000'000;
constexpr std::int32_t k宠物限制天数 = 10;
constexpr const char* k珍宝留存提示 = "积分已达上限，存不下的部分留在珍宝阁上";

// The collected proceeds between the collection's trade and its settle (proceeds.h).
constexpr const char* k珍宝待收 = "珍宝待收";

// Refusals a treasure transaction finds, each with its tip; 珍宝无声 refuses without one.
enum 珍宝拒绝 : std::int32_t { 珍宝无声 = 0, 珍宝不存在, 珍宝不可购买, 珍宝读取失败, 珍宝背包不足, 珍宝携带上限, 珍宝售出失败 };

const char* 珍宝拒绝提示(std::int32_t 码) {
  switch (码) {
    case 珍宝不存在: return "该商品不存在";
    case 珍宝不可购买: return "该商品不可购买";
    case 珍宝读取失败: return "读取商品数据失败!";
    case 珍宝背包不足: return "背包不足!";
    case 珍宝携带上限: return "携带上限!";
    default: return nullptr;
  }
}

// Where the player could take an item and a pet now, looked at before the trade; the
// settle places them again and keeps what finds no place for the next resolution.
struct 空处 {
  bool 有格 = false;
  bool 有宠位 = false;
};

空处 看空处(std::int32_t gid) {
  空处 处;
  背包类 袋;
  const std::int32_t 格 = 袋.打开背包(gid) ? 袋.取背包空位() : 0;
  处.有格 = 格 >= 41 && 格 <= 165;
  宠物仓库类 宠;
  处.有宠位 = 宠.打开宠物(gid) && 宠.取空位() != 0;
  return 处;
}

// The refusal for an offer whose kind finds no place; 无声 when it fits.
std::int32_t 无处(std::int32_t 类型, const 空处& 处) {
  if (类型 == k珍宝物品在售 && !处.有格) return 珍宝背包不足;
  if (类型 == k珍宝宠物在售 && !处.有宠位) return 珍宝携带上限;
  return 珍宝无声;
}

// What an offer's row gives: its item, or its pet (as the caller prepared it).
交易物 货物(std::int32_t 类型, const core::JsonTable& 属性) {
  交易物 收到;
  if (类型 == k珍宝宠物在售) {
    收到.宠物.push_back(属性);
  } else {
    收到.物品.push_back(属性);
  }
  return 收到;
}

// The packets of what the settle placed: each bag slot; each pet's panel, bonus (stored
// with the pet, as the battle line-ups read it) and the new-pet effect.
void 落货包(发送缓冲& 缓冲, std::int32_t gid, const 交易结果& 结果) {
  for (const auto& [格, 物品] : 结果.落格) 快速_道具包_单(缓冲, 格, 物品);
  if (结果.落宠.empty()) return;
  宠物仓库类 仓库;
  if (!仓库.打开宠物(gid)) return;
  for (const core::JsonTable& 落 : 结果.落宠) {
    宠物记录 宠 = 仓库.取宠物(落.integer("ID"));
    if (宠.empty()) continue;
    快速_宠物面板(缓冲, 宠, 仓库);
    快速_宠物增益(缓冲, 宠);
    快速_宠物特效(缓冲, 宠.text("原名"), 宠.integer("头像"));
    仓库.置宠物(宠);
  }
  仓库.保存();
}

// The search page the buyer looks at (when it named one), then its own page: the own
// page is read only once the search page is out, so the two never cross.
void 刷新(net::ConnectionId 连接, const std::string& 分类, const std::string& 页文本) {
  珍宝搜寻(连接, 分类, 页文本, [连接] { 珍宝初始化(连接); });
}

// 积分 alone; what does not fit goes back as a sold row.
const 待收去处& 珍宝去处() {
  static const 待收去处 去处{k珍宝待收, {"积分"}, "", k珍宝留存提示, k珍宝物品已售, 珍宝初始化};
  return 去处;
}

void 购买(net::ConnectionId 连接, std::int32_t gid, const std::string& 键, const std::string& 分类,
          const std::string& 页文本, std::int32_t 价格) {
  const 空处 处 = 看空处(gid);
  const std::int32_t 限制 = 外部_增加限制时间(0, k宠物限制天数);
  交易请求 请求;
  请求.连接 = 连接;
  请求.角色ID = gid;
  请求.给出.货币 = {{"积分", 价格}};
  请求.事务 = [gid, 键, 价格, 处, 限制](core::DbLease& 库) {
    交易结果 结果;
    const core::DbResult 行 = 库.run(core::GameSql::select_market_offer, {键});
    const std::int32_t 类型 = core::text_to_int32(行.text(0, "类型"));
    core::JsonTable 属性;
    if (行.row_count() != 1) {
      结果.拒绝码 = 珍宝不存在;
    } else if (类型 != k珍宝物品在售 && 类型 != k珍宝宠物在售) {
      结果.拒绝码 = 珍宝不可购买;
    } else if (!属性.parse(行.text(0, "属性"))) {
      结果.拒绝码 = 珍宝读取失败;
    } else {
      结果.拒绝码 = 无处(类型, 处);
    }
    if (结果.拒绝码 != 珍宝无声) return 结果;
    // Sold only while on sale, unpaid and at the price the buyer saw.
    const std::int32_t 已售 = 类型 == k珍宝物品在售 ? k珍宝物品已售 : k珍宝宠物已售;
    if (库.run(core::GameSql::update_treasure_offer_sold, {已售, 价格, 键, 类型, 价格}).affected_rows != 1) {
      结果.拒绝码 = 珍宝售出失败;
      return 结果;
    }
    if (类型 == k珍宝宠物在售) {
      // A bought pet starts a stranger to its buyer, for ten days.
      属性.set_int("亲密", 0);
      属性.set_int("限制", 限制);
    }
    结果.收到.emplace_back(gid, 货物(类型, 属性));
    结果.结果 = 交易结果::结局::成交;
    return 结果;
  };
  请求.完成 = [连接, gid, 分类, 页文本](const 交易结果& 结果) {
    if (结果.结果 != 交易结果::结局::成交) {
      if (const char* 提示 = 珍宝拒绝提示(结果.拒绝码)) 文本提示(连接, 提示);
      // An offer another buyer took first ends with the own page, as a purchase does.
      if (结果.拒绝码 == 珍宝售出失败) 珍宝初始化(连接);
      return;
    }
    发送缓冲 缓冲;
    落货包(缓冲, gid, 结果);
    快速_角色面板(缓冲, 取角色(gid), 0);
    取组合提示(缓冲, "购买成功!");
    服务_Send_快速(连接, 缓冲);
    刷新(连接, 分类, 页文本);
  };
  交易(std::move(请求));
}

}  // namespace

void 珍宝_商品改价(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("珍宝_商品改价");
  const std::string 键 = 读取.读文本();
  const std::int32_t 价格 = 读取.读整数();
  const std::int32_t gid = 客户表().取ID(连接);
  if (gid == 0) return;
  if (价格 < k珍宝最低价 || 价格 > k珍宝最高价) {
    文本提示(连接, "价格不能小于#R10000#n或者大于#R2000万#n");
    return;
  }
  // 0 changed, 1 the total would pass the cap, 2 nothing changed.
  auto 结果 = std::make_shared<int>(2);
  net::读库后回复(
      连接,
      [gid, 键, 价格, 结果] {
        core::DbLease 库 = 游戏库连接池().acquire();
        // The total still holds the offer's old price, as the seller sees it.
        if (取当前摊位总价(库, gid, true) + 价格 > k摊位总价上限) {
          *结果 = 1;
          return;
        }
        if (库.run(core::GameSql::update_treasure_price, {价格, 键, gid}).affected_rows == 1) {
          *结果 = 0;
          return;
        }
        // The same price again changes no row, yet the offer is the seller's own.
        const core::DbResult 行 = 库.run(core::GameSql::select_market_offer, {键});
        const std::int32_t 类型 = core::text_to_int32(行.text(0, "类型"));
        if (行.row_count() == 1 && core::text_to_int32(行.text(0, "gid")) == gid &&
            (类型 == k珍宝物品在售 || 类型 == k珍宝宠物在售) && core::text_to_int32(行.text(0, "获利")) == 0 &&
            core::text_to_int32(行.text(0, "价格")) == 价格) {
          *结果 = 0;
        }
      },
      [连接, 结果] {
        if (*结果 == 1) 文本提示(连接, "摊位总价不能大于20亿");
        if (*结果 != 0) return;
        文本提示(连接, "改价成功");
        珍宝初始化(连接);
      },
      {core::WorkKind::market});
}

void 珍宝_取下商品(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("珍宝_取下商品");
  const std::string 键 = 读取.读文本();
  const std::int32_t gid = 客户表().取ID(连接);
  if (gid == 0 || 键.empty()) return;
  const 空处 处 = 看空处(gid);
  交易请求 请求;
  请求.连接 = 连接;
  请求.角色ID = gid;
  请求.事务 = [gid, 键, 处](core::DbLease& 库) {
    交易结果 结果;
    const core::DbResult 行 = 库.run(core::GameSql::select_market_offer, {键});
    const std::int32_t 类型 = core::text_to_int32(行.text(0, "类型"));
    core::JsonTable 属性;
    if (行.row_count() != 1 || core::text_to_int32(行.text(0, "gid")) != gid ||
        (类型 != k珍宝物品在售 && 类型 != k珍宝宠物在售) || !属性.parse(行.text(0, "属性"))) {
      return 结果;
    }
    结果.拒绝码 = 无处(类型, 处);
    if (结果.拒绝码 != 珍宝无声) return 结果;
    if (库.run(core::GameSql::delete_market_offer, {键, gid, 类型}).affected_rows != 1) return 结果;
    结果.收到.emplace_back(gid, 货物(类型, 属性));
    结果.结果 = 交易结果::结局::成交;
    return 结果;
  };
  请求.完成 = [连接, gid](const 交易结果& 结果) {
    if (结果.结果 != 交易结果::结局::成交) {
      if (const char* 提示 = 珍宝拒绝提示(结果.拒绝码)) 文本提示(连接, 提示);
      return;
    }
    发送缓冲 缓冲;
    落货包(缓冲, gid, 结果);
    服务_Send_快速(连接, 缓冲);
    珍宝初始化(连接);
  };
  交易(std::move(请求));
}

// The price is read first: a stale one (or an offer sold) ends without a reply, as the
// client asks again from what it shows. The trade then holds the 积分, reads the row
// again and sells it only while it is still on sale at that price.
void 珍宝_购买商品(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("珍宝_购买商品");
  const std::string 键 = 读取.读文本();
  const std::string 分类 = 读取.读文本();
  const std::string 页文本 = 读取.读文本();
  const std::int32_t 价格 = 读取.读整数();
  if (客户表().取ID(连接) == 0 || 价格 <= 0) return;
  auto 现价 = std::make_shared<std::int32_t>(0);
  net::读库后回复(
      连接,
      [键, 现价] {
        const core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_market_offer, {键});
        if (行.row_count() == 1 && core::text_to_int32(行.text(0, "获利")) == 0) {
          *现价 = core::text_to_int32(行.text(0, "价格"));
        }
      },
      [连接, 键, 分类, 页文本, 价格, 现价] {
        const std::int32_t gid = 客户表().取ID(连接);
        if (gid == 0 || 价格 != *现价) return;
        if (取角色(gid).integer64("积分") < 价格) {
          文本提示(连接, "积分不足");
          return;
        }
        购买(连接, gid, 键, 分类, 页文本, 价格);
      },
      {core::WorkKind::market});
}

void 珍宝_取回元宝(net::ConnectionId 连接, [[maybe_unused]] 封包读取类& 读取) {
  TRACE_ROUTINE("珍宝_取回元宝");
  const std::int32_t gid = 客户表().取ID(连接);
  if (gid == 0) return;
  收取已售(连接, gid, 珍宝去处(),
           [](std::int32_t 类型) { return 类型 == k珍宝物品已售 || 类型 == k珍宝宠物已售; });
}

}  // namespace economy
