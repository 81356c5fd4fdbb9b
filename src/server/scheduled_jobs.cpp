#include "server/scheduled_jobs.h"

#include <array>
#include <mutex>
#include <utility>

#include "battle/monsters/registry.h"
#include "battle/monsters/spawn_timers.h"
#include "character/document.h"
#include "character/save_cycle.h"
#include "console/monitor_window.h"
#include "core/clock.h"
#include "core/console_model.h"
#include "core/memory.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "life/online_check.h"
#include "quests/task_jobs.h"
#include "rankings/daily_titles.h"
#include "rankings/rebuild.h"
#include "rankings/stat_boards.h"
#include "server/ranking_titles.h"
#include "social/chat/chat_packet.h"
#include "world/figure_table.h"
#include "world/mercenary_rows.h"

namespace server {

using namespace core;

namespace {

// Bounds of the shutdown: a pool task that is still running after this is left to the
// process's own stop limit.
constexpr std::int32_t k池停止限时毫秒 = 10000;

constexpr std::int32_t k服务状态间隔毫秒 = 30000;
constexpr std::int32_t k服务状态首次毫秒 = 10000;

constexpr double k内存整理阈值千字节 = 800000;

constexpr std::string_view k双倍活动公告 =
    "全局双倍活动已经开启，活动时间内刷道，道行奖励加成#R百分之30#n,支持#R超级仙风散#n双倍叠加";

void 刷新排行榜任务() { rankings::刷新排行榜任务(); }

struct 任务项 {
  std::int32_t 计时ID;
  std::int32_t 间隔毫秒;
  std::string_view 名称;
  void (*任务)();
  // Set for the jobs whose owners arm them (the save cycle, the per-client checks).
  bool (*注册)(线程池类&) = nullptr;
};

constexpr std::array<任务项, 10> k任务表{{
    {20001, 180000, "系统公告", 系统公告},
    {20002, 960000, "开始刷星", 开始刷星},
    {20055, 1200000, "刷新文曲星", 刷新文曲星},
    {10000000, 3000, "_刷新BOSS_周期事件", _刷新BOSS_周期事件},
    {10000001, 5000, "_自动组队_周期事件", _自动组队_周期事件},
    {10000002, 1000, "_时钟3_周期事件", _时钟3_周期事件},
    {10000003, 60000, "_定时存档_周期事件", nullptr, 注册存档任务},
    {10000005, 4000, "_系统状态_周期事件", _系统状态_周期事件},
    {10000006, 3600000, "刷新排行榜", 刷新排行榜任务},
    {10000007, 6000, "_在线检查_周期事件", nullptr, 注册在线检查任务},
}};

// The clock job's memory of the previous check and of the days each event fired.
// Logic executor only.
struct 时钟状态类 {
  local_datetime 上次;
  每日时刻类 称号清理{0, 0, 0};
  每日时刻类 称号发送{0, 1, 0};
  每日时刻类 双倍活动{18, 30, 0};
  std::array<每日时刻类, 3> 天降宝箱{{{12, 0, 0}, {18, 0, 0}, {20, 0, 0}}};
};

时钟状态类& 时钟状态() {
  static 时钟状态类 状态;
  return 状态;
}

local_datetime 现在() { return local_datetime_of(clock::now()); }

std::mutex g_shout_mutex;
std::function<void(std::int32_t, std::string_view)> g_shout_observer;

}  // namespace

周期线程类& 服务状态线程() {
  // Never destroyed: the thread is stopped by the shutdown, not by the process's exit.
  static auto* 线程 = new 周期线程类;
  return *线程;
}

void 初始化计时(线程池类& 池, 周期线程类& 状态线程, 刷怪计时类& 刷怪) {
  TRACE_ROUTINE("初始化计时");
  池.启动计时线程();
  池.创建(5, 500, 3700000, true);

  // Only time that passes from here on counts for the daily events.
  时钟状态() = 时钟状态类{.上次 = 现在()};

  auto& model = core::ConsoleModel::instance();
  model.clear_jobs();
  for (const 任务项& 项 : k任务表) {
    if (项.注册 != nullptr) {
      项.注册(池);
    } else {
      池.加入计时(项.间隔毫秒, 计时键{计时类别::定时任务, 项.计时ID}, [任务 = 项.任务](std::int32_t) { 任务(); });
    }
    model.add_job(项.计时ID, 项.间隔毫秒, 项.名称);
  }
  // Not one of the listed jobs: the statues, guardian gods and mercenaries kept in memory
  // are read again on a worker every minute.
  注册人物表刷新(池);
  注册假人表刷新(池);

  状态线程.启动([](std::int32_t) { 刷新服务状态(); }, k服务状态间隔毫秒, k服务状态首次毫秒);
  刷怪_启动计时(刷怪);
  model.set_edit("json配置窗口.编辑框10", "未开启");
}

void 停止计时(线程池类& 池, 周期线程类& 状态线程, 刷怪计时类& 刷怪) {
  TRACE_ROUTINE("停止计时");
  刷怪.停止();
  状态线程.停止();
  池.清空计时();
  池.停止计时线程();
  池.停止(0, k池停止限时毫秒);
  core::ConsoleModel::instance().clear_jobs();
}

每日时刻类::每日时刻类(int 时, int 分, int 秒) : 时刻_(时 * 3600 + 分 * 60 + 秒) {}

bool 每日时刻类::到达(local_datetime 上次, local_datetime 本次) {
  const auto 今天 = std::chrono::floor<std::chrono::days>(本次);
  const local_datetime 时刻 = 今天 + 时刻_;
  if (时刻 <= 上次 || 时刻 > 本次 || 已触发日_ == 今天) return false;
  已触发日_ = 今天;
  return true;
}

void 定时喊话(std::int32_t 频道, std::string_view 文本) {
  系统_喊话(频道, 文本);
  std::lock_guard lock(g_shout_mutex);
  if (g_shout_observer) g_shout_observer(频道, 文本);
}

void set_shout_observer(std::function<void(std::int32_t, std::string_view)> observer) {
  std::lock_guard lock(g_shout_mutex);
  g_shout_observer = std::move(observer);
}

}  // namespace server

