/*
 * Turns the values of the delivery window into one item document and puts it into the player's
 * bag. The three whole-piece builders look up a template and hand 整件结果 a callback; it tests for
 * room, then lets 整件发放 run the callback, which fills numbered groups, stores the item and queues
 * the packets. 发送法宝 goes its own way because its item may join an existing stack: it opens, saves
 * and sends by itself. The returned string is for the operator, while tips go to the player.
 */
#include "console/custom_delivery.h"

#include <functional>
#include <utility>

#include "console/attribute_editor.h"
#include "core/config.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/bag_slots.h"
#include "items/generation/bag_grant.h"
#include "items/generation/equipment_templates.h"
#include "items/generation/item_ids.h"
#include "items/generation/jewellery.h"
#include "items/item_grant.h"
#include "items/item_packet.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace console {
namespace {

// The operator's answer for a full bag; 发送法宝 also uses it as the player's tip.
constexpr std::string_view k背包不足 = "背包不足";
constexpr std::string_view k提示背包不足 = "#G【提示】#n背包不足!";
// Below this level custom equipment carries no coloured attributes.
constexpr std::int32_t k彩色最低等级 = 10;
// The value of field 206 that makes 发送法宝 write the treasure fields.
constexpr std::int32_t k法宝种类 = 8192;
// A stack of 999 still takes one more unit, a stack of 1000 does not.
constexpr std::int32_t k一格上限 = 1000;

// One row into the group: a row without a chosen attribute writes nothing.
void 写行(配置表& 组, const 属性行值& 行) {
  if (行.编号) 组.set_int(std::to_string(*行.编号), 输入整数(行.数值));
}

// The tip, the slot and the effect every whole-piece grant sends.
void 告知整件(发送缓冲& 批, std::string_view 单位, const std::string& 名字, std::int32_t 格, const 物品文档& 物品) {
  // Everything goes into the caller's batch and nothing is sent from here.
  取组合提示(批, "你获得了#R1#n" + std::string(单位) + "#R" + 名字);
  快速_道具包_单(批, 格, 物品);
  快速_物品特效(批, 名字, "0", 0);
}

// Group "0" of custom equipment, in the order the client's item view was built around;
// 268 stands beside 269 and its second write keeps that place.
配置表 定制装备基础(const 装备模板& 模板, std::int32_t 编号, const 定制装备& 输入) {
  配置表 组;
  组.set_text("1", 模板.名字);
  组.set_int("889", 0);
  组.set_int("205", 模板.等级);
  组.set_int("269", 输入.套装);
  组.set_int("268", 输入.套装);
  组.set_int("74", 1);
  组.set_int("198", 0);
  组.set_int("202", 模板.位置);
  组.set_int("40", 模板.图标);
  组.set_int("207", 500);
  组.set_int("208", 输入.改造);
  // The same item number goes into 306 and 84, so the two have to be changed together.
  组.set_int("306", 编号);
  组.set_int("881", 0);
  组.set_text("209", 输入.颜色);
  组.set_int("84", 编号);
  组.set_int("197", 0);
  组.set_int("29", 模板.性别);
  组.set_int("203", 1);
  组.set_int("44", 模板.门派);
  组.set_int("270", 0);
  组.set_int("268", 输入.套装);
  return 组;
}

// The whole grant: "背包不足" for the operator when the bag had no room.
std::string 整件结果(net::ConnectionId 连接, std::string_view 满包提示, std::string 成功,
                 const std::function<bool(背包类&, 发送缓冲&)>& 放置) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  {
    // This bag only answers whether there is room, so that a full bag can be told apart from a
    // failed grant. It is gone before 整件发放 passes its own bag to 放置, which is why each callback
    // asks for the free slot again.
    背包类 背包;
    // A connection without a character and a bag that does not open give the operator the same
    // answer.
    if (角色ID == 0 || !背包.打开背包(角色ID)) return "玩家不在线";
    const std::int32_t 格 = 背包.取背包空位();
    // A slot outside the bag's first and last slot means that none is free.
    if (格 < k背包首格 || 格 > k背包末格) {
      文本提示(连接, 满包提示);
      return std::string(k背包不足);
    }
  }
  return 整件发放(连接, 放置, 满包提示) ? std::move(成功) : "发送失败";
}

// Half the refining maximum of "//<level>.<id>" in the table: 0 without an entry or a ",".
std::int32_t 半炼化上限(std::string_view 表名, std::int32_t 等级, std::int32_t 编号) {
  // For level 70 and attribute 10 the path is "//70.10".
  const std::string 文本 =
      core::取数据表(表名)->text("//" + std::to_string(等级) + "." + std::to_string(编号));
  // Takes the number to the right of the comma and halves it as an integer: an entry "10,85" gives
  // 42.
  return static_cast<std::int32_t>(core::text_to_int32(文本_取右边(文本, ",")) / 2);
}

