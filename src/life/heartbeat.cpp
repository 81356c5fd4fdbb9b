#include "life/heartbeat.h"

#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "character/document.h"
#include "core/asio_context.h"
#include "core/config.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/private_file.h"
#include "core/text.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "session/index_tables.h"
#include "life/login.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/send.h"

namespace {

// A heartbeat this many seconds or more behind the server clock is on time.
constexpr std::int64_t kOnTime = 9;
// The notice gets this long before the connection goes.
constexpr std::chrono::milliseconds kNoticeTime{500};

// What a detection knows of the session, taken when it is found: by the end of the wait
// the player may have left and the connection id been given to someone else.
struct 加速记录 {
  net::ConnectionId 连接 = 0;
  std::int32_t 槽号 = 0;
  std::string 账号;
  std::string 名字;
  std::string 时间;
};

// Connections whose detection is waiting out its notice time; their heartbeats go
// unanswered meanwhile, so one detection runs once. Logic executor only.
std::set<net::ConnectionId>& 检测中() {
  static std::set<net::ConnectionId> 集合;
  return 集合;
}

void 回复心跳(net::ConnectionId 连接) {
  封包写入类 写入;
  写入.写短整数(0x10B3, true);
  写入.写整数(取时间戳(), true);
  服务_Send(连接, 写入.取封包());
}

// On a worker: the account's address from the account database, then the file.
void 写检测文件(const 加速记录& 记录) {
  // No row, or a failed query, leaves the address empty; the detection goes on.
  const core::DbResult 行 = 账号库连接池().run(core::AccountSql::select_account_mac, {记录.账号});
  const std::string 行文本 =
      "角色名：" + 记录.名字 + "  开加速时间：" + 记录.时间 + "mac地址：" + 行.text(0, "mac") + "\r\n";
  if (!core::replace_private_file(core::run_path("/检测加速"), core::utf8_to_gbk(行文本))) {
    记录日志("检测加速写入失败");
  }
}

// Only the session that was caught: a connection that left during the wait is gone
// already, and its id may serve another client by now.
bool 仍是原会话(const 加速记录& 记录) {
  std::int32_t 槽号 = 0;
  return 索引表().取客户索引(记录.连接, 槽号) && 槽号 == 记录.槽号 && 取账号文本(记录.连接) == 记录.账号;
}

// After the notice time: the database and the file on the worker pool, the caught
// session held meanwhile (its heartbeats wait, its close too), then it goes.
void 结束检测(const 加速记录& 记录) {
  TRACE_ROUTINE("结束检测");
  const net::ConnectionId 持有 = 仍是原会话(记录) ? 记录.连接 : 0;
  net::读库后回复(
      持有, [记录] { 写检测文件(记录); },
      [记录] {
        检测中().erase(记录.连接);
        if (仍是原会话(记录)) 服务_断开(记录.连接);
      });
}

void 检测加速(net::ConnectionId 连接) {
  TRACE_ROUTINE("检测加速");
  登陆提示(连接, "#R系统认为你使用了加速器！ \r\n#Y请关闭加速器！");
  账号记录 账号;
  const std::int32_t 角色ID = 客户表().取账号(连接, 账号);
  加速记录 记录;
  记录.连接 = 连接;
  记录.账号 = 账号.账号;
  索引表().取客户索引(连接, 记录.槽号);
  if (角色ID != 0) 记录.名字 = 取角色(角色ID).text("名字");
  记录.时间 = core::取日期时间文本(core::clock::now(), "yyyy-MM-dd ", "HH:mm:ss", true);
  // No executor, no timer to end the check (a handler driven by hand): the notice alone.
  if (!core::executor_running()) return;
  检测中().insert(连接);

  // The wait runs on a timer, never on the logic executor: the rest of the server goes
  // on meanwhile.
  auto 计时器 = std::make_shared<boost::asio::steady_timer>(core::io_context(), kNoticeTime);
  计时器->async_wait([计时器, 记录 = std::move(记录)](const boost::system::error_code&) {
    core::post_logic([记录] { 结束检测(记录); });
  });
}

}  // namespace

void 角色_心跳处理(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("角色_心跳处理");
  if (检测中().contains(连接)) return;
  读取.读整数();
  const std::int32_t 客户时间 = 读取.读整数();
  // A heartbeat without a time tells nothing about the pace.
  if (客户时间 > 0) {
    if (std::int64_t{取时间戳()} - 客户时间 >= kOnTime) {
      客户表().心跳(连接, 0);
    } else if (客户表().心跳(连接, 1) == 1) {
      检测加速(连接);
      return;
    }
  }
  回复心跳(连接);
}
