#include "items/item_grant.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "character/bag_store.h"
#include "core/config.h"
#include "core/random.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "items/item_packet.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/hunter_activity.h"
#include "quests/sect_quest.h"

namespace {

namespace json = boost::json;

constexpr std::int32_t k法宝种类 = 8192;
constexpr std::string_view k获得特效 = "12366";
constexpr std::int32_t 背包首格 = 41;
constexpr std::int32_t 背包末格 = 165;

// 道法 to pass levels 1 to 24. Level 23 needs what level 22 needs.
constexpr std::array<std::int32_t, 24> k道法{
    1830,     4860,     16890,    51420,    132750,   299580,    608610,    1138140,
    1191670,  3301500,  5232330,  7984860,  11799390, 16959420,  23795250,  32687580,
    44071110, 58438140, 76342170, 98401500, 125302830, 157804860, 157804860, 296741890,
};

// The template of a name, or nullptr. Names are matched as they stand, never as paths.
const json::object* 取模板(const 配置表& 模板表, std::string_view 名字) {
  const json::object* 表 = 模板表.root().if_object();
  if (!表) return nullptr;
  auto it = 表->find(名字);
  return it == 表->end() ? nullptr : it->value().if_object();
}

// The binding the units carry: 彩凤之魂 is always bound its own way.
std::int32_t 实际绑定(std::string_view 名字, std::int32_t 绑定) { return 名字 == "彩凤之魂" ? 2 : 绑定; }

// How many units of the item the bag takes: stacks of the same name and binding fill
// first for stackable names, other items take a free slot each.
std::int64_t 背包容量(const 背包类& 背包, std::string_view 名字, std::int32_t 堆绑定) {
  return 可叠加(名字) ? 背包.取背包叠加空间(名字, 堆绑定, 0) : 背包.取背包空位数();
}

// What the name alone decides, besides the binding.
void 按名字设定(物品文档& 物品, std::string_view 名字, std::int32_t 等级, std::int32_t 值) {
  if (名字 == "九曲玲珑笔" || 名字 == "火眼金睛") {
    物品.set_int("42", 10);
    物品.set_int("43", 10);
  } else if (名字 == "人气烟花·盛世繁花") {
    物品.set_int("74", 26);
  } else if (名字 == "经验心得") {
    物品.set_int("74", 6);
    物品.set_int("31", 等级);
    物品.set_int("25", 值);
  } else if (名字 == "道武心得") {
    物品.set_int("74", 6);
    物品.set_int("31", 等级);
    物品.set_int("20", 值);
    物品.set_int("62", 值);
  }
}

// The unit as a slot's document: its base fields as group "0".
物品文档 单格(const 物品文档& 基础) {
  物品文档 文档;
  文档.set_object("0", 基础);
  return 文档;
}

void 放入(背包类& 背包, 发送缓冲& 缓冲, std::int32_t 格, const 物品文档& 文档) {
  背包.置物品(格, 文档);
  快速_道具包_单(缓冲, 格, 文档);
}

}  // namespace

bool 可叠加(std::string_view 名字) {
  const json::object* 表 = core::取数据表("叠加配置")->root().if_object();
  return 表 && 表->contains(名字);
}

std::int32_t 新物品编号() {
  const std::uint32_t 和 =
      static_cast<std::uint32_t>(外部_取时间戳ID()) + static_cast<std::uint32_t>(外部_取随机数(1, 999));
  return static_cast<std::int32_t>(和);
}

bool 有道具模板(std::string_view 名字) { return 取模板(*core::取数据表("道具配置"), 名字) != nullptr; }

bool 背包容得下(const 背包类& 背包, std::span<const 待放道具> 清单) {
  struct 堆 {
    std::string_view 名字;
    std::int32_t 绑定;
    std::int64_t 数量;
  };
  std::vector<堆> 堆们;
  std::int64_t 需要空格 = 0;
  for (const 待放道具& 项 : 清单) {
    if (项.数量 <= 0) continue;
    if (!可叠加(项.名字)) {
      需要空格 += 项.数量;
      continue;
    }
    const std::int32_t 绑定 = 实际绑定(项.名字, 项.绑定);
    auto it = std::find_if(堆们.begin(), 堆们.end(), [&](const 堆& h) { return h.名字 == 项.名字 && h.绑定 == 绑定; });
    if (it == 堆们.end()) {
      堆们.push_back({项.名字, 绑定, 项.数量});
    } else {
      it->数量 += 项.数量;
    }
  }
  const std::int64_t 空格 = 背包.取背包空位数();
  for (const 堆& h : 堆们) {
    // What the stacks already there still take; the rest opens new stacks.
    const std::int64_t 堆空间 = 背包.取背包叠加空间(h.名字, h.绑定, 0) - 空格 * 背包类::堆叠上限;
    const std::int64_t 余下 = std::max<std::int64_t>(h.数量 - 堆空间, 0);
    需要空格 += (余下 + 背包类::堆叠上限 - 1) / 背包类::堆叠上限;
  }
  return 需要空格 <= 空格;
}

