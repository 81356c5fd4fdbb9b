/*
 * Loads, checks and saves configuration tables as JSON text, driven by the rows of k配置行. A load
 * writes the table held in memory into 编辑框1 and the row's name into 编辑框4; that name is the only
 * link by which a later save finds its file. A save reads the text twice, leniently for the tree
 * and strictly for the file, then writes, reads back and reloads on a worker. The step after it,
 * on the logic executor, reports a failure or runs the row's follow-up and reports success. Tree
 * items are a flat list in which depth alone tells parent from child.
 */
#include "console/config_editor.h"

#include <boost/json/value.hpp>

#include <memory>
#include <optional>
#include <string>

#include "battle/monsters/spawn_timers.h"
#include "console/config_files.h"
#include "console/json_script.h"
#include "console/windows.h"
#include "core/config.h"
#include "core/text.h"
#include "core/trace.h"
#include "world/map_cache.h"

namespace console {
namespace {

namespace json = boost::json;

constexpr std::string_view k代码出错 = "代码出错啦";
constexpr std::string_view k代码出错标题 = "墨川1.0";
constexpr std::string_view k修改成功 = "修改成功,服务端同步生效!";
constexpr std::string_view k墨川标题 = "墨川";
// What the load buttons and the indent button lay the text out with.
constexpr std::string_view k展开缩进 = "4";

// The group boxes of the load buttons (the layout names them).
constexpr std::string_view k组常用 = "分组框1";
constexpr std::string_view k组八大 = "分组框2";
constexpr std::string_view k组上古 = "分组框3";
constexpr std::string_view k组日常 = "分组框4";
constexpr std::string_view k组百年 = "分组框5";
constexpr std::string_view k组九天 = "分组框6";
constexpr std::string_view k组世道 = "分组框7";
constexpr std::string_view k组特色 = "分组框8";
constexpr std::string_view k组自定义 = "分组框9";
constexpr std::string_view k组DIY = "分组框10";
constexpr std::string_view k组盲盒 = "分组框11";
// 按钮19 stands on the page 怪物奖励 itself.
constexpr std::string_view k选择夹 = "选择夹1";
// Used by the one row that sits on the tab control itself; rows in a group box keep page 0.
constexpr int k怪物页 = 2;

// Names must be unique, since 查配置行 returns the first match. A row with an empty button gets no
// handler but can still be found by name. The texts are literals and the vector is constant, so
// views and row pointers taken from it stay valid in handlers and worker steps.
const std::vector<配置行> k配置行 = {
    {"新人上线物品", "按钮5", "自定义上线赠送", "/墨川配置/新人上线道具称谓.json", 保存后::无, k组常用},
    {"系统配置", "按钮10", "载入系统配置", "/配置.json", 保存后::初始化配置, k组常用},
    {"宠物配置", "", "", "/data/宠物/宠物配置.json", 保存后::无, k组常用},
    {"积分配置", "按钮8", "载入积分商城", "/data/福利/积分配置.json", 保存后::无, k组常用},
    {"道具配置", "", "", "/data/道具/道具配置.json", 保存后::无, k组常用},
    {"卡片配置", "按钮11", "载入变身卡配置", "/data/变身卡属性.json", 保存后::无, k组常用},
    {"抽奖配置", "按钮12", "载入好礼抽奖", "/data/福利/抽奖配置.json", 保存后::无, k组常用},
    {"全福利", "按钮13", "载入签到配置", "/data/全福利.json", 保存后::无, k组常用},
    {"怪物资质", "按钮19", "自定义怪物属性", "/data/怪物/怪物资质配置/怪物配置.json", 保存后::无, k选择夹, k怪物页},
    {"上古奖励", "按钮22", "上古奖励", "/data/怪物/上古万年配置/上古奖励配置.json", 保存后::无, k组上古},
    {"万年奖励", "按钮18", "万年奖励", "/data/怪物/上古万年配置/万年奖励配置.json", 保存后::无, k组上古},
    {"地星奖励", "按钮17", "地星奖励", "/data/怪物/天地星君配置/地星奖励配置.json", 保存后::无, k组上古},
    {"天星奖励", "按钮20", "天星奖励", "/data/怪物/天地星君配置/天星奖励配置.json", 保存后::无, k组上古},
    {"日常奖励", "按钮23", "日常活动", "/data/怪物/日常怪物配置/日常怪物奖励.json", 保存后::无, k组日常},
    {"海盗奖励", "按钮14", "海盗奖励", "/data/怪物/海盗战神配置/海盗奖励配置.json", 保存后::无, k组日常},
    {"战神奖励", "按钮16", "战神奖励", "/data/怪物/海盗战神配置/战神奖励配置.json", 保存后::无, k组日常},
    {"黑熊奖励", "按钮15", "黑熊奖励", "/data/怪物/八大BOS配置/黑熊奖励配置.json", 保存后::无, k组八大},
    {"蝎后奖励", "按钮29", "蝎后奖励", "/data/怪物/八大BOS配置/蝎后奖励配置.json", 保存后::无, k组八大},
    {"鬼猿奖励", "按钮35", "鬼猿奖励", "/data/怪物/八大BOS配置/鬼猿奖励配置.json", 保存后::无, k组八大},
    {"魔猪奖励", "按钮34", "魔猪奖励", "/data/怪物/八大BOS配置/魔猪奖励配置.json", 保存后::无, k组八大},
    {"朱雀奖励", "按钮33", "魔雀奖励", "/data/怪物/八大BOS配置/魔雀奖励配置.json", 保存后::无, k组八大},
    {"疆良奖励", "按钮32", "魔化疆良", "/data/怪物/八大BOS配置/杀戮奖励配置.json", 保存后::无, k组八大},
    {"魔尊奖励", "按钮31", "魔尊奖励", "/data/怪物/八大BOS配置/魔尊奖励配置.json", 保存后::无, k组八大},
    {"青龙奖励", "按钮36", "魔龙青龙", "/data/怪物/八大BOS配置/魔龙奖励配置.json", 保存后::无, k组八大},
    {"百刺奖励", "按钮37", "百刺奖励", "/data/怪物/百年BOS配置/百刺奖励配置.json", 保存后::无, k组百年},
    {"百骨奖励", "按钮30", "百骨奖励", "/data/怪物/百年BOS配置/百骨奖励配置.json", 保存后::无, k组百年},
    {"百花奖励", "按钮24", "百花奖励", "/data/怪物/百年BOS配置/百花奖励配置.json", 保存后::无, k组百年},
    {"百罗奖励", "按钮25", "百罗奖励", "/data/怪物/百年BOS配置/百罗奖励配置.json", 保存后::无, k组百年},
    {"百牛奖励", "按钮26", "百牛奖励", "/data/怪物/百年BOS配置/百牛奖励配置.json", 保存后::无, k组百年},
    {"百狮奖励", "按钮27", "百狮奖励", "/data/怪物/百年BOS配置/百狮奖励配置.json", 保存后::无, k组百年},
    {"百象奖励", "按钮28", "百象奖励", "/data/怪物/百年BOS配置/百象奖励配置.json", 保存后::无, k组百年},
    {"百羊奖励", "按钮21", "百羊奖励", "/data/怪物/百年BOS配置/百羊奖励配置.json", 保存后::无, k组百年},
    {"百猪奖励", "按钮38", "百猪奖励", "/data/怪物/百年BOS配置/百猪奖励配置.json", 保存后::无, k组百年},
    {"朱天君奖励", "按钮47", "朱天君奖励", "/data/怪物/九天星君配置/朱天奖励配置.json", 保存后::无, k组九天},
    {"变天君奖励", "按钮46", "变天君奖励", "/data/怪物/九天星君配置/变天奖励配置.json", 保存后::无, k组九天},
    {"成天君奖励", "按钮41", "成天君奖励", "/data/怪物/九天星君配置/成天奖励配置.json", 保存后::无, k组九天},
    {"赤天君奖励", "按钮42", "赤天君奖励", "/data/怪物/九天星君配置/赤天奖励配置.json", 保存后::无, k组九天},
    {"昊天君奖励", "按钮43", "昊天君奖励", "/data/怪物/九天星君配置/昊天奖励配置.json", 保存后::无, k组九天},
    {"钧天君奖励", "按钮44", "钧天君奖励", "/data/怪物/九天星君配置/钧天奖励配置.json", 保存后::无, k组九天},
    {"玄天君奖励", "按钮45", "玄天君奖励", "/data/怪物/九天星君配置/玄天奖励配置.json", 保存后::无, k组九天},
    {"阳天君奖励", "按钮40", "阳天君奖励", "/data/怪物/九天星君配置/阳天奖励配置.json", 保存后::无, k组九天},
    {"幽天君奖励", "按钮39", "幽天君奖励", "/data/怪物/九天星君配置/幽天奖励配置.json", 保存后::无, k组九天},
    {"奖池玩法", "按钮54", "奖池系统", "/墨川配置/奖池.json", 保存后::无, k组特色},
    {"猎杀者配置", "按钮53", "猎杀者系统", "/墨川配置/猎杀者配置.json", 保存后::无, k组特色},
    {"升级转生奖励", "按钮51", "升级奖励", "/墨川配置/升级转生奖励配置.json", 保存后::无, k组特色},
    {"累计奖励", "按钮55", "载入累充奖励", "/墨川配置/累计充值奖励.json", 保存后::无, k组特色},
    {"首杀配置", "按钮52", "首杀系统", "/墨川配置/首杀奖励.json", 保存后::无, k组特色},
    {"VIP配置", "按钮56", "VIP系统", "/墨川配置/VIP系统.json", 保存后::无, k组特色},
    {"天墉城", "按钮57", "载入天墉城npc", "/data/地图/NPC/5000.json", 保存后::重建地图缓存, k组常用},
    {"转生配置", "按钮58", "转生系统", "/墨川配置/转生配置.json", 保存后::无, k组特色},
    {"自定义宠物", "按钮66", "自定义宠物礼包", "/墨川配置/自定义宠物礼包.json", 保存后::无, k组自定义},
    {"道具互换", "按钮60", "自定义道具互换", "/墨川配置/自定义道具兑换道具.json", 保存后::无, k组自定义},
    {"道具合宠", "按钮61", "自定义材料合宠", "/墨川配置/自定义道具合成宠物.json", 保存后::无, k组自定义},
    {"增益道具", "按钮62", "自定义数值道具", "/墨川配置/自定义增益道具.json", 保存后::无, k组自定义},
    {"功能开关", "按钮63", "自定义权限设置", "/墨川配置/功能开关.json", 保存后::无, k组自定义},
    {"怪物刷新", "按钮64", "怪物刷新时间", "/墨川配置/怪物自动刷新时间.json", 保存后::重启刷怪, k组自定义},
    {"世道奖励", "按钮65", "世道奖励配置", "/墨川配置/世道奖励.json", 保存后::无, k组世道},
    {"diyboss", "按钮71", "DIY定制boss设置", "/墨川配置/DIYboss.json", 保存后::无, k组DIY},
    {"挑战次数", "按钮72", "自定义每日挑战", "/墨川配置/每日挑战次数.json", 保存后::无, k组自定义},
    {"diy奖励", "按钮70", "DIY定制boss奖励", "/墨川配置/DIYboss奖励.json", 保存后::无, k组DIY},
    {"称号附加属性", "按钮80", "载入称号配置", "/data/称号附加.json", 保存后::无, k组常用},
    {"宠物盲盒", "按钮74", "载入宠物盲盒配置", "/墨川配置/宠物盲盒.json", 保存后::无, k组盲盒},
    {"积分盲盒", "按钮76", "载入积分盲盒配置", "/墨川配置/积分盲盒.json", 保存后::无, k组盲盒},
    {"道具盲盒", "按钮75", "载入道具盲盒配置", "/墨川配置/道具盲盒.json", 保存后::无, k组盲盒},
    {"经验盲盒", "按钮79", "载入经验盲盒配置", "/墨川配置/经验盲盒.json", 保存后::无, k组盲盒},
    {"阴德盲盒", "按钮77", "载入阴德盲盒配置", "/墨川配置/阴德盲盒.json", 保存后::无, k组盲盒},
    // The map cache keeps this file's NPCs as it read them at its last rebuild.
    {"云霄宝殿NPC", "按钮云霄宝殿NPC", "载入云霄宫NPC", "/data/地图/NPC/50003.json", 保存后::无, k组常用},
    {"道具招募三国", "按钮道具招募三国", "自定义三国兑换", "/墨川配置/道具招募三国.json", 保存后::无, k组自定义},
    {"道行盲盒", "按钮81", "载入道行盲盒配置", "/墨川配置/道行盲盒.json", 保存后::无, k组盲盒},
    {"宠物心法", "按钮82", "宠物心法", "/墨川配置/宠物心法.json", 保存后::无, k组特色},
    {"打金券配置", "按钮打金配置", "载入打金配置", "/墨川配置/打金券配置.json", 保存后::无, k组特色},
    {"镇魔录配置", "按钮镇魔配置", "自定义镇魔配置", "/墨川配置/镇魔录配置.json", 保存后::无, k组特色},
};

core::ConsoleModel& 配置模型() { return core::ConsoleModel::instance(); }

std::string 框(std::string_view 控件) { return 配置窗口控件(控件); }

// The value text of a plain value in the tree: a text without quotes, null as nothing.
std::string 值文本(const json::value& v) {
  // Without the quotes, the text "5" and the number 5 look the same in the tree. The tree is for
  // viewing; a save uses the text of 编辑框1.
  if (v.is_string()) return std::string(v.get_string());
  if (v.is_null()) return {};
  return write_json(v);
}

// Appends the members of v at the given depth and goes one deeper for each nested object or list.
// Called with depth 2, {"a":{"b":1}} gives "a" at depth 2 and "b = 1" at depth 3. A plain value as
// v adds nothing.
void 加树项(const json::value& v, int 深度, std::vector<core::TreeItem>& 树项) {
  auto 加 = [&](std::string 名, const json::value& 成员) {
    if (成员.is_object() || 成员.is_array()) {
      // The parent must go in before its members: _树型框1_选择 recognises a parent by the deeper item
      // right after it. An empty object or list is added as a bare name.
      树项.push_back({std::move(名), 深度, 1});
      加树项(成员, 深度 + 1, 树项);
    } else {
      树项.push_back({std::move(名) + " = " + 值文本(成员), 深度, 2});
    }
  };
  if (v.is_object()) {
    for (const auto& 成员 : v.get_object()) 加(std::string(成员.key()), 成员.value());
  } else if (v.is_array()) {
    std::size_t i = 0;
    for (const json::value& 成员 : v.get_array()) 加("[" + std::to_string(i++) + "]", 成员);
  }
}

std::vector<core::TreeItem> 顶项() { return {{"Json", 1, 3}}; }

// The table a row's load shows: the main configuration, or the game-data table of its file.
core::TableSnapshot 行的表(const 配置行& 行) {
  // The main configuration is recognised by its follow-up rather than its file, so a second row
  // with 初始化配置 would load this same table.
  if (行.后续 == 保存后::初始化配置) return core::主配置();
  for (const core::DataTableInfo& 表 : core::data_table_list()) {
    if (表.file == 行.文件) return core::取数据表(表.number);
  }
  // Reached when no listed table has the row's file. 载入配置 dereferences the result at once, so this
  // has to yield a table and not null.
  return core::取数据表(-1);
}

void 打开编辑面板() {
  auto& m = 配置模型();
  m.set_visible(框("选择夹2"), true);
  m.set_visible(框("显示高级配置按钮3"), false);
  m.set_visible(框("隐藏高级配置按钮1"), true);
}

// Compact or indented: the text of 编辑框1 through the document.
void 重排(std::string_view 缩进) {
  // The text goes through a parsed document, so only its layout changes. If it does not read, the
  // box keeps what the operator typed.
  JSON脚本类 文档;
  if (!文档.创建()) return;
  if (文档.赋值(配置模型().edit(框("编辑框1")))) 配置模型().set_edit(框("编辑框1"), 文档.到文本("", 缩进));
  文档.清除();
}

// Filled by the worker step of a save and read by the step after it. 载入 stays false when the write
// failed, so 写入 has to be looked at first to name the right reason.
struct 保存结果 {
  bool 写入 = false;
  bool 载入 = false;
};

void 保存失败(const 配置行& 行, std::string_view 原因) {
  message_box("修改失败," + std::string(原因) + ":" + std::string(行.文件), k墨川标题);
}

void 保存成功() { message_box(k修改成功, k墨川标题); }

}  // namespace

std::string 配置窗口控件(std::string_view 控件) {
  std::string 名(k配置窗口);
  名 += '.';
  名 += 控件;
  return 名;
}

const std::vector<配置行>& 配置文件表() { return k配置行; }

// The pointer refers into k配置行 and stays valid for the whole run, which lets the save carry it
// across to the worker.
const 配置行* 查配置行(std::string_view 名) {
  for (const 配置行& 行 : k配置行) {
    if (行.名 == 名) return &行;
  }
  return nullptr;
}

bool JSON转树项(std::string_view 文本, std::vector<core::TreeItem>& 树项) {
  JSON脚本类 文档;
  文档.创建();
  // Returns before 树项 is assigned, so a caller's list is unchanged on failure.
  if (!文档.赋值(文本)) return false;
  树项 = 顶项();
  // Members start at depth 2 because the top item "Json" holds depth 1.
  加树项(*文档.文档(), 2, 树项);
  return true;
}

void 绑定配置编辑() {
  for (const 配置行& 行 : k配置行) {
    if (行.按钮.empty()) continue;
    // The handler keeps the row's name and looks the row up again on the click.
    on(k配置窗口, 行.按钮, "click", [名 = 行.名](const Event&) { json配置窗口::载入配置(名); });
  }
  on(k配置窗口, "按钮7", "click", [](const Event&) { message_box("请手动打开宠物配置修改", k墨川标题); });
  on(k配置窗口, "按钮9", "click", [](const Event&) { message_box("请手动打开道具配置修改", k墨川标题); });
  // Adapts the handlers without parameters to the event signature that the binding expects.
  auto 单击 = [](std::string_view 控件, void (*处理)()) {
    on(k配置窗口, 控件, "click", [处理](const Event&) { 处理(); });
  };
  单击("按钮6", json配置窗口::_按钮6_被单击);
  单击("按钮1", json配置窗口::_按钮1_被单击);
  单击("按钮3", json配置窗口::_按钮3_被单击);
  单击("按钮2", json配置窗口::_按钮2_被单击);
  单击("按钮4", json配置窗口::_按钮4_被单击);
  on(k配置窗口, "编辑框1", "change", [](const Event&) {
    // Live preview runs the same handler as the check button, so while the text is unreadable in
    // mid-edit the last good tree stays.
    if (配置模型().check(框("选择框1"))) json配置窗口::_按钮1_被单击();
  });
  on(k配置窗口, "树型框1", "select", [](const Event& e) { json配置窗口::_树型框1_选择(e.index); });
  on(k配置窗口, "树型框1", "expand", [](const Event& e) { json配置窗口::_树型框1_展开收起(e.index, true); });
  on(k配置窗口, "树型框1", "collapse", [](const Event& e) { json配置窗口::_树型框1_展开收起(e.index, false); });
}

}  // namespace console

