#include "economy/welfare/recharge_claim.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "character/document.h"
#include "character/grants.h"
#include "character/panel_packet.h"
#include "core/db_statements.h"
#include "core/json_table.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "economy/trade_step.h"
#include "economy/welfare/recharge.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"
#include "world/dialog_packets.h"

namespace economy {
namespace {

#define GAME_RECHARGE_NAME(t) #t,
constexpr std::array k充值表 = {GAME_RECHARGE_TABLES(GAME_RECHARGE_NAME)};
#undef GAME_RECHARGE_NAME
constexpr std::size_t k其余表 = k充值表.size() - 1;  // yuanbao

constexpr std::int32_t k无充值 = 1;
constexpr const char* k来源 = "领取充值奖励";

// A table's three statements, from its select (db_statements.h keeps them together).
core::AccountSql 充值语句(std::size_t 表序, int 第几) {
  return static_cast<core::AccountSql>(static_cast<int>(core::AccountSql::select_recharge_A1) +
                                       static_cast<int>(表序) * 3 + 第几);
}
core::AccountSql 查行(std::size_t 表序) { return 充值语句(表序, 0); }
core::AccountSql 查状态(std::size_t 表序) { return 充值语句(表序, 1); }
core::AccountSql 领行(std::size_t 表序) { return 充值语句(表序, 2); }

std::size_t 表序之(std::string_view 名) {
  for (std::size_t i = 0; i < k充值表.size(); ++i) {
    if (名 == k充值表[i]) return i;
  }
  return k其余表;
}

std::string 记录键(std::size_t 表序, std::string_view 行ID) { return std::string(k充值表[表序]) + ":" + std::string(行ID); }

// The records a claim confirms in its transaction, with their amounts. They are confirmed
// only after every record of the claim is inserted: the confirmation locks a range of
// 交易记录's index, where an insert on the other connection would then wait on it.
using 待确认 = std::vector<std::pair<std::string, std::int64_t>>;

// Unconfirmed records of this character, from an earlier claim that stopped between the
// databases: a row claimed is paid now and its record confirmed with this claim; a row
// still open loses its record (and is claimed again below). A row the account database
// does not answer for stays as it is.
void 结清旧记录(core::DbLease& 库, std::int32_t 角色ID, 待确认& 确认) {
  const core::DbResult 记录 = 库.run(core::GameSql::select_open_recharge_claims);
  for (std::size_t 序 = 0; 记录.ok && 序 < 记录.rows.size(); ++序) {
    const core::JsonTable 收到 = core::JsonTable::from_text(记录.text(序, 1));
    if (收到.integer("角色ID") != 角色ID) continue;
    const std::string 键 = 记录.text(序, 0);
    const std::size_t 冒号 = 键.find(':');
    if (冒号 == std::string::npos) continue;
    const std::size_t 表序 = 表序之(std::string_view(键).substr(0, 冒号));
    const core::DbResult 状态 = 账号库连接池().run(查状态(表序), {core::text_to_int32(键.substr(冒号 + 1))});
    if (!状态.ok) continue;
    if (状态.has_row() && 状态.text(0, 0) == "1") {
      确认.emplace_back(键, 收到.integer64("rmb"));
    } else {
      // Outside the transaction: the claim below records the row again on a connection
      // of its own, which a delete still open here would hold waiting on its lock.
      游戏库连接池().run(core::GameSql::delete_trade_record, {键, 0});
    }
  }
}

// On a worker, inside the trade's transaction.
交易结果 领取事务(core::DbLease& 库, std::int32_t 角色ID, const std::string& 账号, std::size_t 表序,
                 std::int64_t 积分比例, std::int64_t 抽奖比例) {
  交易结果 结果;
  结果.拒绝码 = k无充值;
  待确认 确认;
  结清旧记录(库, 角色ID, 确认);
  const core::DbResult 行 = 账号库连接池().run(查行(表序), {账号});
  for (std::size_t 序 = 0; 行.ok && 序 < 行.rows.size(); ++序) {
    if (core::text_to_int32(行.text(序, 2)) != 0) continue;
    const std::string 行ID = 行.text(序, 0);
    const std::int32_t 数额 = core::text_to_int32(行.text(序, 1));
    const std::string 键 = 记录键(表序, 行ID);
    core::JsonTable 收据;
    收据.set_int("角色ID", 角色ID);
    收据.set_int("rmb", 数额);
    // The record is in the database before the row is claimed; a record already there
    // belongs to another claim of the row.
    if (游戏库连接池().run(core::GameSql::insert_trade_record, {键, 0, 收据.dump(), 0}).affected_rows != 1) continue;
    const core::DbResult 领 = 账号库连接池().run(领行(表序), {core::text_to_int32(行ID)});
    if (领.ok && 领.affected_rows == 1) {
      确认.emplace_back(键, 数额);
    } else if (领.ok) {
      游戏库连接池().run(core::GameSql::delete_trade_record, {键, 0});
    }
    // A claim whose answer was lost keeps its record for the next claim to settle.
  }
  std::int64_t 和 = 0;
  for (const auto& [键, 数额] : 确认) {
    const core::DbResult 确 = 库.run(core::GameSql::confirm_recharge_claim, {键});
    // The confirmations before it may have gone back with the one that failed: the claim
    // pays nothing, and every record waits unconfirmed for the next claim to settle.
    if (!确.ok) return 交易结果{};
    if (确.affected_rows == 1) 和 += 数额;
  }
  if (和 <= 0) return 结果;
  // Refused from here on, it was the database, not the rows: no "no recharge" dialog.
  结果.拒绝码 = 0;
  交易物 收到;
  收到.货币.emplace_back("累计", 和);
  收到.货币.emplace_back("积分", 和 * 积分比例);
  收到.货币.emplace_back("抽奖", 和 * 抽奖比例);
  结果.收到.emplace_back(角色ID, std::move(收到));
  结果.结果 = 交易结果::结局::成交;
  return 结果;
}

void 充值对话(net::ConnectionId 连接, std::string_view 文本) {
  组合npc对话框(连接, k充值管家NPC, k充值管家, k充值管家头像, 文本);
}

// What 获得积分 and 获得抽奖 tell the player, for amounts the trade has already stored.
void 告知所得(net::ConnectionId 连接, std::int32_t 角色ID, std::int64_t 积分, std::int64_t 抽奖) {
  const 角色文档 文档 = 取角色(角色ID);
  输出积分日志(文档.text("名字") + "：获得积分" + std::to_string(积分) + "|积分来源：(" + k来源 + ")");
  发送缓冲 缓冲;
  取组合提示(缓冲, "你获得了#R" + std::to_string(积分) + "积分");
  快速_角色面板(缓冲, 文档, 0);
  取组合提示(缓冲, "你获得了#R" + std::to_string(抽奖) + "抽奖次数");
  更新角色面板包_整数型(缓冲, 角色ID, "036403", 文档.integer("抽奖"));
  服务_Send_快速(连接, 缓冲);
}

}  // namespace

std::string 充值表名(std::string_view 代理) { return k充值表[表序之(代理)]; }

void 领取充值奖励(net::ConnectionId 连接) {
  TRACE_ROUTINE("领取充值奖励");
  账号记录 账号;
  const std::int32_t 角色ID = 客户表().取账号(连接, 账号);
  if (角色ID == 0) return 充值对话(连接, "#R查询失败！#n请稍后再试,#R原因1001#n。[离开]");
  const std::size_t 表序 = 表序之(客户表().取代理(连接));
  // The boxes are read once, as the claim starts; the operator may change them any time.
  const std::int64_t 积分比例 = 充值折算(1, "编辑框22");
  const std::int64_t 抽奖比例 = 充值折算(1, "编辑框30");
  交易请求 请求;
  请求.连接 = 连接;
  请求.角色ID = 角色ID;
  请求.事务 = [角色ID, 名 = 账号.账号, 表序, 积分比例, 抽奖比例](core::DbLease& 库) {
    return 领取事务(库, 角色ID, 名, 表序, 积分比例, 抽奖比例);
  };
  请求.完成 = [连接, 角色ID](const 交易结果& 结果) {
    if (结果.结果 == 交易结果::结局::拒绝 && 结果.拒绝码 == k无充值) {
      return 充值对话(连接, "未查询到你有#R充值记录#n，请#R充值#n后再来找我#R领取#n吧。[离开]");
    }
    if (结果.结果 != 交易结果::结局::成交 || 结果.收到.empty()) return;
    std::int64_t 积分 = 0, 抽奖 = 0;
    for (const auto& [字段, 数额] : 结果.收到.front().second.货币) {
      if (字段 == "积分") 积分 = 数额;
      if (字段 == "抽奖") 抽奖 = 数额;
    }
    告知所得(连接, 角色ID, 积分, 抽奖);
  };
  交易(std::move(请求));
}

}  // namespace economy
