#include "quests/activities/achievements.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "core/db_statements.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "net/hex_bytes.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "quests/confirm_box.h"
#include "session/held_work.h"

namespace {

constexpr std::string_view k提示 = "#cCD0000注意：#B请勿点击成就类否则报错，#Y首杀类可以点击查看";
// No answer handler knows this key: answering the box does nothing.
constexpr std::string_view k键 = "呵呵";
constexpr std::int32_t k秒数 = 30;

struct 首杀范围 {
  std::int32_t 首;
  std::int32_t 末;
};
constexpr 首杀范围 k超级BOSS{6600, 6613};
constexpr 首杀范围 k七杀星君{20063, 20063};
constexpr 首杀范围 k九天君{6413, 6418};
// The nine-天君 board's leading byte: its six bosses.
constexpr std::int32_t k九天君数 = 6;
// A member count is one byte.
constexpr std::size_t k最多成员 = 255;

// The panel's own frame, the same with every request: its header carries 4E 33 where
// other frames carry zeros, and its 103 payload bytes are fixed data the client reads
// itself. None of them is the server's to fill, so they go out as zeros; a client that
// waits for the frame before it shows the boards still gets it.
constexpr std::string_view k面板帧头 = "4D 5A 4E 33 00 00 00 00 00 67";
constexpr std::size_t k面板帧负载 = 0x67;

const 字节集& 面板帧() {
  static const 字节集 帧 = [] {
    字节集 字节 = 十六进制到字节集(k面板帧头);
    字节.resize(字节.size() + k面板帧负载, 0);
    return 字节;
  }();
  return 帧;
}

// One board entry: the name (unless left out), the time, then the members piece by piece
// ("ID|名字|等级|头像|" each, ended by ","); an empty piece is no member.
void 写首杀条目(封包写入类& 写入, const 首杀记录& 行, bool 带名称) {
  if (带名称) 写入.写文本(行.BOSS名称);
  写入.写整数(core::text_to_int32(行.首杀时间), true);
  std::vector<std::string_view> 成员;
  for (std::string_view 段 : core::split(行.队伍成员, ',')) {
    if (!段.empty() && 成员.size() < k最多成员) 成员.push_back(段);
  }
  写入.写字节(static_cast<std::int32_t>(成员.size()));
  for (std::string_view 段 : 成员) {
    const std::vector<std::string_view> 值 = core::split(段, '|');
    const auto 第 = [&](std::size_t i) { return i < 值.size() ? 值[i] : std::string_view{}; };
    写入.写文本(第(0));
    写入.写文本(第(1));
    写入.写短整数(core::text_to_int32(第(2)), true);
    写入.写整数(core::text_to_int32(第(3)), true);
  }
}

void 写范围条目(封包写入类& 写入, const std::vector<首杀记录>& 行, 首杀范围 范围, bool 带名称) {
  for (const 首杀记录& 记录 : 行) {
    if (记录.id >= 范围.首 && 记录.id <= 范围.末) 写首杀条目(写入, 记录, 带名称);
  }
}

std::vector<首杀记录> 读首杀(const core::DbResult& 结果) {
  std::vector<首杀记录> 行;
  行.reserve(结果.rows.size());
  for (std::size_t i = 0; i < 结果.rows.size(); ++i) {
    行.push_back(首杀记录{core::text_to_int32(结果.text(i, 0)), 结果.text(i, 1), 结果.text(i, 2), 结果.text(i, 3)});
  }
  return 行;
}

// The rows of 首杀 the boards are built from, kept on the logic executor: the table
// changes only when a first kill lands, so the panel asks the database nothing once they
// are read. Every read runs on the worker pool.
struct 首杀榜状态 {
  // Null until a read lands, and again once a kill has landed since.
  std::shared_ptr<const std::vector<首杀记录>> 行;
  // Raised by each landed kill: a read started before it brings rows that may lack it.
  std::uint64_t 版本 = 0;
  bool 读取中 = false;
  // After a failed read, the time the next may start.
  core::clock::time_point 可再读{};
  // Requests that came while no rows were there, each session held until the read lands.
  std::vector<net::ConnectionId> 等待;
};
constexpr auto k读取失败后 = std::chrono::seconds(1);

首杀榜状态& 首杀榜() {
  static 首杀榜状态 状态;
  return 状态;
}

void 发送首杀榜(net::ConnectionId 连接, const std::vector<首杀记录>& 行) {
  // Each board its own send, in this order.
  for (void (*显示)(const std::vector<首杀记录>&, 发送缓冲&) : {超级BOSS首杀显示, 七杀试炼首杀显示, 九天真君首杀显示}) {
    发送缓冲 批;
    显示(行, 批);
    服务_Send_快速(连接, 批);
  }
}

void 首杀榜读完(const core::DbResult& 结果, std::uint64_t 版本) {
  首杀榜状态& 榜 = 首杀榜();
  榜.读取中 = false;
  std::shared_ptr<const std::vector<首杀记录>> 行;
  if (结果.ok) {
    行 = std::make_shared<const std::vector<首杀记录>>(读首杀(结果));
    if (版本 == 榜.版本) 榜.行 = 行;
  } else {
    core::log_line("系统日志", "首杀榜读取失败：" + 结果.error);
    榜.可再读 = core::clock::now() + k读取失败后;
  }
  // Those who waited get the rows read, even when a kill landed meanwhile: only the next
  // request reads again.
  for (net::ConnectionId 连接 : std::exchange(榜.等待, {})) {
    if (行) 发送首杀榜(连接, *行);
    net::放开会话(连接);
  }
}

void 读取首杀榜() {
  首杀榜状态& 榜 = 首杀榜();
  榜.读取中 = true;
  auto 结果 = std::make_shared<core::DbResult>();
  core::post_worker_then_logic([结果] { *结果 = 游戏库连接池().run(core::GameSql::select_first_kills); },
                               [结果, 版本 = 榜.版本] { 首杀榜读完(*结果, 版本); });
}

}  // namespace

