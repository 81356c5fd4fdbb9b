#include "life/login.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "character/document.h"
#include "core/config.h"
#include "core/db_pool.h"
#include "core/json_table.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/field_code.h"
#include "session/held_work.h"
#include "session/index_tables.h"
#include "session/login_guard.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/send.h"

std::atomic<bool> 维护开关{false};

namespace {

// One field of a role-list entry. Fields without a key carry 0 or the empty text; the
// client expects all seventeen, in this order.
struct 角色项字段 {
  std::string_view 代码;  // field id and value type
  std::string_view 键;    // key of the character document; "id" is the row's id
};

constexpr 角色项字段 kRoleEntry[] = {
    {"010703", {}},   {"01B303", {}},     {"01AC04", {}},   {"005603", "头像"}, {"01AD03", {}}, {"01B504", {}},
    {"01AE03", {}},   {"001F03", "等级"}, {"002C03", "门派"}, {"002803", "头像"}, {"01B003", {}}, {"000104", "名字"},
    {"013104", "id"}, {"01B603", {}},     {"01B203", {}},   {"01AF03", {}},     {"01B403", {}},
};

void 写角色项(封包写入类& 写入, const std::string& 行ID, const 角色文档& 文档) {
  写入.写短整数(static_cast<std::int32_t>(std::size(kRoleEntry)), true);
  for (const 角色项字段& 字段 : kRoleEntry) {
    if (字段.代码.ends_with("04")) {
      写入.写十六进制(字段.代码);
      写入.写文本(字段.键 == "id" ? 行ID : 文档.text(字段.键));
    } else {
      写类型字段码(写入, 字段.代码, 字段.键.empty() ? 0 : 文档.integer(字段.键));
    }
  }
  写入.写整数(1, true);
  写入.写字节(0);
}

// A login refused for its entry (none, spent, unreadable, from the wrong address, too
// old) ends the connection after the notice, so each guess costs a new connection, and
// counts against the address it came from. A login held back by its address's block is
// refused without counting again: the block runs its minute from its start.
// The refusal is counted before the notice leaves: once the client sees the close, the
// count (and a block it starts) is already in place.
void 拒绝登录(net::ConnectionId 连接, std::string_view 文本, std::string_view 计数地址 = {}) {
  net::count_refused_login(计数地址);
  登陆提示(连接, 文本);
  服务_断开(连接);
}

}  // namespace

std::string 令牌取SID(std::string_view 令牌) {
  // One pass from the left, as the login front end builds the token: a "110001" that
  // only appears once an earlier one is taken out stays.
  constexpr std::string_view 标记 = "110001";
  std::string 余下;
  for (std::size_t i = 0; i < 令牌.size();) {
    if (令牌.substr(i, 标记.size()) == 标记) {
      i += 标记.size();
    } else {
      余下 += 令牌[i++];
    }
  }
  return std::to_string(十六进制到整数(余下));
}

void 登陆提示(net::ConnectionId 连接, std::string_view 文本) {
  TRACE_ROUTINE("登陆提示");
  封包写入类 写入;
  写入.写短整数(0xB054, true);
  写入.写整数(0, true);
  写入.写文本(std::string(文本) + " ");
  服务_Send(连接, 写入.取封包());
}

void 顶号提示(net::ConnectionId 连接) {
  TRACE_ROUTINE("顶号提示");
  封包写入类 写入;
  写入.写短整数(0xB054, true);
  写入.写整数(0, true);
  写入.写文本("该账号在别的设备登陆你已被迫下线");
  服务_Send(连接, 写入.取封包());
}

