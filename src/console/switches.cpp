#include "console/switches.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/config_editor.h"
#include "console/config_files.h"
#include "console/online_reset.h"
#include "console/windows.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/log.h"
#include "core/trace.h"
#include "economy/shops/mall.h"
#include "life/login.h"
#include "net/send.h"
#include "net/tcp_server.h"
#include "quests/treasure_maps.h"
#include "world/map_cache.h"

namespace console {
namespace {

using core::ControlKind;

// One game switch: its button on both windows, its flag and its key in 配置.json.
struct 开关 {
  std::string_view 按钮;
  std::string_view 标题;
  std::atomic<std::int32_t>* 值;
  std::string_view 键;
  bool 按下为1;  // the flag's value while the button is pressed
  bool 键取反;   // the key holds the opposite of the flag
};

const 开关 k世界{"超级按钮1", "禁止世界", &禁止世界, "//gs.世界", true, true};
const 开关 k口令{"超级按钮2", "口令开关", &口令开关, "//gs.口令", true, false};
const 开关 k交易{"超级按钮3", "禁止交易", &交易开关, "//gs.交易", false, false};
const 开关 k付费{"超级按钮4", "付费说话", &付费说话, "//gs.付费", true, false};

// The hover hint of the reset button on both windows.
constexpr std::string_view k重置任务提示 = "重置所有在线玩家任务";

constexpr std::string_view k维护按钮 = "超级按钮6";
constexpr std::string_view k维护中 = "维护中..";
constexpr std::string_view k维护 = "维护";

std::string 开关控件(std::string_view 窗口, std::string_view 名) {
  if (窗口 == core::kMainWindow) return std::string(名);
  return std::string(窗口) + "." + std::string(名);
}

// Writes the key into the main table and the whole table into 配置.json. A table that
// never loaded is not written: it would replace the operator's file with one key.
void 写开关键(std::string_view 键, std::int32_t 值) {
  const core::TableSnapshot 当前 = core::主配置();
  if (当前->empty()) {
    输出系统日志("配置.json 没有载入，开关未写入文件");
    return;
  }
  配置表 表 = *当前;
  表.set_int(键, 值);
  core::replace_main_config(表);
  写配置文件("/配置.json", 表, [](bool ok) {
    if (!ok) 输出系统日志("开关写入失败:配置.json 未改动");
  });
}

void 切换(std::string_view 窗口, const 开关& 项) {
  const bool 按下 = core::ConsoleModel::instance().check(开关控件(窗口, 项.按钮));
  const std::int32_t 值 = 按下 == 项.按下为1 ? 1 : 0;
  项.值->store(值);
  写开关键(项.键, 项.键取反 ? 1 - 值 : 值);
}

// Pressed: every game connection is closed; its close event logs the player out and
// saves him. Logins are refused until the button is released.
void 维护(std::string_view 窗口, bool 有图片框) {
  auto& model = core::ConsoleModel::instance();
  const bool 按下 = model.check(开关控件(窗口, k维护按钮));
  model.set_edit(开关控件(窗口, k维护按钮), 按下 ? k维护中 : k维护);
  if (有图片框) model.set_visible("图片框1", 按下);
  维护开关 = 按下;
  if (!按下) return;
  for (net::ConnectionId 连接 : net::tcp_server().connection_ids()) 服务_断开(连接);
}

// The data tables on the worker pool; the reply waits for them.
void 重载数据() {
  run_on_worker([] { core::初始化存取(); }, [] {});
}

void 重建地图() { 地图缓存().重建(keep_reply_until([] {})); }

void 定义开关(std::string_view 窗口, std::string_view 父, int 页, std::string_view 维护标题) {
  auto& m = core::ConsoleModel::instance();
  for (const 开关* 项 : {&k世界, &k口令, &k交易, &k付费}) {
    m.define(开关控件(窗口, 项->按钮), ControlKind::check, 项->标题, 父, 页);
  }
  m.define(开关控件(窗口, k维护按钮), ControlKind::check, 维护标题, 父, 页);
}

void 单击(std::string_view 窗口, std::string_view 名, void (*处理)()) {
  on(窗口, 名, "click", [处理](const Event&) { 处理(); });
}

}  // namespace

void 绑定启动窗口开关() {
  auto& m = core::ConsoleModel::instance();
  const std::string_view 窗 = core::kMainWindow;
  m.define("开关区", ControlKind::group, "开关");
  定义开关(窗, "开关区", 0, k维护);
  m.define("超级按钮7", ControlKind::button, "刷新配置", "开关区");
  m.define("超级按钮12", ControlKind::button, "重置任务", "开关区");
  m.set_hint("超级按钮12", k重置任务提示);
  m.define("超级按钮11", ControlKind::button, "更新data", "右侧配置区");
  m.define("超级按钮8", ControlKind::button, "更新地图", "右侧配置区");
  单击(窗, "超级按钮1", 启动窗口::_超级按钮1_被单击);
  单击(窗, "超级按钮2", 启动窗口::_超级按钮2_被单击);
  单击(窗, "超级按钮3", 启动窗口::_超级按钮3_被单击);
  单击(窗, "超级按钮4", 启动窗口::_超级按钮4_被单击);
  单击(窗, "超级按钮6", 启动窗口::_超级按钮6_被单击);
  单击(窗, "超级按钮7", 启动窗口::_超级按钮7_被单击);
  单击(窗, "超级按钮11", 启动窗口::_超级按钮11_被单击);
  单击(窗, "超级按钮8", 启动窗口::_超级按钮8_被单击);
  单击(窗, "超级按钮12", 启动窗口::_超级按钮12_被单击);
}

void 绑定配置窗口开关() {
  auto& m = core::ConsoleModel::instance();
  const std::string_view 窗 = k配置窗口;
  // Not set from 配置.json at start-up: they start released.
  定义开关(窗, "选择夹1", 0, "开启维护");
  m.define(配置窗口控件("超级按钮7"), ControlKind::button, "刷新配置", "选择夹1", 0);
  m.define(配置窗口控件("超级按钮11"), ControlKind::button, "更新地图", "选择夹1", 0);
  m.define(配置窗口控件("超级按钮12"), ControlKind::button, "重置任务", "选择夹1", 0);
  m.set_hint(配置窗口控件("超级按钮12"), k重置任务提示);
  单击(窗, "超级按钮1", json配置窗口::_超级按钮1_被单击);
  单击(窗, "超级按钮2", json配置窗口::_超级按钮2_被单击);
  单击(窗, "超级按钮3", json配置窗口::_超级按钮3_被单击);
  单击(窗, "超级按钮4", json配置窗口::_超级按钮4_被单击);
  单击(窗, "超级按钮6", json配置窗口::_超级按钮6_被单击);
  单击(窗, "超级按钮7", json配置窗口::_超级按钮7_被单击);
  单击(窗, "超级按钮11", json配置窗口::_超级按钮11_被单击);
  单击(窗, "超级按钮12", json配置窗口::_超级按钮12_被单击);
}

}  // namespace console

