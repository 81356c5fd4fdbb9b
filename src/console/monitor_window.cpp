#include "console/monitor_window.h"

#include <array>
#include <string>
#include <vector>

#include "arena/schedule.h"
#include "console/switches.h"
#include "console/world_events.h"
#include "console/windows.h"
#include "core/console_model.h"
#include "core/log.h"
#include "core/trace.h"
#include "quests/activities/fireworks.h"

namespace console {
namespace {

using core::ControlKind;

constexpr std::string_view k窗口 = core::kMainWindow;
constexpr std::string_view k初始标题 = "青檀监控，请不要关闭此窗口！！";
constexpr std::int32_t k运行时间周期毫秒 = 1000;

// The online list's columns, on the monitor window and on 在线监控.
const std::vector<std::string> k在线列 = {"账号", "sid", "角色名", "积分", "金元宝", "银元宝", "累计充值", "等级",
                                       "ID", "在线时长", "物伤", "法伤", "防御", "速度", "气血"};

// The six log boxes in the four tabs of 选择夹1: the operator's own logs on the first.
struct 日志框 {
  std::string_view 名;
  int 页;
};
constexpr std::array<日志框, 6> k日志框{{
    {"系统日志", 0}, {"积分日志", 0}, {"好友日志", 0}, {"当前日志", 1}, {"世界日志", 2}, {"组队日志", 3}}};

// The window's state besides its controls. Logic executor only.
struct 窗口状态 {
  启动窗口服务 服务;
  std::int32_t 秒 = 0;
  std::int32_t 分 = 0;
  std::int32_t 时 = 0;
  std::int32_t 天 = 0;
  std::string 线路名;
};

窗口状态& 状态() {
  static 窗口状态 s;
  return s;
}

void 定义控件() {
  auto& m = core::ConsoleModel::instance();
  m.define_window(k窗口, k初始标题);

  m.define("分组框3", ControlKind::group, "日志监控");
  m.define("选择夹1", ControlKind::tabs, "", "分组框3");
  m.combo_clear("选择夹1");
  for (const char* 页 : {"系统日志", "当前频道", "世界频道", "组队频道"}) m.combo_add("选择夹1", 页, 0);
  m.combo_select("选择夹1", 0);
  for (const 日志框& 框 : k日志框) m.define(框.名, ControlKind::log, "", "选择夹1", 框.页);

  m.define("超级列表框1", ControlKind::list);
  m.list_set_columns("超级列表框1", k在线列);
  // Shown over the list while maintenance is on.
  m.define("图片框1", ControlKind::picture);
  m.set_visible("图片框1", false);
  m.define("状态条1", ControlKind::status);
  m.define("状态条2", ControlKind::status);

  m.define("按钮10", ControlKind::button, "刷新角色数据面板");
  m.define("超级按钮13", ControlKind::button, "发送邮件");
  m.define("停止服务按钮", ControlKind::button, "停止服务器");
  // The window's two sizes became two areas: the lower one (height 555 against 186)
  // holds the panel and the tools, the right-hand one (width 1330 against 979) the
  // buttons the width buttons reveal. One button of each pair shows at a time.
  m.define("弹出高级配置按钮", ControlKind::button, "弹出配置信息");
  m.define("隐藏高级配置按钮", ControlKind::button, "隐藏配置信息");
  m.define("显示高级配置按钮2", ControlKind::button, "显示配置信息");
  m.define("隐藏高级配置按钮1", ControlKind::button, "隐藏配置信息");
  m.set_visible("弹出高级配置按钮", false);
  m.set_visible("隐藏高级配置按钮1", false);

  m.define("高级配置区", ControlKind::group, "配置信息");
  const std::string_view 区 = "高级配置区";
  m.define("标签公告", ControlKind::label, "系统公告(每3分钟)", 区);
  m.define("编辑框2", ControlKind::edit, "", 区);
  m.define("编辑框1", ControlKind::edit, "", 区);
  for (const auto& [标签, 文字, 框] : std::array<std::array<std::string_view, 3>, 5>{{
           {"标签积分比例", "积分比例", "编辑框22"},
           {"标签抽奖比例", "抽奖比例", "编辑框30"},
           {"标签元宝比例", "元宝比例", "编辑框31"},
           {"标签烟花燃放", "烟花燃放", "编辑框4"},
           {"标签燃放结束", "燃放结束", "编辑框7"},
       }}) {
    m.define(标签, ControlKind::label, 文字, 区);
    m.define(框, ControlKind::edit, "", 区);
  }
  m.define("选择框1", ControlKind::check, "新区累充轮播公告", 区);
  m.define("选择框2", ControlKind::check, "送首冲开关", 区);
  m.define("按钮1", ControlKind::button, "保存界面配置", 区);
  m.define("组合框1", ControlKind::combo, "", 区);
  m.define("按钮4", ControlKind::button, "线路启动", 区);
  m.define("编辑框3", ControlKind::edit, "4D 5A 00 00 00 00 00 00 00 05 0D FF 01 00 01", 区);
  m.define("测试按钮1", ControlKind::button, "封包测试(不懂勿动)", 区);
  m.define("测试区", ControlKind::group, "测试区,不懂勿操作", 区);
  m.define("编辑框5", ControlKind::edit, "", "测试区");
  m.define("测试按钮", ControlKind::button, "测试", "测试区");
  m.define("编辑框6", ControlKind::edit, "", "测试区");
  m.define("按钮3", ControlKind::button, "", "测试区");

  // The tournament: its countdown boxes, its start and its two clocks (arena/schedule.h).
  m.define("试道区", ControlKind::group, "试道", 区);
  for (const auto& [框, 文字] : std::array<std::pair<std::string_view, std::string_view>, 4>{{
           {k报名框, "600"}, {k元魔框, "1800"}, {k准备框, "120"}, {k对决框, "3600"}}}) {
    m.define(框, ControlKind::edit, 文字, "试道区");
  }
  m.define(k试道按钮, ControlKind::button, "试道", "试道区");

  m.define("右侧配置区", ControlKind::group, "");
  m.set_visible("右侧配置区", false);
  m.define("超级按钮14", ControlKind::button, "更新地图", "右侧配置区");

  // What this window writes into others: the uptime label of the configuration window
  // and the online monitor's list and status bars.
  m.define("json配置窗口.运行时间", ControlKind::label, "运行时间:0天0时0分0秒");
  m.define("在线监控.超级列表框1", ControlKind::list);
  m.list_set_columns("在线监控.超级列表框1", k在线列);
  m.define("在线监控.状态条1", ControlKind::status);
  m.define("在线监控.状态条2", ControlKind::status);
}

// Sets one size of the window: shows or hides its area and swaps the pair's buttons.
void 面板(std::string_view 区域, bool 显示, std::string_view 显示按钮, std::string_view 隐藏按钮) {
  auto& m = core::ConsoleModel::instance();
  m.set_visible(区域, 显示);
  m.set_visible(显示按钮, !显示);
  m.set_visible(隐藏按钮, 显示);
}

void 右键菜单(const Event&) {
  TRACE_ROUTINE("_超级列表框1_右键单击表项");
  if (core::ConsoleModel::instance().selected("超级列表框1") < 0) return;
  // Entries without actions, as the operators have always had them.
  popup_menu({{"详细信息-未完成"}, {"封禁账号-未完成"}, {"设为GM-未完成"}, {"取消"}}, [](int) {});
}

// The close sequence, once confirmed: the orderly stop of the whole server.
void 停止服务器(const Event&) {
  TRACE_ROUTINE("__启动窗口_将被销毁");
  ask("停止服务器？所有在线角色存档后进程结束。", "停止服务器", Buttons::yes_no, [](Answer 回答) {
    if (回答 == Answer::yes) 请求停止服务器();
  });
}

void 绑定(std::string_view 控件, std::string_view 事件, Handler 处理) { on(k窗口, 控件, 事件, std::move(处理)); }

void 绑定单击(std::string_view 控件, void (*处理)()) {
  绑定(控件, "click", [处理](const Event&) { 处理(); });
}

}  // namespace

void 创建启动窗口(启动窗口服务 服务) {
  TRACE_ROUTINE("创建启动窗口");
  状态() = 窗口状态{};
  状态().服务 = std::move(服务);
  定义控件();
  绑定单击("按钮1", 启动窗口::_按钮1_被单击);
  绑定单击("按钮4", 启动窗口::_按钮4_被单击);
  绑定单击("按钮10", 启动窗口::_按钮10_被单击);
  绑定单击("测试按钮1", 启动窗口::_测试按钮1_被单击);
  绑定单击("测试按钮", 启动窗口::_测试按钮_被单击);
  绑定单击("按钮3", 启动窗口::_按钮3_被单击);
  绑定("超级列表框1", "rclick", 右键菜单);
  绑定("停止服务按钮", "click", 停止服务器);
  绑定("弹出高级配置按钮", "click",
       [](const Event&) { 面板("高级配置区", true, "弹出高级配置按钮", "隐藏高级配置按钮"); });
  绑定("隐藏高级配置按钮", "click",
       [](const Event&) { 面板("高级配置区", false, "弹出高级配置按钮", "隐藏高级配置按钮"); });
  绑定("显示高级配置按钮2", "click",
       [](const Event&) { 面板("右侧配置区", true, "显示高级配置按钮2", "隐藏高级配置按钮1"); });
  绑定("隐藏高级配置按钮1", "click",
       [](const Event&) { 面板("右侧配置区", false, "显示高级配置按钮2", "隐藏高级配置按钮1"); });
  // Neither is modal. The mail window opens once it exists (open_window answers false
  // until then).
  绑定("超级按钮13", "click", [](const Event&) { open_window("邮件系统"); });
  绑定("超级按钮14", "click", [](const Event&) { open_window("json配置窗口"); });
  绑定("运行时间时钟", "tick", [](const Event&) { 启动窗口::_运行时间时钟_周期事件(); });
  绑定单击(k试道按钮, _按钮2_被单击);
  绑定(k试道时钟, "tick", [](const Event&) { _试道时钟_周期事件(); });
  绑定(k世道刷新, "tick", [](const Event&) { _世道刷新_周期事件(); });
  绑定启动窗口开关();
  绑定启动窗口事件();
  // The firework event's burning window follows its two boxes as the operator edits them.
  绑定("编辑框4", "change", [](const Event&) { 跟随烟花窗口(); });
  绑定("编辑框7", "change", [](const Event&) { 跟随烟花窗口(); });
}

void 跟随烟花窗口() {
  const auto& model = core::ConsoleModel::instance();
  置烟花燃放窗口(model.edit("编辑框4"), model.edit("编辑框7"));
}

bool 启动运行时间时钟() { return set_timer(k窗口, "运行时间时钟", k运行时间周期毫秒); }

std::string 当前线路名() { return 状态().线路名; }

void 请求停止服务器() {
  if (状态().服务.请求停止) 状态().服务.请求停止();
}

}  // namespace console

