/*
 * Lays out the window and ties its controls to their work. The six rights buttons share one path:
 * each passes its operation to 执行按钮, which adds the name and the lookup mode from the boxes and
 * hands all three to 执行客服操作. A right click on a row first copies its ID and name into two boxes
 * and then opens the menu, so copying the name works from the box and not from a row that a
 * refresh may have replaced.
 */
#include "console/online_monitor.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "console/attribute_editor.h"
#include "console/gm_rights.h"
#include "console/monitor_window.h"
#include "console/quick_delivery.h"
#include "console/windows.h"
#include "core/console_model.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/text_helpers.h"
#include "core/trace.h"

namespace console {
namespace {

using core::ControlKind;

constexpr std::string_view k标题 = "在线监控-墨川";
// The online list's columns the menu reads: the name and the ID.
constexpr std::size_t k名字列 = 2;
// Both positions count from 0 in the row that 刷新一行 builds: the name is its third value, the ID its
// ninth. A column added or moved there must be followed here.
constexpr std::size_t kID列 = 8;

// "按钮1" becomes "在线监控.按钮1", the form the model calls take; on() and the parent argument of define
// take the bare name.
std::string 监控窗(std::string_view 控件) { return std::string(k在线监控窗口) + "." + std::string(控件); }

struct 权限按钮 {
  std::string_view 控件;
  std::string_view 文字;
  客服操作 操作;
};
// The control names mislead: 禁言1 and 禁言2 grant and withdraw GM. The operation in the third column
// decides what a click does, and layout and binding both read this table.
constexpr std::array<权限按钮, 6> k权限按钮{{
    {"禁言", "禁言", 客服操作::禁言},
    {"解除禁言", "解禁", 客服操作::解禁},
    {"封角色按钮", "封角色", 客服操作::封角色},
    {"解封角色按钮", "解封角色", 客服操作::解封角色},
    {"禁言1", "设为GM", 客服操作::设为GM},
    {"禁言2", "取消GM", 客服操作::取消GM},
}};

void 定义监控控件() {
  auto& m = core::ConsoleModel::instance();
  m.define_window(k在线监控窗口, k标题);
  m.define(监控窗("分组框1"), ControlKind::group, "在线角色");
  // The list and the status bars are the monitor window's too; defined again here, they
  // keep their columns and rows and take their place in this window.
  m.define(监控窗("超级列表框1"), ControlKind::list, "", "分组框1");
  m.define(监控窗("按钮1"), ControlKind::button, "刷新在线角色", "分组框1");
  m.define(监控窗("分组框8"), ControlKind::group, "", "分组框1");
  m.define(监控窗("透明标签1"), ControlKind::label, "角色名字：", "分组框8");
  m.define(监控窗("编辑框9"), ControlKind::edit, "", "分组框8");
  m.define(监控窗("组合框1"), ControlKind::combo, "", "分组框8");
  // Emptied before filling, so the box holds just the two modes even when the window is laid out
  // again.
  m.combo_clear(监控窗("组合框1"));
  m.combo_add(监控窗("组合框1"), k按名字, 0);
  m.combo_add(监控窗("组合框1"), k按ID, 1);
  m.combo_select(监控窗("组合框1"), 0);
  for (const 权限按钮& 按钮 : k权限按钮) m.define(监控窗(按钮.控件), ControlKind::button, 按钮.文字, "分组框8");
  m.define(监控窗("分组框2"), ControlKind::group, "系统状态");
  m.define(监控窗("状态条2"), ControlKind::status, "", "分组框2");
  m.define(监控窗("状态条1"), ControlKind::status, "", "分组框2");
  m.define(监控窗("编辑框5"), ControlKind::edit);
  m.define(监控窗("编辑框20"), ControlKind::edit);
}

// The mode box's text: the lookup of the six buttons.
std::string 查找方式() {
  auto& m = core::ConsoleModel::instance();
  const int 选中 = m.combo_selected(监控窗("组合框1"));
  const auto 项 = m.combo_items(监控窗("组合框1"));
  // An index outside the items, such as -1 for no selection, falls back to the lookup by name.
  return 选中 >= 0 && 选中 < static_cast<int>(项.size()) ? 项[static_cast<std::size_t>(选中)].text : std::string(k按名字);
}

// One of the six buttons on the name in 编辑框9; its message, if any, comes back with the
// click's reply.
void 执行按钮(客服操作 操作) {
  const std::string 名字 = core::ConsoleModel::instance().edit(监控窗("编辑框9"));
  auto 消息 = std::make_shared<std::string>();
  // Both callbacks share 消息, which outlives this function. The text must be stored before 回复 runs,
  // because that is when it is read; an empty one shows no box.
  std::function<void()> 回复 = keep_reply_until([消息] {
    if (!消息->empty()) message_box(*消息);
  });
  执行客服操作(操作, 名字, 查找方式(), [消息, 回复](std::string 文本) {
    *消息 = std::move(文本);
    回复();
  });
}

void 监控行菜单(const Event&) {
  TRACE_ROUTINE("_超级列表框1_右键单击表项");
  auto& m = core::ConsoleModel::instance();
  const int 行 = m.selected(监控窗("超级列表框1"));
  const auto 行们 = m.list_rows(监控窗("超级列表框1"));
  // With no row selected, or an index past the end of the list, no menu opens and the two boxes
  // keep their earlier texts.
  if (行 < 0 || 行 >= static_cast<int>(行们.size())) return;
  const std::vector<std::string>& 列 = 行们[static_cast<std::size_t>(行)];
  m.set_edit(监控窗("编辑框5"), 列.size() > kID列 ? 列[kID列] : "");
  m.set_edit(监控窗("编辑框20"), 列.size() > k名字列 ? 列[k名字列] : "");
  // The choice counts from 1 in the order of the entries, so a new entry in the middle shifts the
  // cases below. Any other number does nothing.
  popup_menu({{"复制名字"}, {"属性修改"}, {"快速发货"}}, [](int 项) {
    switch (项) {
      case 1:
        return 在线监控::_复制名字_被选择();
      case 2:
        return 打开属性修改();
      case 3:
        return 打开快速发货();
      default:
        return;
    }
  });
}

}  // namespace

void 创建在线监控窗口() {
  TRACE_ROUTINE("创建在线监控窗口");
  定义监控控件();
  on(k在线监控窗口, "按钮1", "click", [](const Event&) { 在线监控::_按钮1_被单击(); });
  on(k在线监控窗口, "超级列表框1", "rclick", 监控行菜单);
  for (const 权限按钮& 按钮 : k权限按钮) {
    on(k在线监控窗口, 按钮.控件, "click", [操作 = 按钮.操作](const Event&) { 执行按钮(操作); });
  }
}

}  // namespace console

// The reply of the click waits for the last group of the list.
void 在线监控::_按钮1_被单击() {
  TRACE_ROUTINE("_按钮1_被单击");
  console::写状态行(console::k在线监控窗口);
  刷新角色后(console::keep_reply_until([] {}));
}

void 在线监控::_复制名字_被选择() {
  TRACE_ROUTINE("_复制名字_被选择");
  const std::string 名字 = core::ConsoleModel::instance().edit(console::监控窗("编辑框20"));
  auto 行 = std::make_shared<core::DbResult>();
  console::run_on_worker(
      [名字, 行] { *行 = 游戏库连接池().run(core::GameSql::select_character_account_by_name, {名字}); },
      [名字, 行] {
        // Both refusals return before 编辑框9 and the clipboard are written, so a failed copy leaves
        // them as they were.
        if (!行->has_row()) return console::message_box("没有这个角色");
        if (core::text_to_int32(行->text(0, std::size_t{0})) == 0) return console::message_box("玩家不在线");
        core::ConsoleModel::instance().set_edit(console::监控窗("编辑框9"), 名字);
        console::copy_to_clipboard(名字);
        console::message_box("复制成功");
      });
}
