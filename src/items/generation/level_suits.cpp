/*
 * Grants one piece of a green level suit. 获得套装 resolves the connection to a character, opens the
 * bag and passes that view to 放置套装件, which finds the level's row, then the piece's name by sex and
 * school, then its template. The piece's coloured groups are filled by 取三蓝属性 from range texts in
 * the data tables, while its reform group is copied from the row. Packets gather in a batch that
 * is sent after the bag is saved, so a failed save sends none of them.
 */
#include "items/generation/level_suits.h"

#include <array>
#include <string_view>
#include <vector>

#include "character/document.h"
#include "core/config.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/bag_slots.h"
#include "items/generation/equipment_attributes.h"
#include "items/generation/equipment_templates.h"
#include "items/generation/item_ids.h"
#include "items/generation/template_equipment.h"
#include "items/item_packet.h"
#include "items/workshop/resonance_evolution.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace {

// One suit level: its pieces and its reform groups, which the grant writes as they stand
// (the 130 clothes' defence is not what the reform formula gives).
struct 套装行 {
  std::int32_t 等级;
  std::array<std::string_view, 5> 武器;  // by school 1 to 5
  std::array<std::string_view, 2> 男装;  // clothes, hat
  std::array<std::string_view, 2> 女装;
  std::string_view 鞋子;
  std::int32_t 武器改造;
  std::array<std::int32_t, 2> 帽子改造, 衣服改造, 鞋子改造;  // "7", "8"
};

// Rows are found by exact level, so their order does not matter. Weapon names must stay in school
// order 1 to 5, because the school is used as the index.
constexpr 套装行 k套装表[] = {
    {70, {"暴雨梨花枪", "幽冥鬼爪", "追魂剑", "流云扇", "晃金锤"}, {"八卦衣", "乾坤冠"}, {"狐皮袄", "鱼尾冠"}, "疾风履",
     10452, {4896, 2448}, {4824, 2412}, {3960, 1584}},
    {80, {"云龙枪", "噬魂魔爪", "九黎剑", "蔽日扇", "撼地锤"}, {"连环甲", "龙冠"}, {"蛟皮袄", "凤冠"}, "无影靴",
     12012, {5616, 2808}, {5544, 2772}, {4560, 1824}},
    {90, {"蕴雷枪", "拂兰指", "轩辕剑", "乾坤扇", "破天锤"}, {"金缕衣", "蟠龙冠"}, {"天蚕衣", "金霞冠"}, "天行履",
     13572, {6336, 3168}, {6264, 3132}, {5160, 2064}},
    {100, {"风火游龙枪", "啼血爪", "乙木神剑", "五彩神焰扇", "加持杵"}, {"天衣", "九霄烈焰冠"}, {"霓裳羽衣", "九霄凤鸣冠"},
     "踏云靴", 15132, {7056, 3528}, {6984, 3492}, {5760, 2304}},
    {110, {"九转金刚刃", "七巧玲珑爪", "紫青玄魔剑", "离火七翎扇", "炼狱麒麟杵"}, {"瀚宇法袍", "星耀冠"},
     {"星晶法衣", "凌波霞冠"}, "御风履", 16692, {7776, 3888}, {7704, 3852}, {6360, 2544}},
    {120, {"混元斩龙戟", "镇魂摄天刺", "封神诛仙剑", "赤霄烈焰扇", "风雷如意杵"}, {"诸天法袍", "七星宝冠"},
     {"神鸢凤裘", "天灵宝冠"}, "钧天履", 18252, {8496, 4248}, {8424, 4212}, {6960, 2784}},
    {130, {"赤眼神龙枪", "红绫火毒爪", "九天玄冥剑", "红云火霞扇", "玄黄破坚锤"}, {"天玄真神甲", "白玉星冠"},
     {"万霞霓罗裳", "九彩玲珠冠"}, "雷弧闪", 19812, {9216, 4608}, {9144, 4512}, {7560, 3024}},
};

// Goes into field 208 and into 取共鸣属性. The reform numbers in k套装表 are not computed from it, so
// changing it alone leaves group "10" as it was.
constexpr std::int32_t k套装改造等级 = 12;
// Template positions, not piece numbers: clothes are piece 2 but position 3, the hat is piece 3
// but position 2, shoes are piece 4 but position 10.
constexpr std::int32_t k套装武器位置 = 1, k套装帽子位置 = 2, k套装衣服位置 = 3, k套装鞋子位置 = 10;

const 套装行* 查套装(std::int32_t 等级) {
  for (const 套装行& 行 : k套装表) {
    if (行.等级 == 等级) return &行;
  }
  return nullptr;
}

