/*
 * Defines the delivery window's controls in the console model, loads their presets at each
 * opening, and turns the send buttons into grants for one character. 创建快速发货窗口 must come first, as
 * it defines the controls and binds the handlers; 打开快速发货 then copies the recipient's name in,
 * resets the boxes and opens the window. Each send handler reads the boxes and goes through 查接收人,
 * which finds the character on the worker pool and hands back a connection to the grant call. The
 * console model holds all the state, so handlers meet only through control names and the text,
 * selection and ticks stored under them.
 */
#include "console/quick_delivery.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "character/document.h"
#include "console/attribute_editor.h"
#include "console/custom_delivery.h"
#include "console/online_monitor.h"
#include "console/windows.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/random.h"
#include "core/trace.h"
#include "items/generation/attribute_names.h"
#include "items/generation/level_suits.h"
#include "items/item_grant.h"
#include "net/connection_id.h"
#include "pets/grant.h"
#include "session/client_table.h"
#include "social/chat/sensitive.h"

namespace console {
namespace {

using core::ControlKind;

// Model keys carry the window name, so 发货窗("按钮1") gives "快速发货.按钮1" and stays apart from the main
// window's bare 按钮1. Calls to on() and the parent argument of define take the bare name instead.
std::string 发货窗(std::string_view 控件) { return std::string(k快速发货窗口) + "." + std::string(控件); }
core::ConsoleModel& 发货模型() { return core::ConsoleModel::instance(); }

// The attribute lists the rows offer; an id may stand twice and then shows twice.
constexpr std::array<std::int32_t, 93> k通用属性 = {
    808, 221, 45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  59,  56,  57,  58,  60,  60,  4,   7,   12, 3,  10, 14,
    8,   220, 5,   9,   2,   13,  657, 67,  78,  79,  77,  80,  85,  126, 127, 128, 129, 130, 131, 132, 133, 134, 135,
    169, 405, 149, 150, 151, 152, 153, 144, 145, 146, 147, 148, 131, 132, 133, 134, 135, 169, 126, 127, 128, 129, 130,
    110, 141, 142, 143, 50,  51,  52,  53,  54,  59,  56,  57,  58,  60,  170, 171, 172, 173, 174, 154, 141, 142, 143};
constexpr std::array<std::int32_t, 45> k绿属性 = {136, 137, 138, 139, 140, 405, 149, 150, 151, 152, 153, 126, 127, 128, 129,
                                                 130, 131, 132, 133, 134, 135, 144, 145, 146, 147, 148, 56,  57,  58,  59,
                                                 60,  50,  51,  52,  53,  54,  170, 171, 172, 173, 174, 110, 141, 142, 143};
constexpr std::array<std::int32_t, 27> k共鸣属性 = {3,  10, 8,  7,  12, 14, 2,  5,  9,  13, 78, 77, 79, 50,
                                                   51, 52, 53, 54, 57, 58, 59, 60, 67, 69, 80, 85, 225};

// Tells 置预设 which ids fill a row's combo. 暗伤 has no array of its own: its list is the row's preset
// alone.
enum class 列表 { 通用, 绿, 共鸣, 暗伤 };
// Control names are stored bare and get the window prefix at use. 预设 is the attribute id to
// select, 数值 the text for the amount box, and 分组 the group both controls are defined under.
struct 属性行 {
  const char* 组合框;
  const char* 数值框;
  std::int32_t 预设;
  const char* 数值;
  列表 来源;
  const char* 分组;
};
// 定义发货控件 and 置预设 both walk this table, but 发送装备 and 发送首饰 spell the control names again, so a
// renamed row has to change there too. A preset must occur in its row's list to be selected: 49 is
// found at index 6 of k通用属性.
constexpr 属性行 k属性行[] = {
    {"组合框发送装备蓝属性1", "编辑框发送装备蓝属性数值1", 808, "3200", 列表::通用, "发送自定义装备"},
    {"组合框发送装备蓝属性2", "编辑框发送装备蓝属性数值2", 221, "5", 列表::通用, "发送自定义装备"},
    {"组合框发送装备蓝属性3", "编辑框发送装备蓝属性数值3", 49, "5", 列表::通用, "发送自定义装备"},
    {"组合框发送装备粉属性", "编辑框发送装备粉属性数值", 2, "30", 列表::通用, "发送自定义装备"},
    {"组合框发送装备黄属性", "编辑框发送装备黄属性数值", 221, "5", 列表::通用, "发送自定义装备"},
    {"组合框发送装备绿属性", "编辑框发送装备绿属性数值", 405, "10", 列表::绿, "发送自定义装备"},
    {"组合框发送装备绿属性暗伤", "编辑框发送装备绿属性暗伤数值", 808, "3200", 列表::暗伤, "发送自定义装备"},
    {"组合框发送装备共鸣属性", "编辑框发送装备共鸣属性数值", 2, "36", 列表::共鸣, "发送自定义装备"},
    {"陌生", "陌生定制", 221, "5", 列表::通用, "发送首饰"},
    {"陌生1", "陌生定制1", 2, "14", 列表::通用, "发送首饰"},
    {"陌生2", "陌生定制2", 2, "14", 列表::通用, "发送首饰"},
    {"陌生3", "陌生定制3", 221, "5", 列表::通用, "发送首饰"},
    {"陌生4", "陌生定制4", 13, "14", 列表::通用, "发送首饰"},
};

// A combo's chosen item, or its typed text when none is chosen.
std::string 组合框文本(std::string_view 控件) {
  auto& m = 发货模型();
  const int 选中 = m.combo_selected(发货窗(控件));
  const auto 项 = m.combo_items(发货窗(控件));
  // An index of -1 or one past the list's end falls through to the typed text, so a stale
  // selection cannot read outside the items.
  if (选中 >= 0 && 选中 < static_cast<int>(项.size())) return 项[static_cast<std::size_t>(选中)].text;
  return m.edit(发货窗(控件));
}

// With 值为序号 each item's value is its position, which 选中值 later returns: in {"无", "金", "木", "水",
// "火", "土"} 无 is 0 and 水 is 3. Without it every value is 0 and only the item's text means
// something.
void 填组合框(std::string_view 控件, std::initializer_list<const char*> 项, int 选中, bool 值为序号 = false) {
  auto& m = 发货模型();
  m.combo_clear(发货窗(控件));
  std::int32_t 值 = 0;
  for (const char* 文本 : 项) m.combo_add(发货窗(控件), 文本, 值为序号 ? 值++ : 0);
  m.combo_select(发货窗(控件), 选中);
}

template <std::size_t N>
void 填属性列表(std::string_view 控件, const std::array<std::int32_t, N>& 编号, std::int32_t 预设) {
  auto& m = 发货模型();
  m.combo_clear(发货窗(控件));
  int 选中 = -1;
  for (std::size_t i = 0; i < N; ++i) {
    m.combo_add(发货窗(控件), ID取属性名称(编号[i]), 编号[i]);
    // The first match wins, since an id can stand in the list twice: 60 is at 16 and 17 of k通用属性,
    // and 16 would be chosen. A preset that is not listed leaves -1, nothing selected.
    if (选中 < 0 && 编号[i] == 预设) 选中 = static_cast<int>(i);
  }
  m.combo_select(发货窗(控件), 选中);
}

// The templates of 装备配置 whose kind word is the text, in table order.
void 按位置列模板(std::string_view 列表控件, std::string_view 位置控件) {
  auto& m = 发货模型();
  const auto 表 = core::取数据表("装备配置");
  const std::string 位置 = 组合框文本(位置控件);
  // Read before the list is cleared and written back at the end, so a refill keeps the name in the
  // box. 置预设 relies on this: it sets the text first and then calls here.
  const std::string 文本 = m.edit(发货窗(列表控件));
  m.combo_clear(发货窗(列表控件));
  for (const std::string& 名字 : 表->member_names()) {
    if (表->text("//" + 名字 + ".index") == 位置) m.combo_add(发货窗(列表控件), 名字, 0);
  }
  m.set_edit(发货窗(列表控件), 文本);
}

// The first UTF-8 character, its length taken from the lead byte alone: 混 starts with 0xE6, so
// three bytes are cut. A stray continuation byte counts as one, and the length is clamped so that
// a text ending mid-character is not overrun.
std::string 首字(std::string_view 文本) {
  if (文本.empty()) return {};
  const auto 首 = static_cast<unsigned char>(文本[0]);
  const std::size_t 长 = 首 < 0x80 ? 1 : 首 >= 0xF0 ? 4 : 首 >= 0xE0 ? 3 : 首 >= 0xC0 ? 2 : 1;
  return std::string(文本.substr(0, std::min(长, 文本.size())));
}

// Typed text lists every template whose first character reads with that beginning.
void 按拼音列模板(const Event& 事件) {
  // An emptied box leaves the current list as it is; an empty beginning would otherwise match
  // every template.
  if (事件.text.empty()) return;
  auto& m = 发货模型();
  std::string 开头 = 事件.text;
  // The bytes go in as unsigned char because typed Chinese has bytes above 0x7F, and std::tolower
  // is undefined for negative values other than EOF. Only the typed side is lowered, so a reading
  // with capitals would not match.
  std::transform(开头.begin(), 开头.end(), 开头.begin(), [](unsigned char c) { return std::tolower(c); });
  const auto 表 = core::取数据表("装备配置");
  m.combo_clear(发货窗("组合框发送装备图标"));
  for (const std::string& 名字 : 表->member_names()) {
    // rfind with position 0 is a prefix test. Only the name's first character is converted, so
    // typing more than that character's reading lists nothing: if 混 reads as "hun", "hu" finds it
    // and "hunyuan" does not.
    if (文本_转拼音(首字(名字), false).rfind(开头, 0) == 0) m.combo_add(发货窗("组合框发送装备图标"), 名字, 0);
  }
  m.set_edit(发货窗("组合框发送装备图标"), 事件.text);
}

void 复制选中(std::string_view 列表控件, std::string_view 名称框) {
  发货模型().set_edit(发货窗(名称框), 组合框文本(列表控件));
}

// 法宝发送名 chooses the look-up: only "角色名称" looks up.
bool 按名字查找() { return 组合框文本("法宝发送名") == "角色名称"; }

// The character named in the box, looked up on the worker pool; 完成 runs with its
// connection when it is in the game. The soul-weapon and custom-equipment buttons look
// up by name whatever 法宝发送名 shows.
void 查接收人(std::string_view 名字框, std::function<void(net::ConnectionId 连接)> 完成, bool 总按名字 = false) {
  if (!总按名字 && !按名字查找()) return message_box("玩家不在线");
  // Taken here, before the worker starts, and copied into its task, so the worker never reads the
  // model.
  const std::string 名字 = 发货模型().edit(发货窗(名字框));
  // Carries the id from the worker's task to the follow-up. Both closures own it, so it outlives
  // this function, and 0 stands for a name that was not found.
  auto 角色ID = std::make_shared<std::int32_t>(0);
  run_on_worker([名字, 角色ID] { *角色ID = 名字取ID(名字); },
                [角色ID, 完成 = std::move(完成)] {
                  if (*角色ID == 0) return message_box("没有这个角色");
                  // The connection is looked up only after the name is resolved, so it is the one
                  // the character has at that moment rather than at the click.
                  const net::ConnectionId 连接 = 客户表().ID取客户(*角色ID);
                  if (连接 == 0) return message_box("玩家不在线");
                  完成(连接);
                });
}

void 发送道具(const Event&) {
  TRACE_ROUTINE("_按钮2_被单击");
  // Count and item name are read inside the callback, so the boxes count as they stand once the
  // lookup is done. The handlers that fill an 输入 struct take their values at the click instead.
  查接收人("法宝发送名1", [](net::ConnectionId 连接) {
    const std::int32_t 数量 = 输入整数(发货模型().edit(发货窗("道具数量")));
    // A count of 0 or below would reach the grant as a removal.
    if (数量 <= 0) return message_box("数量必须大于0的整数");
    获得道具(连接, 发货模型().edit(发货窗("道具名字")), 数量);
  });
}

void 发送宠物(const Event&) {
  TRACE_ROUTINE("_按钮3_被单击");
  查接收人("法宝发送名1", [](net::ConnectionId 连接) {
    获得宠物定制(连接, 组合框文本("组合框宠物"), false, 发货模型().check(发货窗("选择框是否秒10")) ? 1 : 0);
  });
}

// The item value of a combo's chosen item; none when nothing is chosen.
std::optional<std::int32_t> 选中值(std::string_view 控件) {
  // Unlike 组合框文本 this never falls back to typed text. The empty optional keeps "nothing chosen"
  // apart from a real value of 0, such as 无 in the suit list; callers that need no such difference
  // use value_or(0).
  auto& m = 发货模型();
  const int 选中 = m.combo_selected(发货窗(控件));
  const auto 项 = m.combo_items(发货窗(控件));
  if (选中 < 0 || 选中 >= static_cast<int>(项.size())) return std::nullopt;
  return static_cast<std::int32_t>(项[static_cast<std::size_t>(选中)].value);
}

// The amount stays as typed text: it is handed to the builder without passing through 输入整数.
属性行值 读行(std::string_view 组合框, std::string_view 数值框) {
  return {选中值(组合框), 发货模型().edit(发货窗(数值框))};
}

// Shows the builder's answer, when it has one.
void 告知操作员(const std::string& 消息) {
  if (!消息.empty()) message_box(消息);
}

void 发送装备(const Event&) {
  TRACE_ROUTINE("_按钮fszb_被单击");
  auto& m = 发货模型();
  // Filled completely before the lookup and captured by value, since the callback runs after this
  // handler's locals are gone.
  定制装备 输入;
  输入.模板 = 组合框文本("组合框发送装备图标");
  输入.套装 = 选中值("组合框发送装备套装").value_or(0);
  输入.改造 = 输入整数(m.edit(发货窗("编辑框发送装备改造次数")));
  输入.颜色 = 组合框文本("组合框发送装备颜色");
  for (std::size_t i = 0; i < 输入.蓝.size(); ++i) {
    // The blue controls are numbered from 1, so 蓝[0] comes from 组合框发送装备蓝属性1.
    const std::string 号 = std::to_string(i + 1);
    输入.蓝[i] = 读行("组合框发送装备蓝属性" + 号, "编辑框发送装备蓝属性数值" + 号);
  }
  输入.黄 = 读行("组合框发送装备黄属性", "编辑框发送装备黄属性数值");
  输入.粉 = 读行("组合框发送装备粉属性", "编辑框发送装备粉属性数值");
  输入.绿 = {读行("组合框发送装备绿属性", "编辑框发送装备绿属性数值"),
           读行("组合框发送装备绿属性暗伤", "编辑框发送装备绿属性暗伤数值")};
  查接收人(
      "编辑框fszb1", [输入](net::ConnectionId 连接) { 告知操作员(获得装备定制(连接, 输入)); }, true);
}

void 发送首饰(const Event&) {
  TRACE_ROUTINE("_陌生定制工具_被单击");
  定制首饰 输入;
  输入.名字 = 发货模型().edit(发货窗("首饰名称"));
  输入.模板 = 组合框文本("首饰图标");
  输入.类型 = 组合框文本("首饰类型");
  // The order here is the order of 输入.行: the row of 陌生 lands in 行[0], that of 陌生4 in 行[4].
  static constexpr std::array<std::pair<const char*, const char*>, 5> k行{
      {{"陌生", "陌生定制"}, {"陌生1", "陌生定制1"}, {"陌生2", "陌生定制2"}, {"陌生3", "陌生定制3"}, {"陌生4", "陌生定制4"}}};
  for (std::size_t i = 0; i < k行.size(); ++i) 输入.行[i] = 读行(k行[i].first, k行[i].second);
  查接收人("法宝发送名1", [输入](net::ConnectionId 连接) { 告知操作员(获得首饰定制(连接, 输入)); });
}

// The five stages' controls: yang combo and box, yin combo and box, with the presets.
struct 魂器阶控件 {
  const char *阳框, *阳值框, *阳预设, *阳值;
  const char *阴框, *阴值框, *阴预设, *阴值;
};
constexpr 魂器阶控件 k魂器阶[] = {
    {"组合框cz2", "编辑框41", "物伤", "1000", "组合框cz7", "编辑框40", "防御", "1000"},
    {"组合框cz9", "编辑框42", "法伤", "1000", "组合框cz4", "编辑框39", "气血", "1000"},
    {"组合框cz10", "编辑框43", "速度", "500", "组合框cz5", "编辑框38", "法力", "1000"},
    {"组合框cz11", "编辑框44", "力量", "88", "组合框cz6", "编辑框37", "体质", "99"},
    {"组合框cz12", "编辑框45", "灵力", "88", "组合框cz8", "编辑框36", "反震度", "1000"},
};

void 发送魂器(const Event&) {
  TRACE_ROUTINE("_按钮8_被单击");
  auto& m = 发货模型();
  定制魂器 输入;
  输入.名字 = 组合框文本("组合框cz1");
  输入.等级 = 输入整数(m.edit(发货窗("魂器等级")));
  // The bound comes from 输入.阶 while the index also goes into k魂器阶, so the table needs at least as
  // many rows as there are stages.
  for (std::size_t i = 0; i < 输入.阶.size(); ++i) {
    const 魂器阶控件& 控件 = k魂器阶[i];
    // The order differs from the table's: both names first, then both amounts, yang before yin
    // each time.
    输入.阶[i] = {组合框文本(控件.阳框), 组合框文本(控件.阴框), 输入整数(m.edit(发货窗(控件.阳值框))),
                 输入整数(m.edit(发货窗(控件.阴值框)))};
  }
  查接收人(
      "法宝发送名1", [输入](net::ConnectionId 连接) { 告知操作员(获得魂器s(连接, 输入)); }, true);
}

void 发送法宝按钮(const Event&) {
  TRACE_ROUTINE("_按钮法宝发送_被单击");
  auto& m = 发货模型();
  法宝输入 输入;
  输入.名字 = 组合框文本("法宝名");
  输入.等级 = 输入整数(m.edit(发货窗("法宝等级")));
  // The list was filled with positions as values, so 无 gives 0 and 土 gives 5; nothing chosen
  // counts as 无.
  输入.门派 = 选中值("法宝门派").value_or(0);
  输入.道法 = 输入整数(m.edit(发货窗("法宝道法")));
  输入.亲密 = 输入整数(m.edit(发货窗("法宝亲密")));
  查接收人("法宝发送名1", [输入](net::ConnectionId 连接) { 告知操作员(发送法宝(连接, 输入)); });
}

// A yang or yin list: its names, then three empty items; the preset chosen.
void 填魂器列表(std::string_view 控件, std::span<const std::string_view> 名单, std::string_view 预设) {
  auto& m = 发货模型();
  m.combo_clear(发货窗(控件));
  int 选中 = -1;
  for (std::size_t i = 0; i < 名单.size(); ++i) {
    m.combo_add(发货窗(控件), 名单[i], 0);
    // There is no stop at the first match here, so a name listed twice selects its last place. A
    // preset missing from the list leaves nothing selected.
    if (名单[i] == 预设) 选中 = static_cast<int>(i);
  }
  for (int i = 0; i < 3; ++i) m.combo_add(发货窗(控件), "", 0);
  m.combo_select(发货窗(控件), 选中);
}

// The order sets the element number in 发送套装, index plus one, which agrees with the position values
// of the lists that begin with 无.
constexpr std::array<std::string_view, 5> k相性 = {"金", "木", "水", "火", "土"};

void 发送套装(const Event&) {
  TRACE_ROUTINE("_按钮1_被单击");
  auto& m = 发货模型();
  const std::string 相性 = 组合框文本("套装相性");
  const std::string 等级 = 组合框文本("套装等级");
  if (相性 == "无" || 等级 == "无") return message_box("清选择套装相性和等级");
  const bool 一套 = m.check(发货窗("单选框1"));
  // 置预设 clears both radios, so after each opening the operator has to pick a kind before anything
  // is sent. If both were ticked, the full set would win.
  if (!一套 && !m.check(发货窗("单选框2"))) return message_box("请选择套装类型");
  // 水 is at index 2, so it becomes 3.
  const std::int32_t 元素 = static_cast<std::int32_t>(std::find(k相性.begin(), k相性.end(), 相性) - k相性.begin()) + 1;
  const std::int32_t 套装等级 = 输入整数(等级);
  查接收人("法宝发送名1", [一套, 元素, 套装等级, 相性, 等级](net::ConnectionId 连接) {
    std::string 结果;
    if (一套) {
      // Pieces 1 to 4 are granted one by one until a call returns a text, which counts as failure
      // and is shown below. Nothing here takes back earlier pieces: a refusal at piece 3 leaves 1
      // and 2 granted.
      for (std::int32_t 件 = 1; 件 <= 4 && 结果.empty(); ++件) 结果 = 获得套装(连接, 套装等级, 元素, 件);
    } else {
      结果 = 获得套装(连接, 套装等级, 元素, 取快速随机数(1, 4));
    }
    if (!结果.empty()) return message_box(结果);
    // Uses the texts as chosen, for example 成功发送一套130级水相性装备.
    message_box((一套 ? "成功发送一套" : "成功发送随机一件") + 等级 + 相性 + "相性装备");
  });
}

// Runs once, from 创建快速发货窗口. Lists filled here and not again in 置预设, such as 法宝名, 首饰类型 and
// 组合框发送装备位置, keep the operator's last choice between openings.
void 定义发货控件() {
  auto& m = 发货模型();
  m.define_window(k快速发货窗口, "快速发货");
  m.define(发货窗("当前选中角色"), ControlKind::label, "当前选中角色：");
  m.define(发货窗("法宝发送名1"), ControlKind::edit);
  m.define(发货窗("法宝发送名"), ControlKind::combo);
  填组合框("法宝发送名", {"角色名称"}, 0);

  m.define(发货窗("发送法宝"), ControlKind::group, "发送法宝");
  m.define(发货窗("法宝名"), ControlKind::combo, "", "发送法宝");
  填组合框("法宝名", {"混元金斗", "番天印", "定海珠", "阴阳镜", "九龙神火罩", "卸甲金葫", "金蛟剪"}, 0);
  // Only the first element spells out std::pair: it fixes the element type of the list, and the
  // braced ones after it convert to it.
  for (const auto& [框, 值] : {std::pair{"法宝等级", "1"}, {"法宝道法", "6666"}, {"法宝灵气", "400"}, {"法宝亲密", "2000"}}) {
    m.define(发货窗(框), ControlKind::edit, "", "发送法宝");
    m.set_edit(发货窗(框), 值);
  }
  m.define(发货窗("法宝门派"), ControlKind::combo, "", "发送法宝");
  填组合框("法宝门派", {"无", "金", "木", "水", "火", "土"}, 5, true);
  m.define(发货窗("法宝赠品"), ControlKind::check, "赠品", "发送法宝");
  m.define(发货窗("按钮法宝发送"), ControlKind::button, "发送法宝", "发送法宝");

  m.define(发货窗("发送首饰"), ControlKind::group, "发送首饰");
  m.define(发货窗("首饰类型"), ControlKind::combo, "", "发送首饰");
  填组合框("首饰类型", {"项链", "玉佩", "手镯"}, 2);
  m.define(发货窗("首饰名称"), ControlKind::edit, "", "发送首饰");
  m.set_edit(发货窗("首饰名称"), "闭月双环");
  m.define(发货窗("首饰图标"), ControlKind::combo, "", "发送首饰");
  m.define(发货窗("陌生定制工具"), ControlKind::button, "发送首饰", "发送首饰");

  m.define(发货窗("发送魂器"), ControlKind::group, "发送魂器");
  m.define(发货窗("组合框cz1"), ControlKind::combo, "", "发送魂器");
  填组合框("组合框cz1",
        {"魂器·双极", "魂器·锋芒", "魂器·魂灯", "魂器·鬼步", "魂器·润泽", "魂器·薄暮", "魂器·轮回", "魂器·伏虎", "魂器·灵咒"},
        0);
  m.define(发货窗("魂器等级"), ControlKind::edit, "", "发送魂器");
  m.set_edit(发货窗("魂器等级"), "125");
  // Only the controls are made here; their names and amounts come from 置预设, as do those of the
  // attribute rows further down.
  for (const 魂器阶控件& 阶 : k魂器阶) {
    for (const char* 框 : {阶.阳框, 阶.阴框}) m.define(发货窗(框), ControlKind::combo, "", "发送魂器");
    for (const char* 框 : {阶.阳值框, 阶.阴值框}) m.define(发货窗(框), ControlKind::edit, "", "发送魂器");
  }
  m.define(发货窗("按钮8"), ControlKind::button, "发送魂器", "发送魂器");

  m.define(发货窗("发送成品套装"), ControlKind::group, "发送成品套装");
  m.define(发货窗("套装相性"), ControlKind::combo, "", "发送成品套装");
  m.define(发货窗("套装等级"), ControlKind::combo, "", "发送成品套装");
  m.define(发货窗("单选框1"), ControlKind::radio, "完整一套", "发送成品套装");
  m.define(发货窗("单选框2"), ControlKind::radio, "随机单件", "发送成品套装");
  m.define(发货窗("按钮1"), ControlKind::button, "发送套装", "发送成品套装");

  m.define(发货窗("发送材料道具宠物"), ControlKind::group, "发送/材料道具/宠物");
  m.define(发货窗("道具名字"), ControlKind::edit, "", "发送材料道具宠物");
  m.define(发货窗("道具数量"), ControlKind::edit, "", "发送材料道具宠物");
  m.define(发货窗("组合框宠物"), ControlKind::combo, "", "发送材料道具宠物");
  m.define(发货窗("选择框是否秒10"), ControlKind::check, "是否秒10", "发送材料道具宠物");
  m.define(发货窗("按钮2"), ControlKind::button, "发送道具", "发送材料道具宠物");
  m.define(发货窗("按钮3"), ControlKind::button, "发送宠物", "发送材料道具宠物");

  m.define(发货窗("发送自定义装备"), ControlKind::group, "发送自定义装备");
  m.define(发货窗("组合框fszb1"), ControlKind::combo, "", "发送自定义装备");
  填组合框("组合框fszb1", {"角色名称", "角色id"}, 0);
  for (const auto& [框, 值] : {std::pair{"编辑框fszb1", ""}, {"编辑框发送装备名称", "混元斩龙戟"},
                              {"编辑框发送装备等级", "120"}, {"编辑框发送装备改造次数", "12"}}) {
    m.define(发货窗(框), ControlKind::edit, "", "发送自定义装备");
    m.set_edit(发货窗(框), 值);
  }
  m.define(发货窗("组合框发送装备图标"), ControlKind::combo, "", "发送自定义装备");
  m.define(发货窗("选择框装备赠品"), ControlKind::check, "赠品绑定", "发送自定义装备");
  m.define(发货窗("组合框发送装备门派"), ControlKind::combo, "", "发送自定义装备");
  m.define(发货窗("组合框发送装备位置"), ControlKind::combo, "", "发送自定义装备");
  填组合框("组合框发送装备位置", {"武器", "帽子", "衣服", "鞋子"}, 0);
  m.define(发货窗("组合框发送装备颜色"), ControlKind::combo, "", "发送自定义装备");
  填组合框("组合框发送装备颜色", {"白色", "蓝色", "金色", "绿色"}, 3);
  m.define(发货窗("组合框发送装备套装"), ControlKind::combo, "", "发送自定义装备");
  填组合框("组合框发送装备套装", {"无", "金", "木", "水", "火", "土"}, 5, true);
  for (const 属性行& 行 : k属性行) {
    m.define(发货窗(行.组合框), ControlKind::combo, "", 行.分组);
    m.define(发货窗(行.数值框), ControlKind::edit, "", 行.分组);
  }
  for (const auto& [框, 文本] : {std::pair{"选择框蓝", "蓝属性"}, {"选择框粉黄", "粉黄属"}, {"选择框绿", "绿属性"},
                                {"选择框共鸣", "共鸣属性暂时无法自定义"}}) {
    m.define(发货窗(框), ControlKind::check, 文本, "发送自定义装备");
  }
  m.define(发货窗("按钮fszb"), ControlKind::button, "发送装备", "发送自定义装备");
}

// What the window shows each time it opens: the presets, the lists, no radio ticked.
void 置预设() {
  auto& m = 发货模型();
  for (const auto& [框, 值] : {std::pair{"法宝等级", "1"}, {"法宝道法", "6666"}, {"魂器等级", "125"},
                              {"编辑框发送装备改造次数", "12"}, {"道具名字", "超级女娲石"}, {"道具数量", "1"},
                              {"首饰名称", "闭月双环"}, {"编辑框发送装备名称", "混元斩龙戟"}}) {
    m.set_edit(发货窗(框), 值);
  }
  // The last argument is an index: 1 selects 金, and 7 in the next list selects 130级.
  填组合框("套装相性", {"无", "金", "木", "水", "火", "土"}, 1);
  填组合框("套装等级", {"无", "70级", "80级", "90级", "100级", "110级", "120级", "130级"}, 7);
  m.set_check(发货窗("单选框1"), false);
  m.set_check(发货窗("单选框2"), false);
  m.set_check(发货窗("选择框是否秒10"), false);
  for (const 属性行& 行 : k属性行) {
    switch (行.来源) {
      case 列表::通用:
        填属性列表(行.组合框, k通用属性, 行.预设);
        break;
      case 列表::绿:
        填属性列表(行.组合框, k绿属性, 行.预设);
        break;
      case 列表::共鸣:
        填属性列表(行.组合框, k共鸣属性, 行.预设);
        break;
      case 列表::暗伤:
        // A one-item list made of the row's own preset, so that item is always the one selected.
        填属性列表(行.组合框, std::array<std::int32_t, 1>{行.预设}, 行.预设);
        break;
    }
    m.set_edit(发货窗(行.数值框), 行.数值);
  }
  for (const 魂器阶控件& 阶 : k魂器阶) {
    填魂器列表(阶.阳框, 魂器阳名单(), 阶.阳预设);
    填魂器列表(阶.阴框, 魂器阴名单(), 阶.阴预设);
    m.set_edit(发货窗(阶.阳值框), 阶.阳值);
    m.set_edit(发货窗(阶.阴值框), 阶.阴值);
  }
  // Has to come before the refill, which reads this text and puts it back. The refill filters by
  // the position combo, so the name shown need not be among the templates listed.
  m.set_edit(发货窗("组合框发送装备图标"), "混元斩龙戟");
  按位置列模板("组合框发送装备图标", "组合框发送装备位置");
  m.set_edit(发货窗("首饰图标"), "闭月双环");
  按位置列模板("首饰图标", "首饰类型");
  // Every pet name of the table, in its order: a pet's entry is an object, which reads as
  // 0 under its bare name, so a filter on that number would leave nothing.
  m.combo_clear(发货窗("组合框宠物"));
  for (const std::string& 名字 : core::取数据表("宠物配置")->member_names()) m.combo_add(发货窗("组合框宠物"), 名字, 0);
  // Index 0 would point at nothing when the table has no pets, so an empty list gets -1.
  m.combo_select(发货窗("组合框宠物"), m.combo_items(发货窗("组合框宠物")).empty() ? -1 : 0);
}

}  // namespace

std::int32_t 取宠物类型(std::string_view 类型) {
  static constexpr std::pair<std::string_view, std::int32_t> k类型[] = {
      {"变异", 3}, {"宝宝", 2}, {"神兽", 4}, {"元灵", 9}, {"守护", 5}, {"鬼卒", 6}, {"鬼将", 7}, {"鬼仙", 8}};
  // The whole word has to match; a longer text that merely contains one of these falls through to
  // 1.
  for (const auto& [词, 号] : k类型) {
    if (词 == 类型) return 号;
  }
  return 1;
}

void 创建快速发货窗口() {
  TRACE_ROUTINE("创建快速发货窗口");
  定义发货控件();
  on(k快速发货窗口, "组合框发送装备位置", "select", [](const Event&) {
    按位置列模板("组合框发送装备图标", "组合框发送装备位置");
  });
  on(k快速发货窗口, "首饰类型", "select", [](const Event&) { 按位置列模板("首饰图标", "首饰类型"); });
  // "change" brings typed text and narrows the list by its reading, while "select" below copies
  // the chosen template into the name box.
  on(k快速发货窗口, "组合框发送装备图标", "change", 按拼音列模板);
  on(k快速发货窗口, "组合框发送装备图标", "select", [](const Event&) {
    复制选中("组合框发送装备图标", "编辑框发送装备名称");
  });
  on(k快速发货窗口, "首饰图标", "select", [](const Event&) { 复制选中("首饰图标", "首饰名称"); });
  on(k快速发货窗口, "按钮2", "click", 发送道具);
  on(k快速发货窗口, "按钮3", "click", 发送宠物);
  on(k快速发货窗口, "按钮1", "click", 发送套装);
  on(k快速发货窗口, "按钮fszb", "click", 发送装备);
  on(k快速发货窗口, "陌生定制工具", "click", 发送首饰);
  on(k快速发货窗口, "按钮8", "click", 发送魂器);
  on(k快速发货窗口, "按钮法宝发送", "click", 发送法宝按钮);
}

void 打开快速发货() {
  TRACE_ROUTINE("打开快速发货");
  auto& m = 发货模型();
  const std::string 名字 = m.edit(std::string(k在线监控窗口) + ".编辑框20");
  // Two boxes take the name because 发送装备 reads 编辑框fszb1 and every other send button reads 法宝发送名1.
  m.set_edit(发货窗("法宝发送名1"), 名字);
  m.set_edit(发货窗("编辑框fszb1"), 名字);
  // The presets go in before the window opens, and they overwrite whatever was left in those boxes
  // from the last time.
  置预设();
  if (!open_window(k快速发货窗口, true)) message_box("载入失败");
}

}  // namespace console
