#include "server/startup.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "arena/commands.h"
#include "arena/schedule.h"
#include "battle/battle_manager.h"
#include "battle/commands.h"
#include "battle/monsters/registry.h"
#include "character/commands.h"
#include "character/document.h"
#include "character/save_cycle.h"
#include "console/agent_windows.h"
#include "console/attribute_editor.h"
#include "console/commands.h"
#include "console/compensation_mail.h"
#include "console/quick_delivery.h"
#include "console/config_window.h"
#include "console/damage_settings.h"
#include "console/monitor_window.h"
#include "console/online_monitor.h"
#include "console/web_server.h"
#include "console/world_events.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/crash.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/memory.h"
#include "fashion/commands.h"
#include "fashion/store_memory.h"
#include "core/periodic_thread.h"
#include "core/trace.h"
#include "economy/commands.h"
#include "economy/shops/mall.h"
#include "economy/welfare/recharge_lottery.h"
#include "quests/treasure_maps.h"
#include "economy/trade_step.h"
#include "items/commands.h"
#include "life/commands.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "net/allowance.h"
#include "net/commands.h"
#include "net/f908.h"
#include "session/login_guard.h"
#include "net/network_events.h"
#include "net/tcp_server.h"
#include "pets/auto_battle.h"
#include "pets/commands.h"
#include "pets/pet_ids.h"
#include "server/hooks.h"
#include "server/scheduled_jobs.h"
#include "quests/activities/achievements.h"
#include "quests/activities/fireworks.h"
#include "quests/commands.h"
#include "rankings/board_file.h"
#include "rankings/commands.h"
#include "rankings/rebuild.h"
#include "social/commands.h"
#include "social/teams/team_table.h"
#include "world/commands.h"
#include "world/figure_table.h"
#include "world/mercenary_rows.h"
#include "world/map_cache.h"

namespace server {

using namespace core;
namespace {

constexpr std::int32_t k内存整理毫秒 = 21600000;
constexpr std::int32_t k内存优化毫秒 = 3600000;

// Unsent bytes a connection may hold when "//gs.发送上限" sets none: a full entry
// sequence is a few kilobytes, and a client that reads drains far more than this in the
// time a broadcast storm lasts.
constexpr std::int32_t k默认发送上限 = 8 * 1024 * 1024;
// Connections of one address that have not logged in, when "//gs.同地址未登录上限" sets
// none: enough for a household or a café logging in at once, far below the server's
// connection limit.
constexpr std::int32_t k默认同地址未登录上限 = 8;

// Shutdown: how long the whole stop may take before the process ends without finishing
// it (within a service manager's usual patience). The saves, tried again while they
// fail, take at most 60 s of it (停止服务's default), the pool's stop 10 s more.
constexpr std::chrono::seconds k停止限时{85};
// GAME_STOP_SAVE_SECONDS (1..60) shortens the stop's saves, for a stop whose cache or
// database is known to be gone; anything else keeps the 60 s.
std::chrono::milliseconds 停止存档限时() {
  constexpr std::chrono::seconds k默认{60};
  const char* 值 = std::getenv("GAME_STOP_SAVE_SECONDS");
  if (值 == nullptr) return k默认;
  char* 尾 = nullptr;
  const long 秒 = std::strtol(值, &尾, 10);
  if (尾 == 值 || *尾 != '\0' || 秒 < 1 || 秒 > k默认.count()) return k默认;
  return std::chrono::seconds(秒);
}

// How long the last log lines may take to reach standard output once the stop is done.
constexpr std::chrono::seconds k输出限时{3};

// The exit status the stop settled on; -1 while it runs.
std::atomic<int> 停止结果{-1};

// The two memory timers of the monitor. Never destroyed: the shutdown stops them.
周期线程类& 内存整理计时() {
  static auto* 线程 = new 周期线程类;
  return *线程;
}
周期线程类& 内存优化计时() {
  static auto* 线程 = new 周期线程类;
  return *线程;
}

// Binds every thread of the process to the first processor it may run on (processor 0
// unless the process was confined elsewhere). A mask set on one thread binds only that
// thread, and a thread inherits its creator's mask, so each running thread is bound;
// one started meanwhile by a thread not yet bound shows on the next pass.
bool bind_to_first_processor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  int first = 0;
  while (first < CPU_SETSIZE && !CPU_ISSET(first, &allowed)) ++first;
  if (first == CPU_SETSIZE) return false;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);