struct 阴阳名 {
  std::string_view 名;
  std::string_view 键;
};
// The order matters: 魂器阳名单 offers the first k阳列表数 rows. A new name for the list goes above the
// last two rows, and the count goes up with it. 查键 searches all the rows.
constexpr 阴阳名 k阳名[] = {{"物伤", "phy_power"},
                          {"法伤", "mag_power"},
                          {"速度", "speed"},
                          {"力量", "str"},
                          {"灵力", "wiz"},
                          {"敏捷", "dex"},
                          {"破防", "penetrate"},
                          {"破防率", "penetrate_rate"},
                          {"物理连击次数", "double_hit"},
                          {"物理连击率", "double_hit_rate"},
                          {"忽视目标抗金", "ignore_resist_metal"},
                          {"忽视目标抗木", "ignore_resist_wood"},
                          {"忽视目标抗水", "ignore_resist_water"},
                          {"忽视目标抗火", "ignore_resist_fire"},
                          {"忽视目标抗土", "ignore_resist_earth"},
                          {"忽视所有抗性", "ignore_all_resist_polar"},
                          {"忽视所有抗异常", "ignore_all_resist_except"},
                          {"忽视目标抗遗忘", "ignore_resist_forgotten"},
                          {"忽视目标抗中毒", "ignore_resist_poison"},
                          {"忽视目标抗冰冻", "ignore_resist_frozen"},
                          // Named, but not offered by the window's lists.
                          {"忽视目标抗昏睡", "ignore_resist_sleep"},
                          {"忽视目标抗混乱", "ignore_resist_confusion"}};
// 20 of the 22 rows; the last two can be translated but are not listed.
constexpr std::size_t k阳列表数 = 20;
// The list offers this whole table, so a row added here appears in the window without another
// change.
constexpr 阴阳名 k阴名[] = {{"防御", "def"},
                          {"气血", "max_life"},
                          {"法力", "max_mana"},
                          {"体质", "con"},
                          {"反震度", "damage_sel"},
                          {"反震率", "damage_sel_rate"},
                          {"反击次数", "counter_attack"},
                          {"反击率", "counter_attack_rate"},
                          {"金抗性", "resist_metal"},
                          {"木抗性", "resist_wood"},
                          {"水抗性", "resist_water"},
                          {"火抗性", "resist_fire"},
                          {"土抗性", "resist_earth"},
                          {"所有抗性", "all_resist_polar"},
                          {"所有抗异常", "all_resist_except"},
                          {"抗遗忘", "resist_forgotten"},
                          {"抗中毒", "resist_poison"},
                          {"抗冰冻", "resist_frozen"},
                          {"抗昏睡", "resist_sleep"},
                          {"抗混乱", "resist_confusion"}};

// Exact match from the top; a name that is not in the table gives an empty view.
template <std::size_t N>
std::string_view 查键(const 阴阳名 (&表)[N], std::string_view 名称) {
  for (const 阴阳名& 行 : 表) {
    if (行.名 == 名称) return 行.键;
  }
  return {};
}

// Takes a pointer and a separate N so that a list can be shorter than its table. N must not exceed
// the number of rows.
template <std::size_t N>
std::array<std::string_view, N> 名单(const 阴阳名* 表) {
  std::array<std::string_view, N> 名{};
  for (std::size_t i = 0; i < N; ++i) 名[i] = 表[i].名;
  return 名;
}

void 置入魂器属性(配置表& 组, const 定制魂器& 输入) {
  for (std::size_t i = 0; i < 输入.阶.size(); ++i) {
    const 魂器阶& 阶 = 输入.阶[i];
    // Stages are numbered from 1 in the document: index 0 writes under "//1." and index 4 under
    // "//5.".
    const std::string 前 = "//" + std::to_string(i + 1) + ".";
    组.set_int(前 + "chaos_value", 100);
    组.set_int(前 + "yang_percent", 100);
    // A name the table lacks is written as an empty key, with its value still following.
    组.set_text(前 + "yang_prop", 魂器属性名称取中文阳(阶.阳));
    组.set_int(前 + "yang_prop_value", 阶.阳值);
    组.set_text(前 + "ying_prop", 魂器属性名称取中文阴(阶.阴));
    组.set_int(前 + "ying_prop_value", 阶.阴值);
  }
}

}  // namespace

std::string_view 魂器属性名称取中文阳(std::string_view 名称) { return 查键(k阳名, 名称); }
std::string_view 魂器属性名称取中文阴(std::string_view 名称) { return 查键(k阴名, 名称); }

std::span<const std::string_view> 魂器阳名单() {
  // Static, because the returned span points into this array after the call has ended.
  static const auto 名 = 名单<k阳列表数>(k阳名);
  return 名;
}
std::span<const std::string_view> 魂器阴名单() {
  static const auto 名 = 名单<std::size(k阴名)>(k阴名);
  return 名;
}

