/*
 * Builds the fake-player controls of the configuration window and carries out what their buttons
 * ask. One table pairs each settings key with its edit box, and the layout, the fill and the save
 * all walk it, so a setting is described in one place. A town button changes its own caption and
 * then sends the connected characters through map entry again, in chunks. Saving and the bulk
 * change read the controls first and pass the values to a worker, which does the file or database
 * work.
 */
#include "console/mercenary_panel.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "character/document.h"
#include "console/config_editor.h"
#include "console/config_files.h"
#include "console/windows.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/text.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "world/map_entry.h"
#include "world/mercenary_rows.h"

namespace console {
namespace {

using core::ControlKind;

constexpr std::string_view k假人配置文件 = "/墨川配置/假人配置.json";
constexpr std::string_view k数量空 = "假人数量编辑框不能空";
constexpr std::string_view k开启标题 = "开启雇佣兵假人";

// One setting: its path in the JSON file, the edit box that shows it and the label's caption. 文本
// decides whether it is read and written as a string or as an integer. 框 also names the label
// control, so it has to be unique in the window.
struct 设置键 {
  std::string_view 键;
  std::string_view 框;
  std::string_view 标签;
  bool 文本;
};

// The save pairs values with these rows by index. Box names need not match the keys: 宠物气血1 is
// edited in 假人气血1.
constexpr std::array<设置键, 15> k设置键{{
    {"//假人配置.名字前缀", "编辑框13", "名字前缀：", true},
    {"//假人配置.假人气血", "假人气血", "假人气血：", false},
    {"//假人配置.假人防御", "假人防御", "假人防御：", false},
    {"//假人配置.假人法伤", "假人法伤", "假人法伤：", false},
    {"//假人配置.假人物伤", "假人物伤", "假人物害：", false},
    {"//假人配置.假人速度", "假人速度", "假人速度：", false},
    {"//假人配置.假人法力", "假人法力", "假人法力：", false},
    {"//宠物配置.宠物名字", "宠物名字", "宠物名字：", true},
    {"//宠物配置.宠物外观", "宠物外观", "宠物外观：", false},
    {"//宠物配置.宠物气血1", "假人气血1", "宠物气血：", false},
    {"//宠物配置.宠物防御1", "假人防御1", "宠物防御：", false},
    {"//宠物配置.宠物法伤1", "假人法伤1", "宠物法伤：", false},
    {"//宠物配置.宠物物伤1", "假人物伤1", "宠物物害：", false},
    {"//宠物配置.宠物速度1", "假人速度1", "宠物速度：", false},
    {"//宠物配置.宠物法力1", "假人法力1", "宠物法力：", false},
}};

// The three towns whose switch is the caption of their button.
constexpr std::array<std::string_view, 3> k城镇{"揽仙镇", "东海渔村", "无名小镇"};

// The values 组合框3 offers for the bulk change.
constexpr std::array<std::string_view, 4> k可改字段{"物伤", "法伤", "防御", "速度"};

// As the map entry walks a map's players: the packets that arrive meanwhile wait for one
// chunk at most.
constexpr std::size_t k每批人数 = 64;

// A file that can't be read gives the caller a 配置表 as constructed, with no error reported.
配置表 读设置文件() {
  配置表 表;
  std::string 文本;
  if (core::read_text_file(core::run_path(k假人配置文件), 文本)) 表.parse(文本);
  return 表;
}

// Every character in the game enters its map again, a chunk per logic task, and gets the
// map's players and fake players anew.
void 重新进入(std::shared_ptr<std::vector<net::ConnectionId>> 连接, std::size_t 起) {
  // With 150 connections the chunks are 0 to 63, 64 to 127 and 128 to 149; the last stops at the
  // list's size and posts no successor.
  const std::size_t 止 = std::min(起 + k每批人数, 连接->size());
  for (std::size_t i = 起; i < 止; ++i) {
    const net::ConnectionId c = (*连接)[i];
    if (客户表().取ID(c) < 1) continue;  // left meanwhile
    // The position is taken when the character's turn comes, so one who moved after the click
    // enters the map they are on now.
    const 坐标记录 位置 = 客户表().取坐标(c);
    加载地图玩家(c, 位置.地图, 位置);
  }
  // Posting the rest instead of looping lets waiting tasks run in between. The captured pointer
  // keeps the list alive until the last chunk.
  if (止 < 连接->size()) core::post_logic([连接, 止] { 重新进入(连接, 止); });
}

void 开启城镇(std::string_view 城镇) {
  auto& m = core::ConsoleModel::instance();
  // A count that reads as 0 ends the click here, with the caption unchanged and nobody
  // re-entering.
  if (core::text_to_int32(m.edit(配置窗口控件(std::string(城镇) + "假人"))) == 0) {
    message_box(k数量空);
    return;
  }
  // The caption has to change before the walk: map entry reads it as the switch, and the first
  // chunk runs inside this call.
  m.set_edit(配置窗口控件(std::string(城镇) + "刷新假人"), "已刷新" + std::string(城镇) + "假人");
  // The connections are copied because the walk spans several tasks, during which players may come
  // and go.
  auto 连接 = std::make_shared<std::vector<net::ConnectionId>>();
  for (const auto& [角色ID, c] : 客户表().取ID表()) {
    if (c >= 1) 连接->push_back(c);
  }
  if (!连接->empty()) 重新进入(连接, 0);
}

}  // namespace

void 定义假人面板(std::string_view 父, int 页) {
  auto& m = core::ConsoleModel::instance();
  m.define(配置窗口控件("分组框雇佣兵"), ControlKind::group, "雇佣兵假人", 父, 页);
  for (std::string_view 城镇 : k城镇) {
    const std::string 名(城镇);
    m.define(配置窗口控件("标签" + 名), ControlKind::label, 名, "分组框雇佣兵");
    m.define(配置窗口控件(名 + "假人"), ControlKind::edit, "", "分组框雇佣兵");
    m.set_edit(配置窗口控件(名 + "假人"), "30");
    m.define(配置窗口控件(名 + "刷新假人"), ControlKind::button, k开启标题, "分组框雇佣兵");
  }
  on(k配置窗口, "揽仙镇刷新假人", "click", [](const Event&) { json配置窗口::_揽仙镇刷新假人_被单击(); });
  on(k配置窗口, "东海渔村刷新假人", "click", [](const Event&) { json配置窗口::_东海渔村刷新假人_被单击(); });
  on(k配置窗口, "无名小镇刷新假人", "click", [](const Event&) { json配置窗口::_无名小镇刷新假人_被单击(); });

  m.define(配置窗口控件("分组框铁血假人"), ControlKind::group, "铁血假人", 父, 页);
  for (const 设置键& 项 : k设置键) {
    m.define(配置窗口控件(std::string("标签") + std::string(项.框)), ControlKind::label, 项.标签, "分组框铁血假人");
    m.define(配置窗口控件(项.框), ControlKind::edit, "", "分组框铁血假人");
  }
  m.define(配置窗口控件("按钮73"), ControlKind::button, "保存假人配置", "分组框铁血假人");
  m.define(配置窗口控件("组合框3"), ControlKind::combo, "", "分组框铁血假人");
  // Emptied first, so that laying out the panel again does not list the fields twice.
  m.combo_clear(配置窗口控件("组合框3"));
  for (std::string_view 字段 : k可改字段) m.combo_add(配置窗口控件("组合框3"), 字段, 0);
  m.define(配置窗口控件("编辑框39"), ControlKind::edit, "", "分组框铁血假人");
  m.define(配置窗口控件("按钮78"), ControlKind::button, "修改", "分组框铁血假人");
  on(k配置窗口, "按钮73", "click", [](const Event&) { json配置窗口::_按钮73_被单击(); });
  on(k配置窗口, "按钮78", "click", [](const Event&) { json配置窗口::_按钮78_被单击(); });
}

// Overwrites whatever is in the boxes, edits not yet saved included.
void 填充假人面板() {
  const 配置表 表 = 读设置文件();
  auto& m = core::ConsoleModel::instance();
  for (const 设置键& 项 : k设置键) {
    m.set_edit(配置窗口控件(项.框), 项.文本 ? 表.text(项.键) : std::to_string(表.integer(项.键)));
  }
}

}  // namespace console