  std::set<pid_t> bound;
  bool ok = true;
  for (int pass = 0; pass < 10; ++pass) {
    bool found_new = false;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
      const pid_t tid = static_cast<pid_t>(std::atoi(entry.path().filename().c_str()));
      if (tid <= 0 || !bound.insert(tid).second) continue;
      found_new = true;
      // A thread that ended in between cannot be bound and needs no binding.
      if (sched_setaffinity(tid, sizeof one, &one) != 0 && errno != ESRCH) ok = false;
    }
    if (ec) return false;
    if (!found_new) break;
  }
  return ok;
}

std::string executable_folder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<std::size_t>(n));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Writes a line to standard error now or never: the stream may be a pipe nobody reads or
// a terminal its user paused, and the process must end all the same. A socket (a
// service manager's journal) takes a non-blocking send; anything else is opened afresh
// in non-blocking mode, which leaves the shared descriptor as it was.
void 写出不等待(std::string_view text) {
  if (send(STDERR_FILENO, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL) >= 0 || errno != ENOTSOCK) return;
  int fd = open("/proc/self/fd/2", O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  ssize_t written = write(fd, text.data(), text.size());
  (void)written;
  close(fd);
}

// A stop that hangs (a task that never returns, a save stuck in the database) must not
// keep the process alive. The watchdog bypasses the logger, whose output may be what
// hangs, and ends the process without running anything more.
void 启动停止看门狗() {
  std::thread([] {
    std::this_thread::sleep_for(k停止限时);
    const int 结果 = 停止结果.load();
    if (结果 >= 0) std::_Exit(结果);  // stopped in time; the last lines were still on their way out
    写出不等待(取日期时间文本(clock::now(), "yyyy/M/d ", "hh:mm:ss ", true) + "停止超时\n");
    std::_Exit(1);
  }).detach();
}

}  // namespace

void 初始化缓存() {
  TRACE_ROUTINE("初始化缓存");
  TableSnapshot cfg = 主配置();
  // A cache that cannot be reached shows only when documents are read or written.
  文档缓存().open("127.0.0.1", cfg->text("//gs.缓存端口"));
  // Online characters' documents are held in memory and written behind, unless the
  // operator's own tools change them in the cache ("//gs.文档常驻" 0).
  文档缓存().set_holding(!cfg->has("//gs.文档常驻") || cfg->integer("//gs.文档常驻") != 0);
  怪物缓存().open("127.0.0.1", cfg->text("//gs.怪物缓存"));

  DbSettings settings{cfg->text("//sql.host"), cfg->text("//sql.port"), cfg->text("//sql.user"),
                      cfg->text("//sql.pwd"), cfg->text("//sql.adb")};
  auto& model = core::ConsoleModel::instance();
  std::string line = std::string("连接_adb:") + (账号库连接池().open(settings) ? "真" : "假");
  model.set_status("状态条2", 0, line);
  输出系统日志(line);

  settings.database = cfg->text("//sql.ddb");
  line = std::string("连接_ddb:") + (游戏库连接池().open(settings) ? "真" : "假");
  model.set_status("状态条2", 1, line);
  输出系统日志(line);
}

void 初始化通讯() {
  TRACE_ROUTINE("初始化通讯");
  net::TcpServer& server = net::tcp_server();
  net::attach_network_events(server);
  挂接钩子();
  server.set_max_connections(static_cast<std::size_t>(std::max(0, 最大玩家数.load())) + 48);
  const std::int32_t 发送上限 = 主配置()->integer("//gs.发送上限");
  server.set_send_limit(static_cast<std::size_t>(发送上限 > 0 ? 发送上限 : k默认发送上限));
  const std::int32_t 未登录上限 = 主配置()->integer("//gs.同地址未登录上限");
  server.set_unadmitted_limit(static_cast<std::size_t>(未登录上限 > 0 ? 未登录上限 : k默认同地址未登录上限));
  // Each subsystem adds its commands and F908 sub-commands here, in its
  // register_commands().
  封包命令表().清空();
  二级封包命令表().清空();
  net::register_commands();
  life::register_commands();
  character::register_commands();
  world::register_commands();
  items::register_commands();
  pets::register_commands();
  social::register_commands();
  quests::register_commands();
  console::register_commands();
  battle::register_commands();
  economy::register_commands();
  rankings::register_commands();
  fashion::register_commands();
  arena::register_commands();
}