std::string 获得装备定制(net::ConnectionId 连接, const 定制装备& 输入) {
  TRACE_ROUTINE("获得装备定制");
  // 模板 below is a pointer obtained from this object, so it stays in scope until the grant is done.
  const auto 模板表 = 取装备模板();
  const 装备模板* 模板 = 模板表->查(输入.模板);
  if (模板 == nullptr) return "没有装备配置:" + 输入.模板;
  // The callback captures by reference, so it has to run before this function returns.
  return 整件结果(连接, k提示背包不足, "发送完毕", [&](背包类& 背包, 发送缓冲& 批) {
    const std::int32_t 格 = 背包.取背包空位();
    // These stay empty unless filled below, and all five are stored either way, so equipment under
    // level 10 still has its coloured groups, without attributes.
    配置表 白, 蓝, 黄, 粉, 绿;
    置入白属性(白, 模板->位置, 模板->等级);
    if (模板->等级 >= k彩色最低等级) {
      指定蓝属性 指定{};
      for (std::size_t i = 0; i < 指定.size(); ++i) {
        // A row without a chosen attribute leaves its entry as initialised. The loop runs over 指定,
        // so 输入.蓝 needs at least as many rows.
        if (输入.蓝[i].编号) 指定[i] = {*输入.蓝[i].编号, 输入整数(输入.蓝[i].数值)};
      }
      随机蓝属性(蓝, 模板->位置, 模板->等级, false, 1, 指定);
      写行(粉, 输入.粉);
      写行(黄, 输入.黄);
      for (const 属性行值& 行 : 输入.绿) 写行(绿, 行);
    }
    物品文档 物品;
    物品.set_object("0", 定制装备基础(*模板, 新物品编号(背包), 输入));
    物品.set_object("1", 白);
    物品.set_object("2", 蓝);
    物品.set_object("3", 黄);
    物品.set_object("4", 粉);
    物品.set_object("12", 绿);
    背包.置物品(格, 物品);
    告知整件(批, 模板->单位, 模板->名字, 格, 物品);
    return true;
  });
}

// Two names are at work: 输入.模板 finds the level, position and icon, while 输入.名字 is what the item is
// called.
std::string 获得首饰定制(net::ConnectionId 连接, const 定制首饰& 输入) {
  TRACE_ROUTINE("_陌生定制工具_被单击");
  const auto 模板表 = 取装备模板();
  const 装备模板* 模板 = 模板表->查(输入.模板);
  if (模板 == nullptr) return "没有装备配置:" + 输入.模板;
  return 整件结果(连接, "背包不足!", "发送成功", [&](背包类& 背包, 发送缓冲& 批) {
    const std::int32_t 格 = 背包.取背包空位();
    配置表 基础 = 首饰基础(*模板, 新物品编号(背包), "蓝色", 0);
    基础.set_text("1", 输入.名字);
    配置表 白;
    置入白属性(白, 模板->位置, 模板->等级);
    // Written after 置入白属性, on top of what it put into the white group. A type other than these
    // three adds nothing.
    if (输入.类型 == "手镯") {
      // One figure, from attribute 10 of the weapon table, serves both fields of a bracelet.
      const std::int32_t 值 = 半炼化上限("武器", 模板->等级, 10);
      白.set_int("3", 值);
      白.set_int("10", 值);
    } else if (输入.类型 == "项链") {
      白.set_int("12", 半炼化上限("衣服", 模板->等级, 12));
    } else if (输入.类型 == "玉佩") {
      白.set_int("7", 半炼化上限("帽子", 模板->等级, 7));
    }
    物品文档 物品;
    物品.set_object("0", 基础);
    物品.set_object("1", 白);
    for (std::size_t i = 0; i < 输入.行.size(); ++i) {
      const 属性行值& 行 = 输入.行[i];
      // The text is compared, not the number: "0" is skipped, but "00" goes on to 输入整数.
      if (!行.编号 || 行.数值 == "0") continue;
      // Rows 0 and 1 go to group "2" and rows 2 to 4 to group "3". The groups are reached by path,
      // so this loop writes nothing to a group whose rows were all skipped.
      物品.set_int((i < 2 ? "//2." : "//3.") + std::to_string(*行.编号), 输入整数(行.数值));
    }
    背包.置物品(格, 物品);
    // The counting word is the chosen name's, which need not be a template.
    告知整件(批, 模板表->表()->text("//" + 输入.名字 + ".unit"), 输入.名字, 格, 物品);
    return true;
  });
}

