// The status line of the monitor window and the online list of 在线监控, which 按钮10 of
// the monitor window and the refresh of 在线监控 fill.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "character/document.h"
#include "character/formula.h"
#include "console/monitor_window.h"
#include "console/windows.h"
#include "core/console_model.h"
#include "core/executor.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/tcp_server.h"
#include "social/teams/team_table.h"

namespace console {
namespace {

constexpr std::string_view k在线监控 = "在线监控";

std::string 控件名(std::string_view 窗口, std::string_view 控件) {
  std::string 名(窗口);
  名 += '.';
  名.append(控件);
  return 名;
}

std::string 整数文本(const 角色文档& 文档, std::string_view 字段) { return std::to_string(文档.integer(字段)); }

// A total of document fields, missing ones counting 0, formed in floating point.
double 合计(const 角色文档& 文档, std::initializer_list<std::string_view> 字段) {
  double 和 = 0;
  for (std::string_view f : 字段) 和 += 文档.number(f);
  return 和;
}

// A battle total: its own field, the four bonuses, and the two spirit bonuses only while
// the character's 附灵 is not 0.
std::string 战斗合计(const 角色文档& 文档, const std::string& 名) {
  double 和 = 合计(文档, {名, "附加" + 名, "附加" + 名 + "1", "悟道" + 名, "坐骑附加" + 名});
  if (文档.number("附灵") != 0) 和 += 合计(文档, {"附灵附加" + 名, "真灵附加" + 名});
  return std::to_string(截断取值(和));
}

}  // namespace

void 写状态行(std::string_view 窗口) {
  auto& model = core::ConsoleModel::instance();
  const net::TcpServer& server = net::tcp_server();
  const std::string 条1 = 控件名(窗口, "状态条1");
  model.set_status(条1, 0, "握手连接数：" + std::to_string(server.connection_count()));
  model.set_status(条1, 1, "客户连接数：" + std::to_string(客户表().取_成员()));
  model.set_status(条1, 2, "缓存池大小：" + std::to_string(server.free_connection_count()));
  model.set_status(条1, 3, "线程最大数：" + std::to_string(server.worker_thread_count()));
  model.set_status(条1, 4, "队伍剩余数：" + std::to_string(队伍表().取_数量()));
  // The state numbers the operators know: 1 listening, 3 stopped.
  const bool 已启动 = server.started();
  model.set_status(控件名(窗口, "状态条2"), 4,
                   std::string("效验通讯组件：") + (已启动 ? "真" : "假") + "/状态:" + (已启动 ? "1" : "3"));
}

}  // namespace console

void _系统状态_周期事件() {
  TRACE_ROUTINE("_系统状态_周期事件");
  console::写状态行(core::kMainWindow);
}

namespace console {
namespace {

// The online list is filled a group of characters per logic task, each document read in
// place, not copied: with 2000 in the game the packets that arrive meanwhile wait for one
// group at most, as with the daily reset.
constexpr std::size_t k刷新每批人数 = 128;

struct 刷新进度 {
  std::vector<net::ConnectionId> 连接;
  std::size_t 下一位 = 0;
  std::uint64_t 代 = 0;
  std::function<void()> 完成;
};

// A refresh that starts while another still fills the list takes it over: the list is
// emptied again and the older one stops at its next group.
std::uint64_t 当前刷新 = 0;

void 刷新一行(core::ConsoleModel& model, const std::string& 列表, net::ConnectionId 连接, std::int32_t 角色ID) {
  std::string sid;
  客户表().取SID(连接, sid);
  账号记录 账号;
  客户表().取账号(连接, 账号);
  // A character whose document cannot be read still gets its row, with empty and 0
  // fields.
  const std::shared_ptr<const 角色文档> 看 = 看角色(角色ID);
  const 角色文档& 文档 = *看;
  const double 气血 = 合计(文档, {"最大气血", "附加气血", "悟道气血", "附加气血1", "神体术加成", "坐骑附加气血"});
  model.list_add_row(列表, {
                               账号.账号,
                               sid,
                               文档.text("名字"),
                               整数文本(文档, "积分"),
                               整数文本(文档, "金元宝"),
                               整数文本(文档, "银元宝"),
                               整数文本(文档, "累计"),
                               整数文本(文档, "等级"),
                               整数文本(文档, "ID"),
                               std::to_string(客户表().取在线时长(连接)),
                               战斗合计(文档, "物伤"),
                               战斗合计(文档, "法伤"),
                               战斗合计(文档, "防御"),
                               战斗合计(文档, "速度"),
                               std::to_string(截断取值(气血)),
                           });
}

void 刷新一段(const std::shared_ptr<刷新进度>& 进度) {
  if (进度->代 == 当前刷新) {
    auto& model = core::ConsoleModel::instance();
    const std::string 列表 = 控件名(k在线监控, "超级列表框1");
    const std::size_t 止 = std::min(进度->下一位 + k刷新每批人数, 进度->连接.size());
    for (std::size_t i = 进度->下一位; i < 止; ++i) {
      // The session says which character it plays now; one that plays none has no row.
      const net::ConnectionId 连接 = 进度->连接[i];
      const std::int32_t 角色ID = 客户表().取ID(连接);
      if (角色ID >= 1) 刷新一行(model, 列表, 连接, 角色ID);
    }
    进度->下一位 = 止;
    if (止 < 进度->连接.size() && core::post_logic([进度] { 刷新一段(进度); })) return;
  }
  if (进度->完成) 进度->完成();
}

}  // namespace
}  // namespace console

void 刷新角色() { 刷新角色后({}); }

void 刷新角色后(std::function<void()> 完成) {
  TRACE_ROUTINE("刷新角色");
  auto& model = core::ConsoleModel::instance();
  model.list_clear(console::控件名(console::k在线监控, "超级列表框1"));
  auto 进度 = std::make_shared<console::刷新进度>();
  进度->代 = ++console::当前刷新;
  进度->完成 = std::move(完成);
  for (const auto& [键, 连接] : 客户表().ID表()) {
    if (连接 >= 1) 进度->连接.push_back(连接);
  }
  console::刷新一段(进度);
}

// The reply of the click waits for the last group.
void 启动窗口::_按钮10_被单击() {
  TRACE_ROUTINE("_按钮10_被单击");
  console::写状态行(console::k在线监控);
  刷新角色后(console::keep_reply_until([] {}));
}
