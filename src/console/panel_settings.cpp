// The monitor window's panel settings: the nine boxes that 配置.json keeps for them, filled
// at start-up and written back by 保存界面配置 (按钮1).
#include <array>
#include <string>

#include "console/config_files.h"
#include "console/monitor_window.h"
#include "console/windows.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "core/trace.h"

namespace console {
namespace {

enum class 存为 { 文本, 整数, 真假 };

struct 面板键 {
  std::string_view 键;
  std::string_view 控件;
  存为 形式;
};

constexpr std::array<面板键, 9> k面板键{{
    {"//aaa.msg", "编辑框2", 存为::文本},
    {"//aaa.msg1", "编辑框1", 存为::文本},
    {"//cs.积分比例", "编辑框22", 存为::整数},
    {"//cs.抽奖比例", "编辑框30", 存为::整数},
    {"//cs.元宝比例", "编辑框31", 存为::整数},
    {"//cs.烟花燃放", "编辑框4", 存为::文本},
    {"//cs.燃放结束", "编辑框7", 存为::文本},
    {"//cs.送首冲", "选择框2", 存为::真假},
    {"//cs.累充轮播", "选择框1", 存为::真假},
}};

}  // namespace

void 填充启动窗口() {
  TRACE_ROUTINE("填充启动窗口");
  const core::TableSnapshot cfg = core::主配置();
  auto& model = core::ConsoleModel::instance();
  for (const 面板键& 项 : k面板键) {
    switch (项.形式) {
      case 存为::文本: model.set_edit(项.控件, cfg->text(项.键)); break;
      case 存为::整数: model.set_edit(项.控件, std::to_string(cfg->integer(项.键))); break;
      case 存为::真假: model.set_check(项.控件, cfg->text(项.键) == "真"); break;
    }
  }
  // The configuration window shows the first notice too.
  model.set_edit("json配置窗口.编辑框6", cfg->text("//aaa.msg"));
  model.combo_clear("组合框1");
  for (const std::string& name : cfg->member_names("//线路")) {
    model.combo_add("组合框1", name, cfg->integer("//线路." + name));
  }
  model.combo_select("组合框1", 0);
  跟随烟花窗口();
}

}  // namespace console

void 启动窗口::_按钮1_被单击() {
  TRACE_ROUTINE("_按钮1_被单击");
  const core::TableSnapshot 当前 = core::主配置();
  // A configuration that never loaded holds nothing but what the panel would add: writing
  // it would replace the operator's whole file with nine keys.
  if (当前->empty()) {
    console::message_box("配置.json 没有载入，界面配置未保存", "保存界面配置");
    return;
  }
  auto& model = core::ConsoleModel::instance();
  配置表 表 = *当前;
  for (const console::面板键& 项 : console::k面板键) {
    switch (项.形式) {
      case console::存为::文本: 表.set_text(项.键, model.edit(项.控件)); break;
      // As the game reads the live box: leading digits, 0 for a text that is no number.
      case console::存为::整数: 表.set_int(项.键, core::text_to_int32(model.edit(项.控件))); break;
      case console::存为::真假: 表.set_text(项.键, model.check(项.控件) ? "真" : "假"); break;
    }
  }
  core::replace_main_config(表);
  console::写配置文件("/配置.json", 表, [](bool ok) {
    if (!ok) 输出系统日志("保存界面配置失败:配置.json 未改动");
  });
}