// The name of piece 件 of the suit for that sex and school; empty when there is none.
std::string_view 套装件名(const 套装行& 行, std::int32_t 件, std::int32_t 性别, std::int32_t 门派) {
  // Checked for all pieces, even the shoes, whose name depends on neither value; it also keeps the
  // weapon index below within 0 to 4.
  if (门派 < 1 || 门派 > 5 || (性别 != 1 && 性别 != 2)) return {};
  const auto& 衣帽 = 性别 == 1 ? 行.男装 : 行.女装;
  switch (件) {
    case 1:
      return 行.武器[static_cast<std::size_t>(门派 - 1)];
    case 2:
      return 衣帽[0];
    case 3:
      return 衣帽[1];
    case 4:
      return 行.鞋子;
    default:
      return {};
  }
}

// X and Y of an element: the hat's and clothes' second blue and their yellow attribute.
std::int32_t 衣帽蓝(std::int32_t 元素) { return 元素 == 1 ? 9 : 元素 <= 3 ? 7 : 2; }
std::int32_t 衣帽黄(std::int32_t 元素) {
  static constexpr std::int32_t 表[] = {9, 8, 8, 13, 2};
  return 元素 >= 1 && 元素 <= 5 ? 表[元素 - 1] : 0;
}

// The blue, yellow, pink and green ids of a position and element.
struct 套装属性 {
  std::vector<std::int32_t> 蓝;
  std::int32_t 黄, 粉, 绿;
};

// For a weapon of element 3 the blue ids are 808, 47 (44 + 3) and 221, yellow is 221, pink 808 and
// green 223. A hat of element 4 gets blue 220, 2, 13 and yellow 13. Shoes ignore the element.
套装属性 取套装属性(std::int32_t 位置, std::int32_t 元素) {
  if (位置 == k套装武器位置) return {{808, 44 + 元素, 221}, 221, 808, 元素 == 1 ? 149 : 元素 == 5 ? 405 : 223};
  if (位置 == k套装鞋子位置) return {{220, 14, 13}, 14, 220, 110};
  return {{220, 衣帽蓝(元素), 13}, 衣帽黄(元素), 220, 110};
}

// A weapon carries the same number under both "10" and "3", plus a fixed 220; the armour pieces
// carry just "7" and "8". A position that is neither weapon, hat nor clothes takes the shoes'
// pair.
配置表 改造组(const 套装行& 行, std::int32_t 位置) {
  配置表 组;
  if (位置 == k套装武器位置) {
    组.set_int("10", 行.武器改造);
    组.set_int("3", 行.武器改造);
    组.set_int("220", 81);
    return 组;
  }
  const auto& 值 = 位置 == k套装帽子位置 ? 行.帽子改造 : 位置 == k套装衣服位置 ? 行.衣服改造 : 行.鞋子改造;
  组.set_int("7", 值[0]);
  组.set_int("8", 值[1]);
  return 组;
}

}  // namespace

std::int32_t 套装元素属性(std::int32_t 元素) {
  static constexpr std::int32_t 表[] = {10, 7, 8, 14, 3};
  return 元素 >= 1 && 元素 <= 5 ? 表[元素 - 1] : 0;
}

void 取三蓝属性(配置表& 组, std::int32_t 位置, std::int32_t 等级, std::int32_t 编号, std::int32_t 来源,
           std::int32_t 元素) {
  // Declared out here because the pieces split from it below are views into this string.
  std::string 文本;
  // Differs from 编号 for source 3 alone, where the passed 编号 is ignored and the element decides the
  // id.
  std::int32_t 写入编号 = 编号;
  if (来源 == 1 || 来源 == 2) {
    const std::string_view 表名 = 范围表名(位置);
    if (表名.empty()) return;
    const std::string 键 = 来源 == 1 ? std::to_string(等级) : std::string(表名);
    // Sources 1 and 2 use the position word differently: it names the table for source 1 and is
    // the key inside "绿装" for source 2. The green lookup therefore does not depend on the level.
    // Level 70 with id 221 reads "//70.221" for source 1.
    文本 = core::取数据表(来源 == 1 ? std::string(表名) : "绿装")->text("//" + 键 + "." + std::to_string(编号));
  } else if (来源 == 3) {
    文本 = core::取数据表("套装")->text("//" + std::to_string(元素) + "." + std::to_string(等级));
    写入编号 = 套装元素属性(元素);
  } else {
    return;
  }
  const std::vector<std::string_view> 段 = core::split(文本, ',');
  // Guards the read of the second number; a text such as "3,5" would write 5, and the first number
  // is not used.
  if (段.size() < 2 || (来源 == 3 && 元素 >= 4 && 段.size() != 2)) return;
  组.set_int(std::to_string(写入编号), core::text_to_int32(段[1]));
}