void json配置窗口::_揽仙镇刷新假人_被单击() {
  TRACE_ROUTINE("_揽仙镇刷新假人_被单击");
  console::开启城镇("揽仙镇");
}

void json配置窗口::_东海渔村刷新假人_被单击() {
  TRACE_ROUTINE("_东海渔村刷新假人_被单击");
  console::开启城镇("东海渔村");
}

void json配置窗口::_无名小镇刷新假人_被单击() {
  TRACE_ROUTINE("_无名小镇刷新假人_被单击");
  console::开启城镇("无名小镇");
}

void json配置窗口::_按钮73_被单击() {
  TRACE_ROUTINE("_按钮73_被单击");
  auto& m = core::ConsoleModel::instance();
  // The boxes are read here, on the logic executor, so the worker needs only this copy. The shared
  // flag carries its result to the closing message.
  auto 值 = std::make_shared<std::array<std::string, console::k设置键.size()>>();
  for (std::size_t i = 0; i < 值->size(); ++i) (*值)[i] = m.edit(console::配置窗口控件(console::k设置键[i].框));
  auto 成功 = std::make_shared<bool>(false);
  console::run_on_worker(
      [值, 成功] {
        // Read again, so that the file's other keys survive.
        配置表 表 = console::读设置文件();
        for (std::size_t i = 0; i < 值->size(); ++i) {
          const console::设置键& 项 = console::k设置键[i];
          if (项.文本) {
            表.set_text(项.键, (*值)[i]);
          } else {
            // An entry of 12 is stored as the number 12, while a name of 12 stays a string.
            表.set_int(项.键, core::text_to_int32((*值)[i]));
          }
        }
        *成功 = console::写数据文件(std::string(console::k假人配置文件), 表.dump_formatted());
      },
      [成功] { console::message_box(*成功 ? "保存成功" : "保存失败:文件未写入"); });
}

