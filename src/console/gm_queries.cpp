#include "console/gm_queries.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "character/document.h"
#include "console/gm_request.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "session/login_guard.h"
#include "net/packet_reader.h"
#include "net/send.h"
#include "net/tips.h"

namespace console {
namespace {

constexpr std::string_view k在线线路 = "1线";
constexpr std::string_view k不在线 = "玩家不在线";
// A query whose database did not answer: the sender must not read it as "nobody".
constexpr std::string_view k查询失败 = "#Y查询失败,请稍后再试";

// The pattern that matches the names holding the text: % and _ in the text stand for
// themselves, escaped with ! as the statement declares.
std::string 包含模式(std::string_view 文本) {
  std::string 模式 = "%";
  for (const char c : 文本) {
    if (c == '%' || c == '_' || c == '!') 模式 += '!';
    模式 += c;
  }
  模式 += '%';
  return 模式;
}

// The entry of a character in the game, from its session and its cached document.
字节集 在线条目(std::int32_t 角色ID, net::ConnectionId 目标) {
  账号记录 账号;
  客户表().取账号(目标, 账号);
  const 角色文档 文档 = 取角色(角色ID);
  return FA07条目(k在线线路, 账号.账号, 文档.text("名字"), 角色ID, 文档.integer("等级"), 文档.integer("门派"),
                net::source_address(目标));
}

// D07A and D07C: the characters of the ID index that pass the filter.
template <class 过滤>
void 回复在线名单(net::ConnectionId 连接, 过滤 取) {
  GM名单 名单(0xFA07, true);
  for (const auto& [角色ID, 目标] : 客户表().取ID表()) {
    if (目标 == 0 || !取(目标)) continue;
    if (!名单.加入(在线条目(角色ID, 目标))) break;
  }
  服务_Send(连接, 名单.取封包());
}

}  // namespace

void GM_查询在线(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("GM_查询在线");
  GM审计(连接, 0xD07A, "GM_查询在线", {});
  回复在线名单(连接, [](net::ConnectionId) { return true; });
}

void GM_地图查询(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("GM_地图查询");
  GM审计(连接, 0xD07C, "GM_地图查询", {});
  坐标记录 自己;
  状态记录 状态;
  客户表().取坐标_ID_状态(连接, 自己, 状态);
  回复在线名单(连接, [地图 = 自己.地图](net::ConnectionId 目标) { return 客户表().取坐标(目标).地图 == 地图; });
}

void GM_名字查询(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("GM_名字查询");
  const std::string 文本 = 读取.读文本();
  GM审计(连接, 0x1A06, "GM_名字查询", {文本});
  if (文本.empty()) {
    服务_Send(连接, GM名单(0xFA07, true).取封包());
    return;
  }
  // The search reads every name: it runs on a worker, and only the lookups of the
  // sessions come back to the logic executor.
  struct 查询 {
    std::string 模式;
    core::DbResult 角色们;
    std::vector<std::string> 账号们;  // per row of 角色们
  };
  auto 状态 = std::make_shared<查询>();
  状态->模式 = 包含模式(文本);
  net::读库后回复(
      连接,
      [状态] {
        状态->角色们 = 游戏库连接池().run(core::GameSql::select_characters_by_name_pattern, {状态->模式});
        if (!状态->角色们.ok) return;
        core::DbLease 账号库 = 账号库连接池().acquire();
        std::map<std::string, std::string> 账号表;  // sid -> account, one query per account
        for (std::size_t 行 = 0; 行 < 状态->角色们.rows.size(); ++行) {
          const std::string sid = 状态->角色们.text(行, "sid");
          auto 项 = 账号表.find(sid);
          if (项 == 账号表.end()) {
            const core::DbResult 账号 = 账号库.run(core::AccountSql::select_account_by_sid, {sid});
            项 = 账号表.emplace(sid, 账号.text(0, std::size_t{0})).first;
          }
          状态->账号们.push_back(项->second);
        }
      },
      [连接, 状态] {
        const core::DbResult& 角色们 = 状态->角色们;
        if (!角色们.ok) {
          文本提示(连接, k查询失败);
          return;
        }
        GM名单 名单(0xFA07, true);
        for (std::size_t 行 = 0; 行 < 角色们.rows.size(); ++行) {
          const std::int32_t 角色ID = core::text_to_int32(角色们.text(行, "id"));
          const 角色文档 文档 = 角色文档::from_text(角色们.text(行, "角色"));
          const net::ConnectionId 目标 = 客户表().ID取客户(角色ID);
          const bool 在线 = 目标 != 0;
          字节集 条目 = FA07条目(在线 ? k在线线路 : "", 状态->账号们[行], 文档.text("名字"), 角色ID, 文档.integer("等级"),
                                文档.integer("门派"), 在线 ? net::source_address(目标) : std::string(k不在线));
          if (!名单.加入(条目)) break;
        }
        服务_Send(连接, 名单.取封包());
      });
}

void GM_账号查询(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("GM_账号查询");
  const std::string 账号 = 读取.读文本();
  读取.读文本();  // not used
  GM审计(连接, 0xD036, "GM_账号查询", {账号});
  struct 查询 {
    std::string 账号;
    bool ok = false;
    core::DbResult 角色们;
  };
  auto 状态 = std::make_shared<查询>();
  状态->账号 = 账号;
  net::读库后回复(
      连接,
      [状态] {
        const core::DbResult 账号行 = 账号库连接池().run(core::AccountSql::select_sid_by_account, {状态->账号});
        if (!账号行.ok) return;
        // An unknown account has no characters; its empty sid must not list the
        // characters stored without one.
        if (!账号行.has_row()) {
          状态->ok = true;
          return;
        }
        状态->角色们 =
            游戏库连接池().run(core::GameSql::select_character_names_of_sid, {账号行.text(0, std::size_t{0})});
        状态->ok = 状态->角色们.ok;
      },
      [连接, 状态] {
        if (!状态->ok) {
          文本提示(连接, k查询失败);
          return;
        }
        const core::DbResult& 角色们 = 状态->角色们;
        GM名单 名单(0xFA2B, false);
        for (std::size_t 行 = 0; 行 < 角色们.rows.size(); ++行) {
          const std::int32_t 角色ID = core::text_to_int32(角色们.text(行, "id"));
          const net::ConnectionId 目标 = 客户表().ID取客户(角色ID);
          封包写入类 条目;
          条目.写文本(状态->账号);
          if (目标 == 0) {
            条目.写文本(角色们.text(行, "name"));
            条目.写文本(k不在线);
          } else {
            条目.写文本(取角色(角色ID).text("名字"));
            条目.写文本(net::source_address(目标));
          }
          if (!名单.加入(条目.取字节集())) break;
        }
        服务_Send(连接, 名单.取封包());
      });
}

}  // namespace console
