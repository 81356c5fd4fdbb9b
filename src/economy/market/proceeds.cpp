#include "economy/market/proceeds.h"

#include <algorithm>
#include <utility>

#include "character/document.h"
#include "character/panel_packet.h"
#include "core/db_statements.h"
#include "core/number_helpers.h"
#include "core/text_helpers.h"
#include "economy/market/market_table.h"
#include "economy/trade_step.h"
#include "net/send.h"
#include "net/tips.h"

namespace economy {
namespace {

void 放回已售(net::ConnectionId 连接, std::int32_t gid, const 待收去处& 去处, std::int64_t 数额) {
  交易请求 请求;
  请求.连接 = 连接;
  请求.角色ID = gid;
  请求.给出.货币 = {{去处.待收, 数额}};
  请求.事务 = [gid, 类型 = 去处.已售类型, 数额](core::DbLease& 库) {
    交易结果 结果;
    const std::int32_t 价 = static_cast<std::int32_t>(数额);
    const std::string 键 = 摆摊加入物品(库, "", core::JsonTable(), gid, 类型, 价, 0);
    if (键.empty() || 库.run(core::GameSql::update_market_offer_sold, {类型, 价, 键, 类型}).affected_rows != 1) {
      return 结果;
    }
    结果.结果 = 交易结果::结局::成交;
    return 结果;
  };
  请求.完成 = [连接, gid, 待收 = 去处.待收, 页面 = 去处.页面](const 交易结果&) {
    // The take leaves the key at 0: the document keeps no trace of it then.
    角色文档 文档 = 取角色(gid);
    if (文档.has(待收) && 文档.integer64(待收) == 0) {
      文档.remove(待收);
      置角色(文档);
    }
    页面(连接);
  };
  交易(std::move(请求));
}

}  // namespace

void 收入待收(net::ConnectionId 连接, std::int32_t gid, const 待收去处& 去处) {
  角色文档 文档 = 取角色(gid);
  const std::int64_t 待收 = 文档.integer64(去处.待收);
  if (文档.empty() || 待收 <= 0) return;
  std::int64_t 余 = 待收;
  std::int64_t 后袋 = 0;
  for (std::size_t 序 = 0; 序 < 去处.钱袋.size(); ++序) {
    const std::string& 袋 = 去处.钱袋[序];
    const std::int64_t 入 = std::min(余, std::max<std::int64_t>(0, k余额上限 - 文档.integer64(袋)));
    文档.set_int(袋, 文档.integer64(袋) + 入);
    余 -= 入;
    if (序 > 0) 后袋 += 入;
  }
  if (余 > 0) {
    文档.set_int(去处.待收, 余);
  } else {
    文档.remove(去处.待收);
  }
  // A write the cache refused paid nothing: the proceeds wait for the next collection.
  if (!置角色(文档)) return 去处.页面(连接);
  if (余 > 0) {
    文本提示(连接, 去处.留存提示);
  } else if (后袋 > 0 && !去处.溢出提示.empty()) {
    文本提示(连接, 去处.溢出提示);
  }
  if (余 < 待收) {
    发送缓冲 缓冲;
    快速_角色面板(缓冲, 文档, 0);
    取组合提示(缓冲, "提款成功!");
    服务_Send_快速(连接, 缓冲);
  }
  if (余 > 0) return 放回已售(连接, gid, 去处, 余);
  去处.页面(连接);
}

void 收取已售(net::ConnectionId 连接, std::int32_t gid, const 待收去处& 去处, bool (*已售)(std::int32_t 类型)) {
  const 角色文档 文档 = 取角色(gid);
  // A first bound from the room as the document holds it now, so the rows are not emptied
  // far past what can fit; the settle decides with the room it finds then.
  std::int64_t 袋空 = 0;
  for (const std::string& 袋 : 去处.钱袋) 袋空 += std::max<std::int64_t>(0, k余额上限 - 文档.integer64(袋));
  const std::int64_t 空间 = std::min(袋空, std::max<std::int64_t>(0, k余额上限 - 文档.integer64(去处.待收)));
  交易请求 请求;
  请求.连接 = 连接;
  请求.角色ID = gid;
  请求.事务 = [gid, 空间, 待收 = 去处.待收, 已售](core::DbLease& 库) {
    交易结果 结果;
    const core::DbResult 行 = 库.run(core::GameSql::select_market_offers_of_seller, {gid});
    std::int64_t 已取 = 0;
    for (std::size_t 序 = 0; 行.ok && 序 < 行.rows.size(); ++序) {
      const std::int32_t 类型 = core::text_to_int32(行.text(序, "类型"));
      if (!已售(类型)) continue;
      const std::int64_t 获利 = core::text_to_int32(行.text(序, "获利"));
      // What does not fit stays sold, for a later collection.
      if (已取 + 获利 > 空间) break;
      const core::DbResult 删 = 库.run(core::GameSql::delete_market_offer, {行.text(序, "唯一"), gid, 类型});
      // The rows deleted before it may have gone back with the failed one: nothing of
      // this transaction may commit.
      if (!删.ok) return 交易结果{};
      // A row no longer there is no longer this collection's to pay.
      if (删.affected_rows != 1) continue;
      已取 += 获利;
    }
    if (已取 == 0) return 结果;
    交易物 收到;
    收到.货币.emplace_back(待收, 已取);
    结果.收到.emplace_back(gid, std::move(收到));
    结果.结果 = 交易结果::结局::成交;
    return 结果;
  };
  请求.完成 = [连接, gid, 去处](const 交易结果& 结果) {
    // An outcome not known yet lands at a later resolution; the next collection moves it.
    if (结果.结果 == 交易结果::结局::不明) return;
    收入待收(连接, gid, 去处);
  };
  交易(std::move(请求));
}

}  // namespace economy
