/*
 * Lays the configuration window out as named controls in core::ConsoleModel and ties their events
 * to handlers. 创建配置窗口 defines the controls before it binds the clicks, and defines a parent such
 * as 分组框7 before the boxes that go inside it. 填充配置窗口 is the later step that puts loaded settings
 * into panels 创建配置窗口 has already built. The click handlers at the end sit outside namespace
 * console and reach back into it for the panel switch and the chest count.
 */
#include "console/config_window.h"

#include <array>
#include <string>

#include "arena/schedule.h"
#include "battle/monsters/registry.h"
#include "console/agent_windows.h"
#include "console/auction_controls.h"
#include "console/config_editor.h"
#include "console/json_script.h"
#include "console/damage_settings.h"
#include "console/mercenary_panel.h"
#include "console/monitor_window.h"
#include "console/switches.h"
#include "console/world_events.h"
#include "console/windows.h"
#include "core/console_model.h"
#include "core/trace.h"

namespace console {
namespace {

using core::ControlKind;

constexpr std::string_view k配置窗口标题 = "青檀KXServer";
constexpr std::int32_t k宝箱数 = 20;

// The greeting 编辑框1 holds until the first load.
constexpr std::string_view k问候 =
    R"({"欢迎使用青檀":{"特色1":"载入按钮把服务端正在使用的配置放进编辑框","特色2":"查错把文本画成树，选中一项看它的名称和内容",)"
    R"("特色3":"压缩与展开整理文本的格式","特色4":"修改配置写入文件，服务端同步生效"}})";

// Gives the name the model knows a control by. The define, combo and visibility calls need this
// form, while on() takes the window and the bare control name separately.
std::string 窗(std::string_view 控件) { return 配置窗口控件(控件); }

// 页 is the index of a page of 选择夹1, counted from 0 in the order the pages are added.
struct 按钮分组 {
  std::string_view 名;
  std::string_view 标题;
  int 页;
};

// The array size is written out, so a new group means raising 11 as well. The load buttons name
// these groups as their parent through 行.分组.
constexpr std::array<按钮分组, 11> k按钮分组{{
    {"分组框1", "常用配置", 1},
    {"分组框8", "特色玩法", 1},
    {"分组框9", "自定义/礼包/兑换/怪物", 1},
    {"分组框2", "八大BOSS", 2},
    {"分组框3", "上古万年天地星", 2},
    {"分组框4", "日常-妖塔-战神财神--海盗", 2},
    {"分组框5", "百年BOSS", 2},
    {"分组框6", "九天真君", 2},
    {"分组框10", "DIY-定制BOSS", 3},
    {"分组框7", "世道配置", 3},
    {"分组框11", "盲盒配置", 3},
}};

void 定义配置窗口控件() {
  auto& m = core::ConsoleModel::instance();
  m.define_window(k配置窗口, k配置窗口标题);

  // A tab control's pages are entered as combo items. Their order gives the page numbers passed
  // last to define: "主控界面" is 0 and "核心体系" is 3, so inserting a page in the middle shifts the
  // groups of k按钮分组 too.
  m.define(窗("选择夹1"), ControlKind::tabs);
  m.combo_clear(窗("选择夹1"));
  for (const char* 页 : {"主控界面", "常用配置", "怪物奖励", "核心体系"}) m.combo_add(窗("选择夹1"), 页, 0);
  m.combo_select(窗("选择夹1"), 0);

  // 主控界面: the uptime, the service status that a periodic job writes, the windows.
  m.define(窗("运行时间"), ControlKind::label, "运行时间:0天0时0分0秒", "选择夹1", 0);
  // Each row makes a caption label and the edit box beside it; the boxes start empty and wait for
  // the status to be written.
  for (const auto& [标签, 文字, 编辑框] : std::array<std::array<std::string_view, 3>, 4>{{
           {"标签怪物数量", "怪物数量", "编辑框8"},
           {"标签怪物队列", "剩余怪物ID", "编辑框9"},
           {"标签在线人数", "在线人数", "编辑框11"},
           {"标签客户队列", "剩余客户位", "编辑框12"},
       }}) {
    m.define(窗(标签), ControlKind::label, 文字, "选择夹1", 0);
    m.define(窗(编辑框), ControlKind::edit, "", "选择夹1", 0);
  }
  m.define(窗("超级按钮13"), ControlKind::button, "发送邮件", "选择夹1", 0);
  m.define(窗("超级按钮14"), ControlKind::button, "在线管理", "选择夹1", 0);
  m.define(窗("超级按钮15"), ControlKind::button, "代理系统", "选择夹1", 0);
  m.define(窗("单选框1"), ControlKind::radio, "战斗开局是否火眼", "选择夹1", 0);

  // The groups come before the buttons of the next loop, which name them as parents.
  for (const 按钮分组& 组 : k按钮分组) m.define(窗(组.名), ControlKind::group, 组.标题, "选择夹1", 组.页);
  for (const 配置行& 行 : 配置文件表()) {
    // A row of the table without a button name gets no button here.
    if (!行.按钮.empty()) m.define(窗(行.按钮), ControlKind::button, 行.标题, 行.分组, 行.页);
  }
  m.define(窗("按钮7"), ControlKind::button, "载入宠物配置", "分组框1");
  m.define(窗("按钮9"), ControlKind::button, "载入道具配置", "分组框1");
  // Without caption and out of sight, as the operators have always had it.
  m.define(窗("按钮84"), ControlKind::button, "", "分组框1");
  // Hidden but still defined, because 创建配置窗口 binds a click to it.
  m.set_visible(窗("按钮84"), false);

  // The editing panel, out of view until 显示高级配置按钮3 opens it.
  m.define(窗("显示高级配置按钮3"), ControlKind::button, "打开配置修改");
  m.define(窗("隐藏高级配置按钮1"), ControlKind::button, "隐藏配置修改");
  // With 选择夹2 hidden below and 显示高级配置按钮3 left visible, this is the same state that 编辑面板(false)
  // produces.
  m.set_visible(窗("隐藏高级配置按钮1"), false);
  m.define(窗("选择夹2"), ControlKind::tabs);
  m.combo_clear(窗("选择夹2"));
  m.combo_add(窗("选择夹2"), "配置修改", 0);
  m.combo_select(窗("选择夹2"), 0);
  m.set_visible(窗("选择夹2"), false);
  m.define(窗("编辑框1"), ControlKind::memo, "", "选择夹2");
  // The greeting is kept compact and is parsed and written again with four-space indentation. The
  // parse result is dereferenced directly, so k问候 has to stay valid strict JSON.
  m.set_edit(窗("编辑框1"), write_json(*read_strict_json(k问候), "    "));
  m.define(窗("选择框1"), ControlKind::check, "同步更新预览", "选择夹2");
  m.define(窗("按钮6"), ControlKind::button, "修改配置", "选择夹2");
  m.define(窗("按钮1"), ControlKind::button, "查错", "选择夹2");
  m.define(窗("按钮3"), ControlKind::button, "压缩json代码", "选择夹2");
  m.define(窗("按钮2"), ControlKind::button, "展开json代码", "选择夹2");
  m.define(窗("按钮4"), ControlKind::button, "清空", "选择夹2");
  m.define(窗("树型框1"), ControlKind::tree, "", "选择夹2");
  m.define(窗("标签名称"), ControlKind::label, "名称：", "选择夹2");
  m.define(窗("编辑框2"), ControlKind::edit, "", "选择夹2");
  m.define(窗("标签内容"), ControlKind::label, "内容：", "选择夹2");
  m.define(窗("编辑框3"), ControlKind::edit, "", "选择夹2");
  // 当前配置名: the last load's name, out of sight.
  m.define(窗("编辑框4"), ControlKind::edit, "", "选择夹2");
  m.set_visible(窗("编辑框4"), false);
}

// The two buttons swap with the panel: whichever one would change the current state is the one in
// view.
void 编辑面板(bool 显示) {
  auto& m = core::ConsoleModel::instance();
  m.set_visible(窗("选择夹2"), 显示);
  m.set_visible(窗("显示高级配置按钮3"), !显示);
  m.set_visible(窗("隐藏高级配置按钮1"), 显示);
}

// Closing the window asks whether to stop the server: Yes stops it in order (everyone
// saved), No closes the window (超级按钮14 of the monitor opens it again), Cancel keeps it.
void 配置窗口关闭询问(const Event&) {
  TRACE_ROUTINE("_json配置窗口_可否被关闭");
  ask("是否关闭服务端？", "墨川!!!", Buttons::yes_no_cancel, [](Answer 回答) {
    if (回答 == Answer::yes) {
      请求停止服务器();
    } else if (回答 == Answer::no) {
      close_window(k配置窗口);
    }
  });
}

// Adapts a handler without parameters to the event callback; the event itself is dropped, so this
// suits clicks that need no data from it.
void 配置窗口单击(std::string_view 控件, void (*处理)()) {
  on(k配置窗口, 控件, "click", [处理](const Event&) { 处理(); });
}

}  // namespace

void 创建配置窗口() {
  TRACE_ROUTINE("创建配置窗口");
  定义配置窗口控件();
  绑定配置编辑();
  配置窗口单击("按钮84", json配置窗口::_按钮84_被单击);
  配置窗口单击("显示高级配置按钮3", json配置窗口::_显示高级配置按钮3_被单击);
  配置窗口单击("隐藏高级配置按钮1", json配置窗口::_隐藏高级配置按钮1_被单击);
  // None is modal; a window that does not exist yet stays shut (open_window says false).
  on(k配置窗口, "超级按钮13", "click", [](const Event&) { open_window("邮件系统"); });
  on(k配置窗口, "超级按钮14", "click", [](const Event&) { open_window("在线监控"); });
  on(k配置窗口, "超级按钮15", "click", [](const Event&) { 打开代理系统(); });
  // The empty control name binds the event to the window itself.
  on(k配置窗口, "", "close", 配置窗口关闭询问);
  绑定配置窗口开关();
  绑定配置窗口事件();
  定义假人面板("选择夹1", 0);
  auto& m = core::ConsoleModel::instance();
  // The tournament's stage lengths in seconds, read when each stage timer is set.
  for (const auto& [框, 标签, 文字] : std::array<std::array<std::string_view, 3>, 4>{{
           {k报名框, "报名阶段：", "600"},
           {k元魔框, "元魔阶段：", "1800"},
           {k准备框, "巅峰准备：", "120"},
           {k对决框, "巅峰对决：", "3600"}}}) {
    // The label's name is "标签" followed by the box's own name, so the two stay paired when a box
    // constant changes.
    m.define(窗(std::string("标签") + std::string(框)), ControlKind::label, 标签, "分组框7", 3);
    // The values are text in seconds: "600" is ten minutes and "3600" one hour.
    m.define(窗(框), ControlKind::edit, 文字, "分组框7", 3);
  }
  m.define(窗(k开启试道按钮), ControlKind::button, "开启试道", "分组框7", 3);
  配置窗口单击(k开启试道按钮, _按钮50_被单击);
  // Defined before 定义伤害面板, which is given this group's name to place its controls in.
  m.define(窗("分组框伤害"), ControlKind::group, "人物物攻/法攻/全局控制", "选择夹1", 0);
  定义伤害面板("分组框伤害", 0);
  定义拍卖控件();
}

void 填充配置窗口() {
  TRACE_ROUTINE("填充配置窗口");
  填充假人面板();
  填充伤害面板();
  // Runs the click handler of 查错 directly, so the greeting placed in 编辑框1 is checked as if an
  // operator had pressed the button.
  json配置窗口::_按钮1_被单击();
}

}  // namespace console

void json配置窗口::_按钮84_被单击() {
  TRACE_ROUTINE("_按钮84_被单击");
  怪物注册表().增加天降宝箱(console::k宝箱数);
}

void json配置窗口::_显示高级配置按钮3_被单击() { console::编辑面板(true); }

void json配置窗口::_隐藏高级配置按钮1_被单击() { console::编辑面板(false); }