void 系统公告() {
  TRACE_ROUTINE("系统公告");
  auto& model = core::ConsoleModel::instance();
  // The operator may edit both lines while the server runs: read them at every run.
  for (const char* 框 : {"编辑框2", "编辑框1"}) {
    const std::string 文本 = model.edit(框);
    if (!文本.empty()) server::定时喊话(19, 文本);
  }
  if (model.check("选择框1")) 组合累充轮播();
}

void 组合累充轮播() {
  TRACE_ROUTINE("组合累充轮播");
  // Sent even while empty: the ranking rebuild may not have composed it yet.
  server::定时喊话(19, *rankings::累充排行文本());
}

void _时钟3_周期事件() {
  TRACE_ROUTINE("_时钟3_周期事件");
  auto& 状态 = server::时钟状态();
  const core::local_datetime 本次 = server::现在();
  const core::local_datetime 上次 = std::exchange(状态.上次, 本次);

  if (状态.称号清理.到达(上次, 本次)) {
    称号清理_排行第一();
  }
  if (状态.称号发送.到达(上次, 本次)) {
    称号发送_排行第一();
  }
  if (状态.双倍活动.到达(上次, 本次)) {
    for (std::int32_t 频道 : {7, 19, 30}) server::定时喊话(频道, server::k双倍活动公告);
  }
  for (server::每日时刻类& 时刻 : 状态.天降宝箱) {
    if (时刻.到达(上次, 本次)) {
      怪物注册表().增加天降宝箱(50);
    }
  }

  if (取进程内存(取自身进程ID()) >= server::k内存整理阈值千字节) {
    内存_整理();
    内存_优化();
  }
}

void 刷新服务状态() {
  TRACE_ROUTINE("刷新服务状态");
  auto& model = core::ConsoleModel::instance();
  model.set_edit("json配置窗口.编辑框8", std::to_string(怪物注册表().怪物数()));
  model.set_edit("json配置窗口.编辑框9", std::to_string(怪物注册表().取队列数()));
  model.set_edit("json配置窗口.编辑框11", std::to_string(客户表().取ID表().size()));
  model.set_edit("json配置窗口.编辑框12", std::to_string(客户表().取队列数()));
}
