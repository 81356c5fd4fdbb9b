#include "console/gm_queries.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "character/document.h"
#include "console/gm_request.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/executor.h"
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

// The entry of a character in the game, from its session and its held document, read in
// place: a list of everyone online copies no document.
字节集 在线条目(std::int32_t 角色ID, net::ConnectionId 目标) {
  账号记录 账号;
  客户表().取账号(目标, 账号);
  const std::shared_ptr<const 角色文档> 文档 = 看角色(角色ID);
  return FA07条目(k在线线路, 账号.账号, 文档->text("名字"), 角色ID, 文档->integer("等级"), 文档->integer("门派"),
                net::source_address(目标));
}

// One list query at a time per GM session: one that comes while the session's last is
// still being built (its groups on the logic executor, or its statements on a worker, the
// session held) is dropped without a reply. A burst of them otherwise had the executor
// build a whole list for each, every other player's request waiting behind them. A query
// sent once the answer has arrived must find the mark gone, however fast it follows: the
// mark is let go by a logic task posted with the reply (名单放开), which runs before any
// packet that comes after the reply and after those that waited behind it. Letting it go
// with the last owner instead left it standing for a moment after the task that sent the
// reply, long enough for the network thread to run the next query and drop it.
class 名单占用 {
 public:
  名单占用(net::ConnectionId 连接, std::uint64_t 号) : 连接_(连接), 号_(号) {}
  名单占用(const 名单占用&) = delete;
  名单占用& operator=(const 名单占用&) = delete;
  // A query that ends without a reply (the executor stopping) lets it go here.
  ~名单占用() {
    if (core::may_touch_logic_state()) 放开();
  }
  void 放开();

 private:
  net::ConnectionId 连接_;
  std::uint64_t 号_;
};

struct 名单标记表 {
  std::unordered_map<net::ConnectionId, std::uint64_t> 占用;
  std::uint64_t 下一号 = 0;
};

名单标记表& 名单表() {
  static auto* 表 = new 名单标记表;
  return *表;
}

void 名单占用::放开() {
  auto& 表 = 名单表().占用;
  if (const auto 项 = 表.find(连接_); 项 != 表.end() && 项->second == 号_) 表.erase(项);
}

// With the reply: the mark goes in the next logic task (see 名单占用).
void 名单放开(std::shared_ptr<名单占用> 占用) {
  if (!core::post_logic([占用] { 占用->放开(); })) 占用->放开();
}

// The session's mark for a new query; null while its last one runs.
std::shared_ptr<名单占用> 占用名单(net::ConnectionId 连接) {
  名单标记表& 表 = 名单表();
  const std::uint64_t 号 = ++表.下一号;
  if (!表.占用.try_emplace(连接, 号).second) return nullptr;
  return std::make_shared<名单占用>(连接, 号);
}

// As the daily reset: the packets that arrive while a list of 2000 is built wait for one
// group at most.
constexpr std::size_t k名单每批人数 = 256;

struct 在线名单进度 {
  net::ConnectionId 连接 = 0;
  std::optional<std::int32_t> 地图;  // D07C: only the characters standing on it
  std::vector<std::pair<std::int32_t, net::ConnectionId>> 在线;  // the ID index when asked
  std::size_t 下一位 = 0;
  GM名单 名单{0xFA07, true};
  std::shared_ptr<名单占用> 占用;
};

// One group of the list, then the next as a task of its own; the reply when the list is
// whole or full. A character that left meanwhile is not listed.
void 续建在线名单(const std::shared_ptr<在线名单进度>& 进度) {
  const std::size_t 止 = std::min(进度->下一位 + k名单每批人数, 进度->在线.size());
  bool 已满 = false;
  for (std::size_t i = 进度->下一位; i < 止 && !已满; ++i) {
    const auto [角色ID, 目标] = 进度->在线[i];
    if (客户表().取ID(目标) != 角色ID) continue;
    if (进度->地图 && 客户表().取坐标(目标).地图 != *进度->地图) continue;
    已满 = !进度->名单.加入(在线条目(角色ID, 目标));
  }
  进度->下一位 = 止;
  if (!已满 && 止 < 进度->在线.size() && core::post_logic([进度] { 续建在线名单(进度); })) return;
  名单放开(std::move(进度->占用));
  服务_Send(进度->连接, 进度->名单.取封包());
}

