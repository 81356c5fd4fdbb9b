#include "economy/market/listing.h"

#include <algorithm>
#include <memory>
#include <string>

#include "character/bag_store.h"
#include "character/document.h"
#include "core/config.h"
#include "core/db_pool.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "economy/market/market_table.h"
#include "economy/market/stall.h"
#include "economy/trade_step.h"
#include "items/item_packet.h"
#include "items/transformation_cards.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"

namespace economy {
namespace {

constexpr std::int32_t k最低价 = 10'000;
constexpr std::int32_t k最高价 = 2'000'000'000;
constexpr std::int32_t k最多在售 = 16;
constexpr std::int32_t k展示秒数 = 7200;
constexpr std::int32_t k绑定不可上架 = 2;

// Refusals the transaction finds, checked again there against the rows as they stand.
constexpr std::int32_t k总价超限 = 1;
constexpr std::int32_t k摊位已满 = 2;

// Only what the bag and the card bag hold can be listed: never worn equipment, the
// warehouse or soul items.
bool 可上架格(std::int32_t 格) { return (格 >= 41 && 格 <= 165) || (格 >= 2002 && 格 <= 2502); }

// The fee: a tenth of the price, held within 10..3000.
std::int32_t 摆摊费(std::int32_t 价格) { return std::clamp(价格 / 10, 10, 3000); }

bool 是超级卡名(std::string_view 名字) { return 名字.starts_with("超") && 名字.ends_with("卡"); }

struct 上架请求 {
  std::int32_t 格 = 0;
  std::int32_t 价格 = 0;
  std::int32_t 种类 = 0;
  std::int32_t 数量 = 0;
  std::int32_t 费 = 0;
  std::int64_t 总价 = 0;
  std::int32_t 在售数 = 0;
};

// The checks of the executor, in the order the player meets them; true when the listing
// may go on (a refusal has sent its tip, or nothing).
bool 可以上架(net::ConnectionId 连接, std::int32_t gid, const 上架请求& 求, const 物品文档& 物品) {
  if (求.总价 + 求.价格 > k摊位总价上限) {
    文本提示(连接, "摊位总价不能大于20亿");
    return false;
  }
  if (取角色(gid).integer64("游戏币") < 求.费) {
    文本提示(连接, "你的金币不够支付摆摊费用的!");
    return false;
  }
  if (求.种类 != 1) return false;
  const core::JsonTable 基础 = 物品.object("0");
  if (基础.text("1").empty() || 基础.integer("270") == k绑定不可上架 || 基础.integer("203") < 1) return false;
  return 求.在售数 < k最多在售;
}

void 上架(net::ConnectionId 连接, std::int32_t gid, const 上架请求& 求) {
  背包类 袋;
  if (!袋.打开背包(gid)) return;
  const 物品文档 物品 = 袋.取物品(求.格);
  if (!可以上架(连接, gid, 求, 物品)) return;

  const std::string 名字 = 物品.text("//0.1");
  const bool 像装备 = 物品.integer("//0.202") != 0 || 物品.integer("//0.248") != 0;
  bool 低级首饰 = false;
  const std::string 分类 = 集市分类(物品, 低级首饰);
  const bool 超级卡 = 像装备 && 是超级卡名(名字);
  const bool 展示 = 像装备 && !超级卡 && !低级首饰;
  物品文档 单件 = 物品;
  单件.set_int("//0.203", 1);
  const std::int32_t 公式 = 展示 ? 取时间戳() + k展示秒数 : 0;

  交易请求 请求;
  请求.连接 = 连接;
  请求.角色ID = gid;
  请求.给出.货币 = {{"游戏币", 求.费}};
  请求.给出.格数量 = {{求.格, 1}};
  // The copy above is what gets listed: the take must find that very item in the slot.
  请求.格原物 = {{求.格, 物品}};
  请求.事务 = [gid, 求, 分类, 单件, 公式](core::DbLease& 库) {
    交易结果 结果;
    if (取当前摊位总价(库, gid, false) + 求.价格 > k摊位总价上限) {
      结果.拒绝码 = k总价超限;
      return 结果;
    }
    if (摆摊取摊位数(库, gid, 1) >= k最多在售) {
      结果.拒绝码 = k摊位已满;
      return 结果;
    }
    if (!摆摊加入物品(库, 分类, 单件, gid, k集市在售, 求.价格, 公式).empty()) 结果.结果 = 交易结果::结局::成交;
    return 结果;
  };
  请求.完成 = [连接, gid, 格 = 求.格, 超级卡, 像装备](const 交易结果& 结果) {
    if (结果.结果 != 交易结果::结局::成交) {
      if (结果.拒绝码 == k总价超限) 文本提示(连接, "摊位总价不能大于20亿");
      return;
    }
    if (超级卡) {
      初始化变身卡包(连接);
      初始化背包(连接, gid);
    }
    发送缓冲 缓冲;
    更新角色面板包_整数型(缓冲, gid, "001B03", 取角色(gid).integer("游戏币"));
    背包类 袋;
    袋.打开背包(gid);
    const 物品文档 余下 = 袋.取物品(格);
    if (!余下.empty()) {
      快速_道具包_单(缓冲, 格, 余下);
    } else if (像装备 && 格 > 2000) {
      快速_置空卡包_单(缓冲, 格);
    } else {
      快速_置空背包_单(缓冲, 格);
    }
    取组合提示(缓冲, "集市上架成功!");
    服务_Send_快速(连接, 缓冲);
    初始化集市(连接);
  };
  交易(std::move(请求));
}

}  // namespace

void 集市_上架商品(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("集市_上架商品");
  if (交易开关.load() == 0) {
    文本提示(连接, "GM没有开启集市!!");
    return;
  }
  上架请求 求;
  求.格 = 读取.读整数();
  求.价格 = 读取.读整数();
  求.种类 = 读取.读整数();
  求.数量 = 读取.读短整数();
  if (求.价格 < k最低价 || 求.价格 > k最高价) {
    文本提示(连接, "价格只能10000-2000000000!");
    return;
  }
  if (求.数量 != 1) {
    文本提示(连接, "不可叠加上架!");
    return;
  }
  const std::int32_t gid = 客户表().取ID(连接);
  if (gid == 0 || !可上架格(求.格)) return;
  求.费 = 摆摊费(求.价格);
  // The stall's total and count, read before the checks that follow them; the trade's
  // transaction checks both again against the rows as they stand then.
  auto 读得 = std::make_shared<上架请求>(求);
  net::读库后回复(
      连接,
      [gid, 读得] {
        core::DbLease 库 = 游戏库连接池().acquire();
        读得->总价 = 取当前摊位总价(库, gid, false);
        读得->在售数 = 摆摊取摊位数(库, gid, 1);
      },
      [连接, gid, 读得] { 上架(连接, gid, *读得); }, {core::WorkKind::market});
}

}  // namespace economy