void 启动窗口::_运行时间时钟_周期事件() {
  console::窗口状态& s = console::状态();
  if (++s.秒 >= 60) {
    s.秒 = 0;
    ++s.分;
  }
  if (s.分 >= 60) {
    s.分 = 0;
    ++s.时;
  }
  if (s.时 >= 24) {
    s.时 = 0;
    ++s.天;
  }
  // It counts ticks and never reads the clock.
  core::ConsoleModel::instance().set_edit("json配置窗口.运行时间",
                                          "运行时间:" + std::to_string(s.天) + "天" + std::to_string(s.时) + "时" +
                                              std::to_string(s.分) + "分" + std::to_string(s.秒) + "秒");
}

void 启动窗口::_按钮4_被单击() {
  TRACE_ROUTINE("_按钮4_被单击");
  auto& model = core::ConsoleModel::instance();
  const std::vector<core::ComboItem> 线路 = model.combo_items("组合框1");
  const int 选中 = model.combo_selected("组合框1");
  // The line's value only gates the start: the port is always "//gs.port".
  if (选中 < 0 || 选中 >= static_cast<int>(线路.size()) || 线路[static_cast<std::size_t>(选中)].value == 0) return;
  console::窗口状态& s = console::状态();
  s.线路名 = 线路[static_cast<std::size_t>(选中)].text;
  const bool 成功 = s.服务.启动服务 && s.服务.启动服务();
  输出系统日志(s.线路名 + (成功 ? "启动成功" : "启动失败"));
}