namespace {
constexpr std::string_view k启动 = core::kMainWindow;
constexpr std::string_view k配置 = console::k配置窗口;
}  // namespace

void 启动窗口::_超级按钮1_被单击() {
  TRACE_ROUTINE("_超级按钮1_被单击");
  console::切换(k启动, console::k世界);
}
void 启动窗口::_超级按钮2_被单击() {
  TRACE_ROUTINE("_超级按钮2_被单击");
  console::切换(k启动, console::k口令);
}
void 启动窗口::_超级按钮3_被单击() {
  TRACE_ROUTINE("_超级按钮3_被单击");
  console::切换(k启动, console::k交易);
}
void 启动窗口::_超级按钮4_被单击() {
  TRACE_ROUTINE("_超级按钮4_被单击");
  console::切换(k启动, console::k付费);
}
void 启动窗口::_超级按钮6_被单击() {
  TRACE_ROUTINE("_超级按钮6_被单击");
  console::维护(k启动, true);
}

void 启动窗口::_超级按钮7_被单击() {
  TRACE_ROUTINE("_超级按钮7_被单击");
  console::run_on_worker(
      [] {
        // A file that does not parse keeps the table the server runs with; the other
        // steps run all the same.
        if (!core::载入主配置()) 输出系统日志("刷新配置:配置.json 无法载入，沿用原配置");
        core::初始化存取();
        core::初始化敏感();
      },
      [] {
        economy::商城_初始化();
        载入挖宝地点();
      });
}

void 启动窗口::_超级按钮11_被单击() {
  TRACE_ROUTINE("_超级按钮11_被单击");
  console::重载数据();
}
void 启动窗口::_超级按钮8_被单击() {
  TRACE_ROUTINE("_超级按钮8_被单击");
  console::重建地图();
}

void json配置窗口::_超级按钮1_被单击() {
  TRACE_ROUTINE("_超级按钮1_被单击");
  console::切换(k配置, console::k世界);
}
void json配置窗口::_超级按钮2_被单击() {
  TRACE_ROUTINE("_超级按钮2_被单击");
  console::切换(k配置, console::k口令);
}
void json配置窗口::_超级按钮3_被单击() {
  TRACE_ROUTINE("_超级按钮3_被单击");
  console::切换(k配置, console::k交易);
}
void json配置窗口::_超级按钮4_被单击() {
  TRACE_ROUTINE("_超级按钮4_被单击");
  console::切换(k配置, console::k付费);
}
void json配置窗口::_超级按钮6_被单击() {
  TRACE_ROUTINE("_超级按钮6_被单击");
  console::维护(k配置, false);
}
void json配置窗口::_超级按钮7_被单击() {
  TRACE_ROUTINE("_超级按钮7_被单击");
  console::重载数据();
}
void json配置窗口::_超级按钮11_被单击() {
  TRACE_ROUTINE("_超级按钮11_被单击");
  console::重建地图();
}
