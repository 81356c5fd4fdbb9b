/*
 * Makes a piece of equipment from its template, with fixed attributes chosen by a numeric preset
 * code. 获得装备_Vey finds a slot and the template, builds the base and white groups, turns level,
 * position and variant into the code, and lets 写预设 copy one column of the matching row into each
 * coloured group. Those groups decide the colour, after which reform attributes are added and the
 * piece goes onto the view. Saving and sending are left to the caller.
 */
#include "items/generation/template_equipment.h"

#include <utility>
#include <vector>

#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/generation/equipment_attributes.h"
#include "items/generation/equipment_templates.h"
#include "items/generation/item_ids.h"
#include "items/item_packet.h"
#include "items/workshop/reform.h"
#include "net/tips.h"

namespace {

using 属性对 = std::pair<std::int32_t, std::int32_t>;

constexpr std::int32_t k预设鞋子位置 = 10;
// The highest level that gets no presets: level 9 is still excluded and 10 is the first allowed.
constexpr std::int32_t k最低预设等级 = 9;
constexpr std::int32_t k最低改造等级 = 4;
// Stands for the school's own id in a preset row.
constexpr std::int32_t k门派相性 = -1;
// Negative, so that neither marker can be mistaken for one of the positive ids in the table; 写预设
// replaces both before writing.
constexpr std::int32_t k门派法伤 = -2;

// One preset code's five columns.
struct 预设行 {
  std::int32_t 代码;
  std::vector<属性对> 蓝, 黄, 粉, 绿, 共鸣;
};

// Rows exist for level 130, positions 1 to 3 and shoes as 4, in variants 1 and 5. Code 13021 is
// level 130, position 2, variant 1. The school markers appear just in the blue and green columns
// of 13011, so 门派 has no effect on other rows.
const 预设行 k预设表[] = {
    {13011, {{221, 5}, {k门派相性, 5}, {808, 3800}}, {{808, 3800}}, {{221, 5}}, {{k门派法伤, 10}, {808, 3800}}, {{9, 150}}},
    {13021, {{220, 26}, {9, 32}, {13, 32}}, {{9, 32}}, {{220, 26}}, {{110, 30}, {808, 3800}}, {{9, 150}}},
    {13031, {{220, 26}, {9, 32}, {13, 32}}, {{9, 32}}, {{220, 26}}, {{110, 30}, {808, 3800}}, {{225, 50}}},
    {13041, {{220, 26}, {9, 32}, {13, 32}}, {{9, 32}}, {{220, 26}}, {{154, 30}, {808, 3800}}, {{225, 50}}},
    {13015, {{221, 5}, {49, 5}, {808, 3800}}, {{808, 3800}}, {{221, 5}}, {{405, 10}, {808, 3800}}, {{2, 150}}},
    {13025, {{220, 26}, {2, 32}, {13, 32}}, {{2, 32}}, {{220, 26}}, {{110, 30}, {808, 3800}}, {{2, 150}}},
    {13035, {{220, 26}, {2, 32}, {13, 32}}, {{2, 32}}, {{220, 26}}, {{110, 30}, {808, 3800}}, {{79, 50}}},
    {13045, {{220, 26}, {2, 32}, {13, 32}}, {{2, 32}}, {{220, 26}}, {{154, 30}, {808, 3800}}, {{79, 50}}},
};

// School 1 to 5 picks the 基数 + school - 1; any other school the first.
std::int32_t 门派编号(std::int32_t 基数, std::int32_t 门派) {
  // School 3 gives 45 + 2 = 47 for the polarity and 149 + 2 = 151 for the spell damage.
  return 门派 >= 1 && 门派 <= 5 ? 基数 + 门派 - 1 : 基数;
}

// The member pointer selects the column, so one search serves all five groups. A code without a
// row leaves the group as it was.
void 写预设(配置表& 组, std::int32_t 代码, std::int32_t 门派, std::vector<属性对> 预设行::*列) {
  for (const 预设行& 行 : k预设表) {
    if (行.代码 != 代码) continue;
    // The pair is copied, so replacing a marker's id below leaves the shared table unchanged.
    for (auto [编号, 值] : 行.*列) {
      if (编号 == k门派相性) 编号 = 门派编号(45, 门派);
      if (编号 == k门派法伤) 编号 = 门派编号(149, 门派);
      组.set_int(std::to_string(编号), 值);
    }
    return;
  }
}

}  // namespace