std::string 获得魂器s(net::ConnectionId 连接, const 定制魂器& 输入) {
  TRACE_ROUTINE("获得魂器s");
  const auto 魂器表 = 取魂器模板();
  // The template supplies only the position and the icon; the level comes from the window.
  const 装备模板* 模板 = 魂器表->查(输入.名字);
  if (模板 == nullptr) return "没有魂器配置:" + 输入.名字;
  return 整件结果(连接, k提示背包不足, "发送魂器成功", [&](背包类& 背包, 发送缓冲& 批) {
    const std::int32_t 格 = 背包.取背包空位();
    const std::int32_t 编号 = 新物品编号(背包);
    配置表 组;
    组.set_text("1", 输入.名字);
    组.set_int("889", 0);
    组.set_int("205", 输入.等级);
    组.set_int("269", 0);
    组.set_int("74", 30);
    组.set_int("198", 0);
    组.set_int("202", 模板->位置);
    组.set_int("40", 模板->图标);
    组.set_int("207", 500);
    组.set_int("208", 0);
    组.set_int("306", 编号);
    组.set_int("881", 0);
    组.set_text("209", "金色");
    组.set_int("84", 编号);
    // The three zero fields are written at this point to keep their place between 84 and 203.
    for (const char* 零 : {"197", "29", "44"}) 组.set_int(零, 0);
    组.set_int("203", 1);
    组.set_int("270", 0);
    组.set_int("268", 0);
    组.set_int("965", 1);
    组.set_int("966", 0);
    配置表 阶;
    置入魂器属性(阶, 输入);
    物品文档 物品;
    物品.set_object("0", 组);
    物品.set_object("99", 阶);
    背包.置物品(格, 物品);
    // The counting word is looked up in the equipment templates, not in 魂器表, which supplied the
    // position and icon.
    告知整件(批, 取装备模板()->表()->text("//" + 输入.名字 + ".unit"), 输入.名字, 格, 物品);
    return true;
  });
}

std::string 发送法宝(net::ConnectionId 连接, const 法宝输入& 输入) {
  TRACE_ROUTINE("_按钮法宝发送_被单击");
  const core::TableSnapshot 道具表 = core::取数据表("道具配置");
  if (!道具表->is_object("//" + 输入.名字)) {
    文本提示(连接, "没有道具配置:" + 输入.名字);
    return {};
  }
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (角色ID == 0 || !背包.打开背包(角色ID)) return {};

  配置表 组 = 道具表->object("//" + 输入.名字);
  组.set_text("1", 输入.名字);
  if (组.integer("206") == k法宝种类) {
    组.set_int("205", 0);
    组.set_int("202", 9);
    组.set_int("63", 输入.亲密);
    组.set_int("25", 输入.道法);
    // Worked out for level 1, whatever level the window gives for field 31.
    组.set_int("55", 等级取道法(1));
    组.set_int("31", 输入.等级);
    组.set_int("899", 输入.门派);
    for (const char* 零 : {"34", "928", "271"}) 组.set_int(零, 0);
  }
  // The counting word is needed only for the message, so it is read first and then removed before
  // the fields become the item.
  const std::string 单位 = 组.text("单位");
  组.remove("单位");
  // Has to be set before the slot search, which compares the binding in 270 and field 31 with the
  // stacks in the bag.
  组.set_int("270", 输入.名字 == "彩凤之魂" ? 2 : 0);
  组.set_int("207", 500);
  const std::int32_t 编号 = 新物品编号(背包);
  组.set_int("306", 编号);
  组.set_int("84", 编号);

  // One unit: a stackable name joins a stack of its binding and field 31 with room left,
  // anything else takes a free slot. No room: nothing changes.
  std::int32_t 已有 = 0;
  // The stacking search reports the size of the stack it found through 已有; with the plain search
  // it stays 0.
  const std::int32_t 格 = 可叠加(输入.名字) ? 背包.取背包空位叠加(输入.名字, 组.integer("270"), 已有, 组.integer("31"))
                                           : 背包.取背包空位();
  if (格 < k背包首格 || 格 > k背包末格 || 已有 >= k一格上限) {
    文本提示(连接, k背包不足);
    return std::string(k背包不足);
  }
  // A stack of 7 becomes 8, and a free slot starts at 1.
  组.set_int("203", 已有 + 1);
  物品文档 物品;
  物品.set_object("0", 组);
  // The document replaces what the slot held, so a joined stack carries the new number in 306 and
  // 84.
  背包.置物品(格, 物品);
  发送缓冲 批;
  快速_道具包_单(批, 格, 物品);
  快速_物品特效(批, 输入.名字, "12366", 格);
  取组合提示(批, "你获得了#R1#n" + 单位 + "#R" + 输入.名字);
  // Saved before anything is sent: when the save fails, the batch is dropped and the player is not
  // told of an item that was not stored.
  if (!背包.保存()) return "发送失败";
  服务_Send_快速(连接, 批);
  return "发送成功";
}

}  // namespace console