namespace {

// A login between its steps: the entry read from the cache, then spent, with the role
// list read beside it.
struct 登录请求 {
  std::string sid;
  std::string 地址;
  std::optional<std::string> 值;
  bool 已删 = false;
  core::DbResult 角色源;
};
using 登录请求指针 = std::shared_ptr<登录请求>;

std::string 令牌键(const 登录请求& 登录) { return 登录.sid + "账号"; }

// One account, one live session. An older session of the account is told, then logged
// out as its hangup would be, behind its work in flight (a trade's settle, a database
// step): this login takes its slot only after that logout, so the character is never
// played by two sessions at once and its entry finds it saved or still saving. This
// session's own packets (its entry) wait meanwhile. A third login that took the account
// over during the wait is thrown out the same way.
void 登录_上线(net::ConnectionId 连接, 账号记录 账号, std::shared_ptr<const core::DbResult> 角色源) {
  // A client that hung up while it waited: its close follows.
  if (net::session_closed(连接) || 已登录(连接)) return;
  net::ConnectionId 旧连接 = 0;
  if (索引表().取账号在线(账号.账号, 旧连接) && 旧连接 != 连接) {
    顶号提示(旧连接);
    net::保持会话(连接);
    客户表().踢出(旧连接, [连接, 账号 = std::move(账号), 角色源 = std::move(角色源)]() mutable {
      登录_上线(连接, std::move(账号), std::move(角色源));
      net::放开会话(连接);
    });
    return;
  }
  // The client table records the account online on this connection once the slot is
  // taken, so a refused login leaves the entry to whoever holds it.
  if (!客户表().客户上线(连接, 账号)) {
    登陆提示(连接, "服务器爆满,请稍后再试!");
    return;
  }
  发送角色源(连接, *角色源);
}

void 登录_已删令牌(net::ConnectionId 连接, const 登录请求& 登录) {
  if (已登录(连接)) return;
  const 配置表 令牌 = 配置表::from_text(*登录.值);
  // The entry is good for one login: only the request whose delete succeeds goes on,
  // so two connections presenting one token (here or on another server sharing the
  // cache) cannot both get in.
  if (!登录.已删 || net::entry_expired(令牌)) {
    拒绝登录(连接, "连接失败,原因:1001", 登录.地址);
    return;
  }
  账号记录 账号{.sid = 登录.sid, .账号 = 令牌.text("account"), .权限 = 令牌.integer("quanxian"), .代理 = 令牌.text("yaoqingma")};
  if (账号.账号.empty()) {
    拒绝登录(连接, "连接失败,原因:1002", 登录.地址);
    return;
  }
  登录_上线(连接, std::move(账号), std::make_shared<const core::DbResult>(登录.角色源));
}

void 登录_已读令牌(net::ConnectionId 连接, const 登录请求指针& 登录) {
  if (已登录(连接)) return;
  const 配置表 令牌 = 登录->值 ? 配置表::from_text(*登录->值) : 配置表{};
  if (net::login_held_back(登录->地址, 令牌)) {
    拒绝登录(连接, "连接失败,原因:1001");
    return;
  }
  if (!登录->值) {
    拒绝登录(连接, "连接失败,原因:1001", 登录->地址);
    return;
  }
  // An entry bound to another address stays for its owner: presenting it from elsewhere
  // must not use it up.
  if (!net::entry_allows_address(令牌, 登录->地址)) {
    拒绝登录(连接, "连接失败,原因:1001", 登录->地址);
    return;
  }
  net::读库后回复(
      连接,
      [登录] {
        登录->已删 = 文档缓存().remove(令牌键(*登录));
        if (登录->已删) 登录->角色源 = 读角色源(登录->sid);
      },
      [连接, 登录] { 登录_已删令牌(连接, *登录); }, {core::WorkKind::login});
}

}  // namespace

void 角色_二次验证(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("角色_二次验证");
  if (维护开关.load()) {
    登陆提示(连接, "服务器维护中!");
    return;
  }
  // A connection plays one session. A second token on it would be used up for nothing
  // (the slot is taken) and, for the same account, would throw its own session out.
  if (已登录(连接)) return;

  auto 登录 = std::make_shared<登录请求>();
  登录->地址 = net::source_address(连接);
  登录->sid = 令牌取SID(读取.读文本());
  net::读库后回复(
      连接, [登录] { 登录->值 = 文档缓存().get(令牌键(*登录)); }, [连接, 登录] { 登录_已读令牌(连接, 登录); },
      {core::WorkKind::login});
}

core::DbResult 读角色源(const std::string& sid) {
  return 游戏库连接池().run(core::GameSql::select_role_list, {sid});
}

void 发送角色源(net::ConnectionId 连接, const core::DbResult& 结果) {
  TRACE_ROUTINE("发送角色源");
  // A failed query lists no characters: the count never claims entries that are not
  // there.
  const std::size_t 行数 = 结果.ok ? 结果.rows.size() : 0;
  封包写入类 写入;
  写入.写短整数(0xF061, true);
  写入.写短整数(1, true);
  写入.写短整数(static_cast<std::int32_t>(行数), true);
  for (std::size_t 行 = 0; 行 < 行数; ++行) {
    写角色项(写入, 结果.text(行, "id"), 角色文档::from_text(结果.text(行, "角色")));
  }
  写入.写整数(取时间戳(), true);
  写入.写字节(0);
  服务_Send(连接, 写入.取封包());
}

void 返回线路封包(net::ConnectionId 连接) {
  TRACE_ROUTINE("返回线路封包");
  // Read at every request, so a line added in the configuration shows at once.
  const core::TableSnapshot 配置 = core::主配置();
  const std::vector<std::string> 线路 = 配置->member_names("//线路");
  const std::string 服名 = 配置->text("//aaa.name");
  const std::string 地址 = 配置->text("//aaa.host");
  封包写入类 写入;
  写入.写短整数(0xF0DF, true);
  写入.写短整数(static_cast<std::int32_t>(线路.size()), true);
  std::int32_t 序号 = 0;
  for (const std::string& 名 : 线路) {
    写入.写短整数(++序号, true);
    写入.写文本(服名 + 名);
    写入.写文本(地址);
    写入.写短整数(2, true);
  }
  服务_Send(连接, 写入.取封包());
}
