#include "console/damage_settings.h"

#include <array>
#include <charconv>
#include <memory>
#include <string>

#include "console/config_editor.h"
#include "console/config_files.h"
#include "console/windows.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/text.h"
#include "core/text_helpers.h"
#include "core/trace.h"

namespace console {
namespace {

constexpr std::string_view k文件 = "/墨川配置/全局伤害控制.json";

// One key of the damage settings: its live setting (under the key's name), its box on
// json配置窗口, and how the file keeps it.
struct 伤害键 {
  std::string_view 名;
  std::string_view 框;
  std::string_view 标签;
  bool 整数;
};

constexpr std::array<伤害键, 11> k伤害键{{
    {"人物物攻系数", "编辑框17", "人物物攻加成：", false},
    {"人物法攻系数", "编辑框18", "人物法攻加成：", false},
    {"木系障碍减血系数", "编辑框19", "木系障碍减血系数：", false},
    {"金系拉刀加成系数", "编辑框20", "金系拉刀加成系数：", false},
    {"木系拉心加成系数", "编辑框21", "木系拉心加成系数：", false},
    {"水系拉防加成基数", "编辑框22", "水系拉防加成基数：", true},
    {"火系拉速加成基数", "编辑框23", "火系拉速加成基数：", true},
    {"番天印连击次数", "编辑框24", "番天印连击次数：", true},
    {"混元金斗加成系数", "编辑框25", "混元金斗加成系数：", false},
    {"法术必杀伤害系数", "编辑框26", "法术必杀伤害系数：", false},
    {"物理必杀伤害系数", "编辑框27", "物理必杀伤害系数：", false},
}};

std::string 路径(const 伤害键& 键) { return "//全局伤害控制." + std::string(键.名); }

// The file's value as the box shows it: a number as decimal text, a text as it stands.
std::string 框文本(const 配置表& 表, const 伤害键& 键) {
  if (!表.has(路径(键))) return "";
  if (键.整数) return std::to_string(表.integer(路径(键)));
  return 表.text(路径(键));
}

// A real of the file: the box's text read as a double, 0 when it is no number.
double 实数(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  return ec == std::errc() ? value : 0.0;
}

}  // namespace

float coefficient_from_text(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  float value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  return ec == std::errc() ? value : 0.0f;
}

void load_character_attack_coefficients() {
  const auto table = core::取数据表("全局伤害控制");
  auto& model = core::ConsoleModel::instance();
  for (const 伤害键& 键 : k伤害键) {
    if (键.名 == "木系障碍减血系数") continue;  // load_battle_poison_factor, with its default
    model.set_setting(键.名, coefficient_from_text(table->text(路径(键))));
  }
}

void load_battle_poison_factor() {
  static constexpr std::string_view kPath = "//全局伤害控制.木系障碍减血系数";
  const auto table = core::取数据表("全局伤害控制");
  const std::string text = table->has(kPath) ? table->text(kPath) : "0.476075";
  core::ConsoleModel::instance().set_setting("木系障碍减血系数", coefficient_from_text(text));
}

void 定义伤害面板(std::string_view 父, int 页) {
  auto& m = core::ConsoleModel::instance();
  m.define(配置窗口控件("伤害说明"), core::ControlKind::label,
           "系数是按倍数计算，基数是按照技能等级乘以基数计算，连击次数建议不要超过2", 父, 页);
  for (const 伤害键& 键 : k伤害键) {
    m.define(配置窗口控件(std::string("标签") + std::string(键.框)), core::ControlKind::label, 键.标签, 父, 页);
    m.define(配置窗口控件(键.框), core::ControlKind::edit, "", 父, 页);
    // The box is the live setting: a change counts from the next use, without a save.
    on(k配置窗口, 键.框, "change", [名 = 键.名](const Event& e) {
      core::ConsoleModel::instance().set_setting(名, coefficient_from_text(e.text));
    });
  }
  m.define(配置窗口控件("按钮83"), core::ControlKind::button, "保存全局伤害配置", 父, 页);
  on(k配置窗口, "按钮83", "click", [](const Event&) { json配置窗口::_按钮83_被单击(); });
}

void 填充伤害面板() {
  配置表 表;
  std::string 文本;
  if (core::read_text_file(core::run_path(k文件), 文本)) 表.parse(文本);
  auto& m = core::ConsoleModel::instance();
  for (const 伤害键& 键 : k伤害键) m.set_edit(配置窗口控件(键.框), 框文本(表, 键));
}

}  // namespace console

void json配置窗口::_按钮83_被单击() {
  TRACE_ROUTINE("_按钮83_被单击");
  auto& m = core::ConsoleModel::instance();
  // The boxes as they are at the click; the file is read again on the worker so that its
  // other keys survive.
  auto 值 = std::make_shared<std::array<std::string, console::k伤害键.size()>>();
  for (std::size_t i = 0; i < console::k伤害键.size(); ++i) (*值)[i] = m.edit(console::配置窗口控件(console::k伤害键[i].框));
  auto 成功 = std::make_shared<bool>(false);
  console::run_on_worker(
      [值, 成功] {
        配置表 表;
        std::string 文本;
        if (core::read_text_file(core::run_path(console::k文件), 文本)) 表.parse(文本);
        for (std::size_t i = 0; i < console::k伤害键.size(); ++i) {
          const console::伤害键& 键 = console::k伤害键[i];
          if (键.整数) {
            表.set_int(console::路径(键), core::text_to_int32((*值)[i]));
          } else {
            表.set_number(console::路径(键), console::实数((*值)[i]));
          }
        }
        *成功 = console::写数据文件(std::string(console::k文件), 表.dump_formatted());
      },
      [成功] { console::message_box(*成功 ? "保存成功" : "保存失败:文件未写入"); });
}