void 超级BOSS首杀显示(const std::vector<首杀记录>& 行, 发送缓冲& 缓冲) {
  封包写入类 写入;
  写入.写十六进制("A0 57 01");
  // Clients read the count as the rows of all three boards, not the entries that follow.
  写入.写字节(static_cast<std::int32_t>(行.size() & 0xFF));
  写范围条目(写入, 行, k超级BOSS, true);
  写入.追加封包到(缓冲);
}

void 七杀试炼首杀显示(const std::vector<首杀记录>& 行, 发送缓冲& 缓冲) {
  封包写入类 写入;
  写入.写十六进制("A4 06 01");
  写范围条目(写入, 行, k七杀星君, false);
  写入.追加封包到(缓冲);
}

void 九天真君首杀显示(const std::vector<首杀记录>& 行, 发送缓冲& 缓冲) {
  封包写入类 写入;
  写入.写十六进制("51 31");
  写入.写字节(k九天君数);
  写范围条目(写入, 行, k九天君, true);
  写入.追加封包到(缓冲);
}

void 载入首杀榜() {
  if (!首杀榜().读取中) 读取首杀榜();
}

void 首杀榜已变() {
  首杀榜状态& 榜 = 首杀榜();
  榜.行.reset();
  ++榜.版本;
}

void 成就(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("成就");
  确定提问(连接, k提示, k键, k秒数, 确定记录{0, 0, static_cast<std::int32_t>(连接), std::string(k键)});
  服务_Send(连接, 面板帧());
  首杀榜状态& 榜 = 首杀榜();
  if (榜.行) return 发送首杀榜(连接, *榜.行);
  // After a failed read the boards stay away for a while: a client repeating the request
  // cannot make every one of them a query of a database in trouble.
  if (!榜.读取中 && core::clock::now() < 榜.可再读) return;
  // The session's later packets wait behind the boards, as they would behind a read of
  // its own.
  net::保持会话(连接);
  榜.等待.push_back(连接);
  if (!榜.读取中) 读取首杀榜();
}