// D07A and D07C: the characters of the ID index (on the map, when given).
void 回复在线名单(net::ConnectionId 连接, std::optional<std::int32_t> 地图) {
  std::shared_ptr<名单占用> 占用 = 占用名单(连接);
  if (!占用) return;
  auto 进度 = std::make_shared<在线名单进度>();
  进度->连接 = 连接;
  进度->地图 = 地图;
  进度->占用 = std::move(占用);
  const 客户类::ID表类& 表 = 客户表().ID表();
  进度->在线.reserve(表.size());
  for (const auto& [角色ID, 目标] : 表) {
    if (目标 != 0) 进度->在线.emplace_back(角色ID, 目标);
  }
  续建在线名单(进度);
}

// The smallest FA07 entry, 21 bytes: an offline character's empty line and account, a name
// of one letter, an id of one digit, level, school, the empty mac and "玩家不在线" (an
// online one's "1线" and shortest address take as much). The search never reads more
// rows than a reply of such entries could carry.
constexpr std::size_t k最小条目字节 = 1 + 1 + 2 + 2 + 2 + 1 + 1 + 11;
constexpr std::int32_t k名字查询上限 = (65535 - 7) / k最小条目字节;

}  // namespace

void GM_查询在线(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("GM_查询在线");
  GM审计(连接, 0xD07A, "GM_查询在线", {});
  回复在线名单(连接, std::nullopt);
}

void GM_地图查询(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("GM_地图查询");
  GM审计(连接, 0xD07C, "GM_地图查询", {});
  坐标记录 自己;
  状态记录 状态;
  客户表().取坐标_ID_状态(连接, 自己, 状态);
  回复在线名单(连接, 自己.地图);
}

void GM_名字查询(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("GM_名字查询");
  const std::string 文本 = 读取.读文本();
  GM审计(连接, 0x1A06, "GM_名字查询", {文本});
  if (文本.empty()) {
    服务_Send(连接, GM名单(0xFA07, true).取封包());
    return;
  }
  std::shared_ptr<名单占用> 占用 = 占用名单(连接);
  if (!占用) return;
  // The search reads every name: it runs on a worker, takes of each character only the
  // fields the entry shows, and only the lookups of the sessions come back to the logic
  // executor.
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
        状态->角色们 = 游戏库连接池().run(core::GameSql::select_characters_by_name_pattern,
                                         {状态->模式, k名字查询上限});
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
      [连接, 状态, 占用 = std::move(占用)] {
        名单放开(占用);
        const core::DbResult& 角色们 = 状态->角色们;
        if (!角色们.ok) {
          文本提示(连接, k查询失败);
          return;
        }
        GM名单 名单(0xFA07, true);
        for (std::size_t 行 = 0; 行 < 角色们.rows.size(); ++行) {
          const std::int32_t 角色ID = core::text_to_int32(角色们.text(行, "id"));
          const net::ConnectionId 目标 = 客户表().ID取客户(角色ID);
          const bool 在线 = 目标 != 0;
          字节集 条目 = FA07条目(在线 ? k在线线路 : "", 状态->账号们[行], 角色们.text(行, "名字"), 角色ID,
                                core::text_to_int32(角色们.text(行, "等级")),
                                core::text_to_int32(角色们.text(行, "门派")),
                                在线 ? net::source_address(目标) : std::string(k不在线));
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
  std::shared_ptr<名单占用> 占用 = 占用名单(连接);
  if (!占用) return;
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
      [连接, 状态, 占用 = std::move(占用)] {
        名单放开(占用);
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