bool 可获得道具(net::ConnectionId 连接, std::string_view 名字, std::int32_t 数量, std::int32_t 绑定) {
  TRACE_ROUTINE("可获得道具");
  if (数量 <= 0) return false;
  if (!取模板(*core::取数据表("道具配置"), 名字)) {
    文本提示(连接, "没有道具配置:" + std::string(名字));
    return false;
  }
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (角色ID == 0 || !背包.打开背包(角色ID)) return false;
  if (背包容量(背包, 名字, 实际绑定(名字, 绑定)) < 数量) {
    文本提示(连接, "背包不足");
    return false;
  }
  return true;
}

std::int32_t 等级取道法(std::int32_t 等级) {
  if (等级 < 1 || 等级 > static_cast<std::int32_t>(k道法.size())) return 0;
  return k道法[static_cast<std::size_t>(等级 - 1)];
}

bool 获得道具(net::ConnectionId 连接, std::string_view 名字, std::int32_t 数量, std::int32_t 绑定, std::int32_t 等级,
          bool 静默, std::int32_t 值, std::int32_t 相性) {
  TRACE_ROUTINE("获得道具");
  if (数量 <= 0) return false;
  const core::TableSnapshot 模板表 = core::取数据表("道具配置");
  const json::object* 模板 = 取模板(*模板表, 名字);
  if (!模板) {
    文本提示(连接, "没有道具配置:" + std::string(名字));
    return false;
  }
  if (等级 == 0) 等级 = 1;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (角色ID == 0 || !背包.打开背包(角色ID)) return false;

  物品文档 物品{json::value(*模板)};
  物品.set_text("1", 名字);
  const bool 法宝 = 物品.integer("206") == k法宝种类;
  if (法宝) {
    if (相性 == 0) 相性 = 取快速随机数(1, 5);
    物品.set_int("205", 0);
    物品.set_int("202", 9);
    物品.set_int("63", 0);
    物品.set_int("25", 0);
    // A new 法宝 of any level starts toward its next level from the first step.
    物品.set_int("55", 等级取道法(1));
    物品.set_int("31", 等级);
    物品.set_int("899", 相性);
    物品.set_int("34", 0);
    物品.set_int("928", 0);
    物品.set_int("271", 0);
  }
  // The measure word is for the tip only: the client cannot read it in an item.
  const std::string 单位 = 物品.text("单位");
  物品.remove("单位");
  物品.set_int("270", 实际绑定(名字, 绑定));
  按名字设定(物品, 名字, 等级, 值);
  物品.set_int("207", 500);
  const std::int32_t 编号 = 新物品编号();
  物品.set_int("306", 编号);
  物品.set_int("84", 编号);

  // Room for every unit is checked before the bag changes, so a caller never gets part
  // of what it paid for. Stacks are matched by the binding the item really carries.
  const bool 叠加 = 可叠加(名字);
  const std::int32_t 堆绑定 = 物品.integer("270");
  if (背包容量(背包, 名字, 堆绑定) < 数量) {
    文本提示(连接, "背包不足");
    return false;
  }

  发送缓冲 缓冲;
  std::int32_t 格 = 0;
  if (叠加) {
    for (std::int64_t 剩余 = 数量; 剩余 > 0;) {
      std::int32_t 现有 = 0;
      格 = 背包.取背包空位叠加(名字, 堆绑定, 现有, 0);
      if (格 < 背包首格 || 格 > 背包末格) break;
      现有 = std::max(现有, 0);
      const std::int64_t 新数量 = std::min<std::int64_t>(背包类::堆叠上限, 现有 + 剩余);
      剩余 -= 新数量 - 现有;
      // The stack takes the new unit's fields with the combined amount.
      物品.set_int("203", 新数量);
      放入(背包, 缓冲, 格, 单格(物品));
    }
  } else {
    物品.set_int("203", 1);
    物品文档 文档 = 单格(物品);
    // A 法宝's white attribute 202 carries its polarity: 45 for 1 up to 49 for 5.
    if (法宝) 文档.set_int("//1.202", 44 + 相性);
    for (std::int32_t 个 = 0; 个 < 数量; ++个) {
      格 = 背包.取背包空位();
      if (格 < 背包首格 || 格 > 背包末格) break;
      放入(背包, 缓冲, 格, 文档);
    }
  }
  快速_物品特效(缓冲, 名字, k获得特效, 格);
  if (!静默) 取组合提示(缓冲, "你获得了#R" + std::to_string(数量) + "#n" + 单位 + "#R" + std::string(名字));
  服务_Send_快速(连接, 缓冲);
  背包.保存();
  遍历背包所需(连接, "", false);
  猎杀者_物品到手(连接, 名字);
  return true;
}
