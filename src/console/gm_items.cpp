/*
 * Turns a GM's request packet into one finished piece of equipment in the sender's bag. GM生成物品
 * reads the fields, writes the audit line and asks GM生成装备 for a template name; jewellery then goes
 * to GM生成首饰, everything else to 放置GM装备. Both paths give 整件发放 a callback that builds the item
 * document, stores it in the bag and adds the tip, the bag update and the effect to the same
 * batch.
 */
#include "console/gm_items.h"

#include <array>
#include <vector>

#include "console/gm_request.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/generation/attribute_names.h"
#include "items/generation/bag_grant.h"
#include "items/generation/equipment_attributes.h"
#include "items/generation/equipment_templates.h"
#include "items/generation/item_ids.h"
#include "items/generation/jewellery.h"
#include "items/generation/template_equipment.h"
#include "items/item_packet.h"
#include "items/workshop/reform.h"
#include "items/workshop/resonance_evolution.h"
#include "net/packet_reader.h"
#include "net/tips.h"

namespace console {
namespace {

// A GM-made piece is bound to the character it was made for.
constexpr std::int32_t k绑定 = 2;

// An empty 相性 or 性别 means GM生成装备 does not test that column.
struct 种类行 {
  std::string_view 种类;
  std::string_view 词;    // the template's .index
  std::string_view 相性;  // weapons: .phase
  std::string_view 性别;  // hats and clothes: .sex
};
constexpr std::array<种类行, 13> k种类表{{{"枪", "武器", "金", ""},
                                     {"爪", "武器", "木", ""},
                                     {"剑", "武器", "水", ""},
                                     {"扇", "武器", "火", ""},
                                     {"锤", "武器", "土", ""},
                                     {"男帽", "帽子", "", "1"},
                                     {"女帽", "帽子", "", "2"},
                                     {"男衣", "衣服", "", "1"},
                                     {"女衣", "衣服", "", "2"},
                                     {"鞋", "鞋子", "", ""},
                                     {"玉佩", "玉佩", "", ""},
                                     {"项链", "项链", "", ""},
                                     {"手镯", "手镯", "", ""}}};

bool 是首饰(std::string_view 种类) { return 种类 == "玉佩" || 种类 == "项链" || 种类 == "手镯"; }

// One "<attribute>:<value>" entry: the attribute is the text left of the first ":", the
// value the whole number right of the last one.
struct 属性条目 {
  std::string 词;
  std::int32_t 编号 = 0;
  std::int32_t 数值 = 0;
};
// "max_life:50" gives the word max_life, the id 属性名称取ID has for it, and 50.
属性条目 读条目(std::string_view 文本) {
  属性条目 条目;
  条目.词 = 文本_取左边(文本, ":", false, true);
  条目.编号 = 属性名称取ID(条目.词);
  条目.数值 = core::text_to_int32(文本_取右边(文本, ":"));
  return 条目;
}

// The key is the id alone, so a group has one place per attribute.
void 写条目(配置表& 组, const 属性条目& 条目) { 组.set_int(std::to_string(条目.编号), 条目.数值); }

// Field 268 by the word of the group-"8" entry.
std::int32_t 取绿炼类型(std::string_view 词) {
  static constexpr std::pair<std::string_view, std::int32_t> k类型[] = {
      {"mag_power", 1}, {"max_life", 2}, {"def", 3}, {"speed", 4}, {"phy_power", 5}};
  for (const auto& [名, 值] : k类型) {
    if (名 == 词) return 值;
  }
  return 0;
}

struct 装备请求 {
  std::int32_t 改造等级 = 0;
  std::string 蓝, 粉, 金, 绿, 八, 共鸣;
};

bool 放置GM装备(背包类& 背包, 发送缓冲& 批, const 装备模板& 模板, const 装备请求& 请求) {
  const std::int32_t 格 = 背包.取背包空位();
  const 属性条目 八 = 读条目(请求.八);
  const std::int32_t 编号 = 新物品编号(背包);
  // The group-"8" entry is read ahead of the other groups because its word already decides an
  // argument of the base record.
  配置表 基础 = 模板装备基础(模板, 编号, 取绿炼类型(八.词), 请求.改造等级);
  基础.set_int("269", 0);
  // The first text present in the order green, gold, pink, blue names the colour: a request with
  // blue and gold texts is "金色", one with none of the four gets an empty colour.
  const char* 颜色 = !请求.绿.empty()   ? "绿色"
                     : !请求.金.empty() ? "金色"
                     : !请求.粉.empty() ? "粉色"
                     : !请求.蓝.empty() ? "蓝色"
                                         : "";
  基础.set_text("209", 颜色);
  基础.set_int("270", k绑定);

  配置表 白, 蓝, 金, 粉, 绿, 组八;
  置入白属性(白, 模板.位置, 模板.等级);
  // Blue is the one text that holds several entries: "speed:5|def:3" writes two, and an empty text
  // leaves group "2" empty.
  if (!请求.蓝.empty()) {
    for (std::string_view 项 : core::split(请求.蓝, '|')) 写条目(蓝, 读条目(项));
  }
  写条目(金, 读条目(请求.金));
  写条目(粉, 读条目(请求.粉));
  写条目(绿, 读条目(请求.绿));
  写条目(组八, 八);
  物品文档 物品;
  物品.set_object("0", 基础);
  物品.set_object("1", 白);
  物品.set_object("2", 蓝);
  物品.set_object("3", 金);
  物品.set_object("4", 粉);
  物品.set_object("12", 绿);
  物品.set_object("8", 组八);
  // Both calls take the item itself, so they run once its groups are in place and before it is
  // stored and sent. Of the resonance entry only the id is used, not its value.
  取改造属性(物品);
  取共鸣属性(物品, 模板.等级, 请求.改造等级, 读条目(请求.共鸣).编号);
  背包.置物品(格, 物品);
  取组合提示(批, "你获得了#R1#n" + 模板.单位 + "#R" + 模板.名字);
  快速_道具包_单(批, 格, 物品);
  快速_物品特效(批, 模板.名字, "0", 0);
  return true;
}

}  // namespace

std::string GM生成装备(std::string_view 种类, std::int32_t 等级) {
  const 种类行* 行 = nullptr;
  for (const 种类行& 候选 : k种类表) {
    if (候选.种类 == 种类) 行 = &候选;
  }
  if (行 == nullptr) return {};
  const auto 模板表 = 取装备模板();
  const auto& 表 = *模板表->表();
  std::string 名字;
  for (const 装备模板& 模板 : 模板表->全部()) {
    if (模板.种类 != 行->词 || 模板.等级 != 等级) continue;
    // School and sex are read from the raw table by template name: "枪" needs .index "武器" and also
    // .phase "金".
    if (!行->相性.empty() && 表.text("//" + 模板.名字 + ".phase") != 行->相性) continue;
    if (!行->性别.empty() && 表.text("//" + 模板.名字 + ".sex") != 行->性别) continue;
    名字 = 模板.名字;
  }
  return 名字;
}

void GM生成物品(net::ConnectionId 连接, 封包读取类& 读取, std::uint16_t 命令, const std::string& 种类) {
  TRACE_ROUTINE("GM生成物品");
  // Each read consumes the packet, so the order of these reads is the wire order; the kind text
  // was taken by the caller.
  const std::int32_t 等级 = 读取.读短整数();
  装备请求 请求;
  请求.改造等级 = 读取.读字节();
  请求.蓝 = 读取.读文本();
  请求.粉 = 读取.读文本();
  请求.金 = 读取.读文本();
  请求.绿 = 读取.读文本();
  请求.八 = 读取.读文本();
  请求.共鸣 = 读取.读文本();
  // Logged ahead of the checks below, so a refused request leaves its line too.
  GM审计(连接, 命令, "GM生成物品",
         {种类, std::to_string(等级), std::to_string(请求.改造等级), 请求.蓝, 请求.粉, 请求.金, 请求.绿, 请求.八,
          请求.共鸣});
  // These kinds have no row in k种类表; without this check they would get the "no such level" tip
  // instead.
  if (种类 == "魂器" || 种类 == "法宝") return 文本提示(连接, "GM不能生成" + 种类);
  const std::string 名字 = GM生成装备(种类, 等级);
  const auto 模板表 = 取装备模板();
  const 装备模板* 模板 = 名字.empty() ? nullptr : 模板表->查(名字);
  if (模板 == nullptr) return 文本提示(连接, "没有" + std::to_string(等级) + "级的" + 种类);
  // Jewellery takes only the blue text; the reform level and the other texts are audited but play
  // no part.
  if (是首饰(种类)) {
    GM生成首饰(连接, 名字, 请求.蓝);
    return;
  }
  // The callback captures locals by reference, so it must run before this function returns.
  整件发放(连接, [&](背包类& 背包, 发送缓冲& 批) { return 放置GM装备(背包, 批, *模板, 请求); });
}

bool GM生成首饰(net::ConnectionId 连接, const std::string& 名字, std::string_view 蓝属性) {
  TRACE_ROUTINE("GM生成首饰");
  const auto 模板表 = 取装备模板();
  const 装备模板* 模板 = 模板表->查(名字);
  if (模板 == nullptr) return false;
  return 整件发放(连接, [&](背包类& 背包, 发送缓冲& 批) {
    const std::int32_t 格 = 背包.取背包空位();
    物品文档 物品;
    物品.set_object("0", 首饰基础(*模板, 新物品编号(背包), "蓝色", k绑定));
    配置表 白;
    置入白属性(白, 模板->位置, 模板->等级);
    物品.set_object("1", 白);
    for (std::string_view 项 : core::split(蓝属性, '|')) {
      // An empty text adds no entry, whatever split returns for it.
      if (蓝属性.empty()) break;
      const 属性条目 条目 = 读条目(项);
      const std::string 键 = std::to_string(条目.编号);
      // With "speed:5|speed:7" the first entry sets 5 in group "2" and the second, finding the id
      // there, sets 7 in group "3".
      物品.set_int((物品.has("//2." + 键) ? "//3." : "//2.") + 键, 条目.数值);
    }
    背包.置物品(格, 物品);
    取组合提示(批, "你获得了#R1#n" + 模板->单位 + "#R" + 名字);
    快速_道具包_单(批, 格, 物品);
    快速_物品特效(批, 名字, "0", 0);
    return true;
  });
}

}  // namespace console