using console::框;
using console::配置模型;

void json配置窗口::载入配置(std::string_view 名) {
  TRACE_ROUTINE("载入配置");
  const console::配置行* 行 = console::查配置行(名);
  if (行 == nullptr) return;
  // The text comes from the table in memory, so a change made to the file by hand shows only after
  // the tables are loaded again. The snapshot lives until the end of this statement, which keeps
  // its root valid while it is written out.
  配置模型().set_edit(框("编辑框1"), console::write_json(console::行的表(*行)->root(), "    "));
  // 按钮6 finds the file to write by this name; without it a save has no target.
  配置模型().set_edit(框("编辑框4"), 行->名);
  console::打开编辑面板();
}

void json配置窗口::_按钮1_被单击() {
  TRACE_ROUTINE("_按钮1_被单击");
  const std::string 文本 = 配置模型().edit(框("编辑框1"));
  if (文本.empty()) return;
  std::vector<core::TreeItem> 树项;
  // A text that does not read leaves the tree as it was.
  if (console::JSON转树项(文本, 树项)) 配置模型().tree_set(框("树型框1"), std::move(树项));
}

// Saves in stages, each of which can end it: the editor's reading, the row, the strict reading,
// the write and the reload. The text is fetched once, so what gets written is exactly what was
// checked, even if the box changes meanwhile.
void json配置窗口::_按钮6_被单击() {
  TRACE_ROUTINE("_按钮6_被单击");
  const std::string 文本 = 配置模型().edit(框("编辑框1"));
  if (文本.empty()) return;
  std::vector<core::TreeItem> 树项;
  if (!console::JSON转树项(文本, 树项)) return;
  // The tree is refreshed before the save is decided, so it shows the current text even when the
  // strict check refuses the file.
  配置模型().tree_set(框("树型框1"), std::move(树项));
  const console::配置行* 行 = console::查配置行(配置模型().edit(框("编辑框4")));
  // Before the first load 编辑框4 names no row, and the save ends here with nothing written.
  if (行 == nullptr) return;
  // The file gets only what its loader reads: an object in strict JSON. A text that only
  // the editor reads would be written and then fail to load, emptying the table.
  const std::optional<boost::json::value> 严格 = console::read_strict_json(文本);
  // A list or a plain value on top is refused too, even if it is valid JSON.
  if (!严格 || !严格->is_object()) {
    console::message_box(console::k代码出错, console::k代码出错标题);
    return;
  }
  auto 结果 = std::make_shared<console::保存结果>();
  console::run_on_worker(
      [行, 文本, 结果] {
        结果->写入 = console::写数据文件(std::string(行->文件), 文本);
        // After a failed write the tables are not loaded again, and the server goes on with those
        // it has.
        if (!结果->写入) return;
        // Read back as the loaders read it: the file, in its encoding, as a table.
        std::string 读回;
        配置表 表;
        结果->载入 = core::read_text_file(core::run_path(行->文件), 读回) && 表.parse(读回);
        // Runs whatever the read-back gave; 结果->载入 decides only the message and whether the
        // follow-up runs.
        core::初始化存取();
        // 初始化配置 stands left of && on purpose: with the operands swapped, a failed read-back would
        // skip it.
        if (行->后续 == console::保存后::初始化配置) 结果->载入 = core::初始化配置() && 结果->载入;
      },
      [行, 结果] {
        if (!结果->写入) return console::保存失败(*行, "文件未写入");
        if (!结果->载入) return console::保存失败(*行, "文件载入出错");
        switch (行->后续) {
          case console::保存后::重建地图缓存:
            // The rebuild finishes later, so the success message is handed over as its
            // continuation. Leaving with return rather than break keeps the message from also
            // appearing below, before the rebuild is done.
            地图缓存().重建(console::keep_reply_until(console::保存成功));
            return;
          case console::保存后::重启刷怪: 刷怪_重启计时(); break;
          case console::保存后::初始化配置:
          case console::保存后::无: break;
        }
        console::保存成功();
      });
}