bool 放置套装件(背包类& 背包, 发送缓冲& 批, std::int32_t 套装等级, std::int32_t 元素, std::int32_t 件,
           std::int32_t 性别, std::int32_t 门派) {
  TRACE_ROUTINE("放置套装件");
  const 套装行* 行 = 查套装(套装等级);
  // The slot, level, element, name and template are all settled before the first write, which is
  // what lets a false return leave the view and batch untouched.
  const std::int32_t 格 = 背包.取背包空位();
  if (行 == nullptr || 元素 < 1 || 元素 > 5 || 格 < k背包首格 || 格 > k背包末格) return false;
  const std::string_view 名字 = 套装件名(*行, 件, 性别, 门派);
  const auto 模板表 = 取装备模板();
  const 装备模板* 模板 = 名字.empty() ? nullptr : 模板表->查(名字);
  if (模板 == nullptr) return false;
  const std::int32_t 位置 = 模板->位置;
  // The white, coloured, set and resonance attributes follow the template's own level; the reform
  // numbers follow the suit row.
  const std::int32_t 等级 = 模板->等级;

  // The element travels in the variant parameter and so ends up in field 268. The colour and
  // binding that the base sets by default are replaced just below.
  配置表 基础 = 模板装备基础(*模板, 新物品编号(背包), 元素, k套装改造等级);
  基础.set_text("209", "绿色");
  基础.set_int("270", 2);
  配置表 白;
  置入白属性(白, 位置, 等级);
  物品文档 物品;
  物品.set_object("0", 基础);
  物品.set_object("1", 白);
  const 套装属性 属性 = 取套装属性(位置, 元素);
  配置表 蓝, 黄, 粉, 绿, 套;
  for (std::int32_t 编号 : 属性.蓝) 取三蓝属性(蓝, 位置, 等级, 编号, 1, 元素);
  取三蓝属性(黄, 位置, 等级, 属性.黄, 1, 元素);
  取三蓝属性(粉, 位置, 等级, 属性.粉, 1, 元素);
  取三蓝属性(绿, 位置, 等级, 属性.绿, 2, 元素);
  取三蓝属性(套, 位置, 等级, 0, 3, 元素);
  // At this point the item holds just groups "0" and "1". Moving the call below the other groups
  // would change the item it is given.
  取共鸣属性(物品, 等级, k套装改造等级, 套装元素属性(元素));
  物品.set_object("2", 蓝);
  物品.set_object("3", 黄);
  物品.set_object("4", 粉);
  物品.set_object("12", 绿);
  物品.set_object("8", 套);
  // Copied from the row instead of going through 取改造属性 as 获得装备_Vey does, so the numbers stay
  // exactly those of the table.
  物品.set_object("10", 改造组(*行, 位置));
  背包.置物品(格, 物品);
  取组合提示(批, "你获得了#R1#n" + 模板->单位 + "#R" + 模板->名字);
  快速_道具包_单(批, 格, 物品);
  快速_物品特效(批, 模板->名字, "0", 格);
  return true;
}

// An empty answer does not prove success: it also covers a bag that does not open, a full bag, and
// a failed placement or save.
std::string 获得套装(net::ConnectionId 连接, std::int32_t 套装等级, std::int32_t 元素, std::int32_t 件) {
  TRACE_ROUTINE("获得套装");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  const 角色文档 文档 = 取角色(角色ID);
  const std::int32_t 性别 = 文档.integer("性别");
  if (性别 != 1 && 性别 != 2) return "角色不存在或者不在线";
  背包类 背包;
  if (!背包.打开背包(角色ID)) return {};
  // Looked up here just to give the player the tip, since 放置套装件 returns a plain false for a full
  // bag. Nothing is reserved; the placement finds the slot again on the same view.
  const std::int32_t 格 = 背包.取背包空位();
  if (格 < k背包首格 || 格 > k背包末格) {
    文本提示(连接, "背包不足!");
    return {};
  }
  发送缓冲 批;
  // The short circuit keeps the order: place, then save, then send. A refused piece is not saved,
  // and an unsaved one is not shown to the client.
  if (!放置套装件(背包, 批, 套装等级, 元素, 件, 性别, 文档.integer("门派")) || !背包.保存()) return {};
  服务_Send_快速(连接, 批);
  return {};
}