void json配置窗口::_按钮78_被单击() {
  TRACE_ROUTINE("_按钮78_被单击");
  auto& m = core::ConsoleModel::instance();
  const int 选中 = m.combo_selected(console::配置窗口控件("组合框3"));
  const auto 项 = m.combo_items(console::配置窗口控件("组合框3"));
  // Covers both no selection and an index past the list, before it is used below.
  if (选中 < 0 || static_cast<std::size_t>(选中) >= 项.size()) {
    console::message_box("请先选择要修改的属性");
    return;
  }
  // The entry's text is itself the member name written into each document, so the combo's entries
  // must match the documents' keys exactly.
  const std::string 字段 = 项[static_cast<std::size_t>(选中)].text;
  const std::int32_t 值 = core::text_to_int32(m.edit(console::配置窗口控件("编辑框39")));
  // Every row there is, whatever its id.
  console::run_on_worker(
      [字段, 值] {
        const core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_mercenaries, {});
        if (!行.ok) {
          输出系统日志("假人修改失败:" + 行.error);
          return;
        }
        for (std::size_t i = 0; i < 行.rows.size(); ++i) {
          角色文档 文档;
          // A row whose document does not parse is passed over and stays as it is.
          if (!文档.parse(行.text(i, "角色"))) continue;
          const std::int32_t ID = core::text_to_int32(行.text(i, "id"));
          文档.set_int(字段, 值);
          const std::string 文本 = 文档.dump();
          // The database comes first: if the write fails, the table in memory and the cache keep
          // the old document too. Each row stands alone, so rows already changed stay changed.
          if (!游戏库连接池().run(core::GameSql::update_mercenary_document, {文本, ID}).ok) continue;
          假人表().改角色(ID, 文本);
          文档缓存().set(角色文档键(ID), 文本);
        }
      },
      [] {});
}