void json配置窗口::_按钮3_被单击() {
  TRACE_ROUTINE("_按钮3_被单击");
  console::重排("");
}

void json配置窗口::_按钮2_被单击() {
  TRACE_ROUTINE("_按钮2_被单击");
  console::重排(console::k展开缩进);
}

void json配置窗口::_按钮4_被单击() {
  TRACE_ROUTINE("_按钮4_被单击");
  // 编辑框4 keeps its name, so a text typed in afterwards is still saved to the file of the last
  // load.
  配置模型().set_edit(框("编辑框1"), "");
  配置模型().tree_set(框("树型框1"), console::顶项());
}

void json配置窗口::_树型框1_选择(int 项) {
  const std::vector<core::TreeItem> 树项 = 配置模型().tree_items(框("树型框1"));
  std::string 名;
  std::string 值;
  // An index outside the tree, such as one for no selection, leaves both texts empty and so clears
  // the two boxes.
  if (项 >= 0 && static_cast<std::size_t>(项) < 树项.size()) {
    const auto i = static_cast<std::size_t>(项);
    名 = 树项[i].text;
    // Pre-order puts a first child directly after its parent, so one look at the next item's depth
    // is enough.
    const bool 有下级 = i + 1 < 树项.size() && 树项[i + 1].depth > 树项[i].depth;
    const std::size_t 等号 = 名.find(" = ");
    // An item with children is shown whole as a name, even if its key contains " = ".
    if (!有下级 && 等号 != std::string::npos) {
      // Splits at the first " = ", three characters long: "a = b = c" gives the name "a" and the
      // value "b = c".
      值 = 名.substr(等号 + 3);
      名.resize(等号);
    }
  }
  配置模型().set_edit(框("编辑框2"), 名);
  配置模型().set_edit(框("编辑框3"), 值);
}

void json配置窗口::_树型框1_展开收起(int 项, bool 展开) {
  // Item 0 is the top "Json", which keeps its own picture. Below it, picture 1 marks an expanded
  // item and 0 a collapsed one.
  if (项 > 0) 配置模型().tree_set_picture(框("树型框1"), 项, 展开 ? 1 : 0);
}
