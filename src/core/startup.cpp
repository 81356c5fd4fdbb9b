#include "core/startup.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>

#include "character/document.h"
#include "console/console_model.h"
#include "console/damage_settings.h"
#include "core/config.h"
#include "core/crash.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/trace.h"
#include "net/commands.h"
#include "net/f908.h"
#include "net/network_events.h"
#include "net/tcp_server.h"

std::atomic<std::int32_t> 最大玩家数{0};

namespace core {
namespace {

std::string executable_folder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<std::size_t>(n));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Fills the operator's boxes from the main configuration.
void fill_monitor() {
  TableSnapshot cfg = 主配置();
  auto& model = console::ConsoleModel::instance();
  model.set_edit("编辑框2", cfg->text("//aaa.msg"));
  model.set_edit("json配置窗口.编辑框6", cfg->text("//aaa.msg"));
  model.set_edit("编辑框1", cfg->text("//aaa.msg1"));
  model.set_edit("编辑框22", std::to_string(cfg->integer("//cs.积分比例")));
  model.set_edit("编辑框30", std::to_string(cfg->integer("//cs.抽奖比例")));
  model.set_edit("编辑框31", std::to_string(cfg->integer("//cs.元宝比例")));
  model.set_edit("编辑框4", cfg->text("//cs.烟花燃放"));
  model.set_edit("编辑框7", cfg->text("//cs.燃放结束"));
  model.set_check("选择框1", cfg->text("//cs.累充轮播") == "真");
  model.set_check("选择框2", cfg->text("//cs.送首冲") == "真");
  model.combo_clear("组合框1");
  for (const std::string& name : cfg->member_names("//线路")) {
    model.combo_add("组合框1", name, cfg->integer("//线路." + name));
  }
  model.combo_select("组合框1", 0);
}

}  // namespace

void 初始化缓存() {
  TRACE_ROUTINE("初始化缓存");
  TableSnapshot cfg = 主配置();
  // A cache that cannot be reached shows only when documents are read or written.
  文档缓存().open("127.0.0.1", cfg->text("//gs.缓存端口"));
  怪物缓存().open("127.0.0.1", cfg->text("//gs.怪物缓存"));

  DbSettings settings{cfg->text("//sql.host"), cfg->text("//sql.port"), cfg->text("//sql.user"),
                      cfg->text("//sql.pwd"), cfg->text("//sql.adb")};
  auto& model = console::ConsoleModel::instance();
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
  server.set_max_connections(static_cast<std::size_t>(std::max(0, 最大玩家数.load())) + 48);
  // Each subsystem adds its commands and F908 sub-commands here, in its
  // register_commands().
  封包命令表().清空();
  二级封包命令表().清空();
  net::register_commands();
}

void 启动服务() {
  TRACE_ROUTINE("启动服务");
  std::int32_t port = 主配置()->integer("//gs.port");
  bool listening = port >= 0 && port <= 65535 && net::tcp_server().start("0.0.0.0", static_cast<std::uint16_t>(port));
  记录日志("启动服务器:" + std::to_string(port) + ":" + (listening ? "真" : "假"));
  // The online counter starts again from nothing, but only for a server that is really up.
  if (listening) 文档缓存().remove("在线");
}

void 启动序列() {
  TRACE_ROUTINE("启动序列");
  // Packet handlers, timers and jobs all run on the logic executor.
  start_executor();
  // Data-execution prevention cannot be switched off on Linux, and should not be.
  输出系统日志("禁用DEP保护：假");
  最大玩家数 = 2000;
  trace::跟踪开关 = true;
  初始化配置();
  初始化缓存();
  初始化通讯();
  初始化存取();
  console::load_character_attack_coefficients();
  初始化敏感();
  // TODO(core): 初始化计时 — the worker pool and the scheduled jobs.
  超级按钮状态();
  // TODO(core): post the start-up job 线程初始.
  fill_monitor();
  // TODO(arena): reset the tournament state.
  // TODO(rankings): 刷新排行榜.
  // TODO(core): process affinity, memory timers.
  启动服务();
}

void 停止服务() {
  TRACE_ROUTINE("停止服务");
  // Sockets run on the executor's threads, so they close before it stops.
  net::tcp_server().stop();
  stop_executor();
  输出系统日志("服务器停止");
}

int server_main(int argc, char** argv) {
  set_run_directory(argc > 1 ? std::string(argv[1]) : executable_folder());
  install_crash_handler();

  // Stop signals are taken by this thread alone; every thread started later inherits
  // the mask.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  启动序列();

  int sig = 0;
  sigwait(&stop_signals, &sig);
  停止服务();
  return 0;
}

}  // namespace core
