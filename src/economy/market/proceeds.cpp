#include "economy/market/proceeds.h"

#include <utility>

#include "character/document.h"
#include "core/db_statements.h"
#include "economy/market/market_table.h"
#include "economy/trade_step.h"

namespace economy {

void 放回已售(net::ConnectionId 连接, std::int32_t gid, const std::string& 待收, std::int32_t 类型, std::int64_t 数额,
              std::function<void(net::ConnectionId)> 然后) {
  交易请求 请求;
  请求.连接 = 连接;
  请求.角色ID = gid;
  请求.给出.货币 = {{待收, 数额}};
  请求.事务 = [gid, 类型, 数额](core::DbLease& 库) {
    交易结果 结果;
    const std::int32_t 价 = static_cast<std::int32_t>(数额);
    const std::string 键 = 摆摊加入物品(库, "", core::JsonTable(), gid, 类型, 价, 0);
    if (键.empty() || 库.run(core::GameSql::update_market_offer_sold, {类型, 价, 键, 类型}).affected_rows != 1) {
      return 结果;
    }
    结果.结果 = 交易结果::结局::成交;
    return 结果;
  };
  请求.完成 = [连接, gid, 待收, 然后 = std::move(然后)](const 交易结果&) {
    // The take leaves the key at 0: the document keeps no trace of it then.
    角色文档 文档 = 取角色(gid);
    if (文档.has(待收) && 文档.integer64(待收) == 0) {
      文档.remove(待收);
      置角色(文档);
    }
    然后(连接);
  };
  交易(std::move(请求));
}

}  // namespace economy