// Also used by 放置套装件, which passes the suit's element as 变体 and then overwrites the colour and
// binding set here.
配置表 模板装备基础(const 装备模板& 模板, std::int32_t 编号, std::int32_t 变体, std::int32_t 改造等级) {
  配置表 组;
  组.set_text("1", 模板.名字);
  组.set_int("889", 0);
  组.set_int("205", 模板.等级);
  组.set_int("269", 1);
  组.set_int("74", 1);
  组.set_int("198", 0);
  组.set_int("202", 模板.位置);
  组.set_int("40", 模板.图标);
  组.set_int("207", 500);
  组.set_int("208", 改造等级);
  组.set_int("306", 编号);
  组.set_int("881", 0);
  组.set_text("209", "蓝色");
  组.set_int("84", 编号);
  组.set_int("197", 0);
  组.set_int("29", 模板.性别);
  组.set_int("203", 1);
  组.set_int("44", 模板.门派);
  组.set_int("270", 0);
  组.set_int("268", 变体);
  return 组;
}

std::int32_t 取预设代码(std::int32_t 等级, std::int32_t 位置, std::int32_t 变体) {
  if (等级 <= k最低预设等级 || 变体 == 0) return 0;
  const std::string 文本 =
      std::to_string(等级) + std::to_string(位置 == k预设鞋子位置 ? 4 : 位置) + std::to_string(变体);
  // Level 130, position 10 and variant 5 join as "130", "4", "5" to 13045. A text that does not
  // convert becomes 0, a code no row has.
  return core::exact_int32(文本).value_or(0);
}

void 蓝属性_Vey(配置表& 组, std::int32_t 代码, std::int32_t 门派) { 写预设(组, 代码, 门派, &预设行::蓝); }
void 黄属性_Vey(配置表& 组, std::int32_t 代码, std::int32_t 门派) { 写预设(组, 代码, 门派, &预设行::黄); }
void 粉属性_Vey(配置表& 组, std::int32_t 代码, std::int32_t 门派) { 写预设(组, 代码, 门派, &预设行::粉); }
void 绿属性_Vey(配置表& 组, std::int32_t 代码, std::int32_t 门派) { 写预设(组, 代码, 门派, &预设行::绿); }
void 共鸣属性_Vey(配置表& 组, std::int32_t 代码, std::int32_t 门派) { 写预设(组, 代码, 门派, &预设行::共鸣); }

bool 获得装备_Vey(背包类& 背包, 发送缓冲& 批, std::string_view 名字, std::int32_t 变体, std::int32_t 改造等级,
              std::int32_t 门派) {
  TRACE_ROUTINE("获得装备_Vey");
  const std::int32_t 格 = 背包.取背包空位();
  if (格 < 41 || 格 > 165) return false;
  const auto 模板表 = 取装备模板();
  const 装备模板* 模板 = 模板表->查(名字);
  if (模板 == nullptr) return false;
  配置表 基础 = 模板装备基础(*模板, 新物品编号(背包), 变体, 改造等级);
  配置表 白;
  置入白属性(白, 模板->位置, 模板->等级);
  物品文档 物品;
  // Without presets the item gets none of these groups and stays "蓝色" from the base. With a code
  // that has no row, the groups are written empty.
  if (模板->等级 > k最低预设等级 && 变体 != 0) {
    const std::int32_t 代码 = 取预设代码(模板->等级, 模板->位置, 变体);
    配置表 蓝, 黄, 粉, 绿, 共鸣;
    蓝属性_Vey(蓝, 代码, 门派);
    黄属性_Vey(黄, 代码, 门派);
    粉属性_Vey(粉, 代码, 门派);
    绿属性_Vey(绿, 代码, 门派);
    共鸣属性_Vey(共鸣, 代码, 门派);
    物品.set_object("2", 蓝);
    物品.set_object("3", 黄);
    物品.set_object("4", 粉);
    物品.set_object("12", 绿);
    物品.set_object("27", 共鸣);
    // Tested from the highest group down, so one filled green group decides it. When all four are
    // empty the piece becomes "白色", replacing the base's blue.
    const char* 颜色 = !绿.empty() ? "绿色" : !粉.empty() ? "粉色" : !黄.empty() ? "黄色" : !蓝.empty() ? "蓝色" : "白色";
    基础.set_text("209", 颜色);
  }
  // Set after the colour is decided, since the later change to 209 has to be in the base before it
  // goes into the item.
  物品.set_object("0", 基础);
  物品.set_object("1", 白);
  // Runs on the item once its base, white and preset groups are in, and before it is placed, so
  // that the view and the packet carry the result. Levels below 4 show up in field 208 alone.
  if (改造等级 >= k最低改造等级) 取改造属性(物品);
  背包.置物品(格, 物品);
  取组合提示(批, "你获得了#R1#n" + 模板->单位 + "#R" + 模板->名字);
  快速_道具包_单(批, 格, 物品);
  快速_物品特效(批, 模板->名字, "0", 0);
  return true;
}