bool 启动服务() {
  TRACE_ROUTINE("启动服务");
  std::int32_t port = 主配置()->integer("//gs.port");
  bool listening = port >= 0 && port <= 65535 && net::tcp_server().start("0.0.0.0", static_cast<std::uint16_t>(port));
  记录日志("启动服务器:" + std::to_string(port) + ":" + (listening ? "真" : "假"));
  // The online counter starts again from nothing, but only for a server that is really up.
  if (listening) 文档缓存().remove("在线");
  // From now on clients are served: the logic executor runs no statement of its own.
  if (listening) core::serving_started();
  return listening;
}

void 线程初始() {
  TRACE_ROUTINE("线程初始");
  economy::商城_初始化();
  economy::抽奖_初始化();
  怪物注册表().创建(0);
  地图缓存().创建();
  载入挖宝地点();
  人物表().刷新();
  假人表().刷新();
  客户表().创建();
  队伍表().创建();
  战斗表().创建();
}

void 启动序列() {
  TRACE_ROUTINE("启动序列");
  // Packet handlers, timers and jobs all run on the logic executor.
  start_executor();
  console::创建启动窗口({.启动服务 = 启动服务, .请求停止 = 请求停止});
  console::创建配置窗口();
  console::创建在线监控窗口();
  console::创建属性修改窗口();
  console::创建邮件系统窗口();
  console::创建快速发货窗口();
  console::创建代理窗口();
  // Data-execution prevention cannot be switched off on Linux, and should not be.
  输出系统日志("禁用DEP保护：假");
  最大玩家数 = 2000;
  trace::跟踪开关 = true;
  初始化配置();
  初始化缓存();
  初始化通讯();
  初始化存取();
  console::load_character_attack_coefficients();
  console::load_battle_poison_factor();
  初始化敏感();
  // Every job and every packet handler uses the managers that 线程初始 sizes, and all
  // of them run on the logic executor. Registering the jobs and running the start-up
  // job in one logic task puts the first run of every job behind it; packets come only
  // once 启动服务 listens, later still.
  run_on_logic([] {
    初始化计时();
    超级按钮状态();
    线程初始();
    载入宠物ID();
    载入烟花大会();
    // Read on the worker pool 初始化计时 has just started, so that the panel's first
    // requests find the first-kill rows there.
    载入首杀榜();
  });
  console::填充启动窗口();
  console::填充配置窗口();
  console::启动运行时间时钟();
  试道初始化();
  // The boards are there before the first player can ask for them: those of the last
  // run from their files, then the rebuild's.
  rankings::载入排行榜文件();
  rankings::刷新排行榜();
  // One processor was the original platform's choice; here it would halve what the
  // network threads can do beside the logic executor, so only the operator asks for it.
  if (主配置()->integer("//gs.单核") == 1) bind_to_first_processor();
  内存整理计时().启动([](std::int32_t) { 内存_整理(); }, k内存整理毫秒, k内存整理毫秒);
  内存优化计时().启动([](std::int32_t) { 内存_优化(); }, k内存优化毫秒, k内存优化毫秒);
  net::start_idle_login_sweep();
  启动服务();
  console::start_console();
  内存_整理();
  内存_优化();
}

namespace {

void 记录战斗表概况(std::string_view 何时) {
  战斗类::概况 概况;
  run_on_logic([&] { 概况 = 战斗表().取概况(); });
  输出系统日志(std::string(何时) + ":战斗 " + std::to_string(概况.战斗) + " 连接 " + std::to_string(概况.连接) +
               " 观战 " + std::to_string(概况.观战) + " 回合计时 " + std::to_string(概况.回合计时));
}

// What the allowances refused since start, for the operator and the load run: play at
// a player's pace never meets them, so any refusal is a client's flood (or a limit set
// too low).
void 记录配额拒绝() {
  std::uint64_t 拒绝 = 0, 超额 = 0;
  run_on_logic([&] {
    拒绝 = net::配额拒绝总数();
    超额 = net::配额超额会话数();
  });
  输出系统日志("停服时配额拒绝:" + std::to_string(拒绝) + " 超额会话 " + std::to_string(超额));
}

}  // namespace

bool 停止服务(std::chrono::milliseconds 存档限时) {
  TRACE_ROUTINE("停止服务");
  // Closing the connections logs their players out, which saves them; what is still in
  // the game goes the same way. The saves need the worker pool and the executor, so
  // both stop only once the saves are in the database (or their time ran out).
  记录战斗表概况("停服时战斗表");
  记录配额拒绝();
  net::tcp_server().stop();
  core::serving_stopped();
  // No operator action runs during the stop; the log still reaches standard output.
  console::stop_console();
  // A request's database work in flight holds its session: its reply runs first, so the
  // logout's save carries what the reply changed (a rename's card taken).
  if (!net::等待会话步骤(存档限时)) 输出系统日志("请求未完");
  // A trade in flight holds its session: its take, transaction and settle end first, so
  // the logout's save carries the settle.
  if (!economy::等待交易完成(存档限时)) 输出系统日志("交易未完:" + std::to_string(economy::进行中交易数()));
  const bool 全部存了 = 全部存档并下线(存档限时);
  // Every player has left: a battle, a round timer or a spectator still held is a leak.
  记录战斗表概况("下线后战斗表");
  // The automatic actions written behind reach the cache before the pool stops.
  等待自动方法写完();
  // The logouts left the appearance rows' writes queued: they go in before the pool stops.
  const bool 外观存了 = fashion::等待外观写完(存档限时);
  // Whatever is not in the database now exists only in the cache or in this process: the
  // operator must know whose.
  std::vector<std::pair<std::int32_t, std::string>> 未存;
  run_on_logic([&] {
    for (std::int32_t 角色ID : 未存档角色()) 未存.emplace_back(角色ID, 未存档原因(角色ID));
  });
  // Saved to the database, but Memcached did not take their last changes (a logout's
  // removal among them): the cache may hold older texts that a later entry would load.
  for (std::int32_t 角色ID : 文档缓存().unwritten()) {
    if (std::none_of(未存.begin(), 未存.end(), [&](const auto& 项) { return 项.first == 角色ID; })) {
      未存.emplace_back(角色ID, 文档缓存().unwritten_reason(角色ID));
    }
  }
  for (const auto& [角色ID, 原因] : 未存) 输出系统日志("未能存档:" + std::to_string(角色ID) + " " + 原因);
  net::stop_idle_login_sweep();
  内存整理计时().停止();
  内存优化计时().停止();
  停止计时();
  console::DIY刷怪().关闭();
  stop_executor();
  // Nothing changes the monsters any more: their table is written whatever the writer
  // on the stopped pool still had in hand.
  怪物注册表().最后保存();
  输出系统日志("服务器停止");
  return 全部存了 && 外观存了 && 未存.empty();
}

void 请求停止() { kill(getpid(), SIGTERM); }

int server_main(int argc, char** argv) {
  set_run_directory(argc > 1 ? std::string(argv[1]) : executable_folder());
  install_crash_handler();
  keep_large_blocks_in_heap();

  // Stop signals are taken by this thread alone; every thread started later inherits
  // the mask. A hangup (the operator's session dropped) stops the server the same
  // orderly way, unless it was started with the hangup ignored (nohup): a blocked
  // signal is kept for sigwait even when ignored, so that one is left out.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  struct sigaction hangup {};
  if (sigaction(SIGHUP, nullptr, &hangup) == 0 && hangup.sa_handler != SIG_IGN) sigaddset(&stop_signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  启动序列();

  int sig = 0;
  sigwait(&stop_signals, &sig);
  // Further stop signals stay blocked and pending: the stop runs once, to its end.
  启动停止看门狗();
  停止结果 = 停止服务(停止存档限时()) ? 0 : 1;
  flush_standard_output(k输出限时);
  return 停止结果.load();
}

}  // namespace server
