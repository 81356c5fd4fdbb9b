/*
 * Edits the yin-yang entries of a soul weapon and raises its level. An entry goes through two
 * stages: 引动混沌 rolls its chaos and clears the rest, then 两仪分化 splits that chaos and gives each
 * share a property and a value. 魂器进化 keeps chaos, split and properties and recalculates the values
 * for the new level. The three share 取魂器 as their gate, and a yang_percent of 0 is the mark by
 * which evolution knows an undivided entry.
 */
#include "items/workshop/soul_weapon_workshop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/item_packet.h"
#include "items/workshop/workshop.h"
#include "items/workshop_packets.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace {

// These names are stored in the entry and also used by 取上限 to find the maximum in SXSX, so a new
// key needs a value there for each level.
constexpr std::array<std::string_view, 22> k阳属性键 = {
    "phy_power",          "mag_power",           "speed",
    "str",                "wiz",                 "dex",
    "penetrate",          "penetrate_rate",      "double_hit",
    "double_hit_rate",    "ignore_resist_metal", "ignore_resist_wood",
    "ignore_resist_water", "ignore_resist_fire", "ignore_resist_earth",
    "ignore_all_resist_polar", "ignore_all_resist_except", "ignore_resist_forgotten",
    "ignore_resist_poison", "ignore_resist_frozen", "ignore_resist_sleep",
    "ignore_resist_confusion"};
constexpr std::array<std::string_view, 20> k阴属性键 = {
    "def",          "max_life",      "max_mana",         "con",
    "damage_sel",   "damage_sel_rate", "counter_attack", "counter_attack_rate",
    "resist_metal", "resist_wood",   "resist_water",     "resist_fire",
    "resist_earth", "all_resist_polar", "all_resist_except", "resist_forgotten",
    "resist_poison", "resist_frozen", "resist_sleep",    "resist_confusion"};

constexpr std::int32_t k魂器部位 = 8;
constexpr std::int32_t k魂器最低等级 = 75;
constexpr std::int32_t k魂器最高等级 = 139;
constexpr std::int64_t k每级进化费 = 5000000;
constexpr std::int64_t k分化费 = 200000;
constexpr std::int32_t k阳比上限 = 70;
constexpr std::int32_t k入口数 = 5;
constexpr std::int32_t k魂器窗口代码 = 50;
constexpr double k误差 = 0.0000001;

// A soul weapon of level 75 or more in slot 8 or a bag slot; nullopt otherwise.
std::optional<物品文档> 取魂器(const 背包类& 背包, std::int32_t 格) {
  // Slot 8 is the one slot accepted outside the bag, and the item must itself be of position 8, so
  // other gear in a bag slot is turned away.
  if (格 != k魂器部位 && !是背包格(格)) return std::nullopt;
  物品文档 物品 = 背包.取物品(格);
  if (物品.integer("//0.202") != k魂器部位 || !物品.is_object("99") ||
      物品.integer("//0.205") < k魂器最低等级) {
    return std::nullopt;
  }
  return 物品;
}

// The entry index 1 to 5 of a request text.
std::optional<std::int32_t> 取入口(std::string_view 文本) {
  const std::optional<std::int32_t> 序号 = 取整数参数(文本);
  if (!序号 || *序号 < 1 || *序号 > k入口数) return std::nullopt;
  return 序号;
}

std::int32_t 取上限(std::string_view 键, double 等级) {
  // The level arrives as a double and is cut to a whole number for the path: 80 and "str" give
  // "//80.str".
  return core::取数据表("SXSX")->integer("//" + std::to_string(static_cast<std::int64_t>(等级)) + "." + std::string(键));
}

// Integer division sets the lower bound: a maximum of 100 draws from 33 up.
std::int32_t 上限抽取(std::int32_t 上限) { return 外部_取随机数(上限 / 3, 上限); }

}  // namespace

std::int32_t 计算阳属性(double 混沌, double 阳比, std::string_view 键, double 等级) {
  // Chaos 80 at 60 percent gives a share of 48; with a maximum of 140 that is worth 48 x 140 / 70
  // = 96.
  const double 阳份 = std::floor(混沌 * 阳比 / 100);
  const std::int32_t 上限 = 取上限(键, 等级);
  const auto 值 = static_cast<std::int32_t>(std::trunc(阳份 * 上限 / 70));
  // The test follows truncation, so a result of 0.5 has become 0 and is replaced by a draw.
  return 值 > 0 ? 值 : 上限抽取(上限);
}

std::int32_t 计算阴属性(double 混沌, double 阳比, std::string_view 键, double 等级) {
  // Taking the rest, instead of rounding a second share, keeps both adding up to the chaos: 80
  // less 48 is 32, worth 64 at a maximum of 140.
  const double 阴份 = 混沌 - std::floor(混沌 * 阳比 / 100);
  const std::int32_t 上限 = 取上限(键, 等级);
  const double 值 = 阴份 * 上限 / 70;
  // Here the test precedes truncation, so unlike on the yang side 0.5 passes and is stored as 0.
  // The small margin keeps a rounding remnant from counting as positive.
  return 值 > k误差 ? static_cast<std::int32_t>(std::trunc(值)) : 上限抽取(上限);
}

std::string_view Horcrux_yang() { return k阳属性键[随机下标(k阳属性键.size())]; }
std::string_view Horcrux_yin() { return k阴属性键[随机下标(k阴属性键.size())]; }

void 取魂器混沌(发送缓冲& 批, std::int32_t 格, std::int32_t 序号) {
  封包写入类 写入;
  写入.写十六进制("D2 A9");
  写入.写整数(格, true);
  写入.写字节(序号);
  写入.追加封包到(批);
}

void 取魂器两仪(发送缓冲& 批, std::int32_t 格, std::int32_t 序号, std::int32_t 混沌, std::int32_t 阳比) {
  封包写入类 写入;
  写入.写十六进制("D2 AB");
  写入.写整数(格, true);
  写入.写字节(序号);
  写入.写字节(混沌);
  写入.写字节(阳比);
  写入.追加封包到(批);
}

void 魂器进化(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取) {
  TRACE_ROUTINE("魂器进化");
  const std::optional<std::int32_t> 目标 = 取整数参数(读取.读文本());
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (!目标 || !背包.打开背包(角色ID)) return;
  std::optional<物品文档> 物品 = 取魂器(背包, 格);
  if (!物品) return;
  const std::int32_t 等级 = 物品->integer("//0.205");
  // A lower target would pay the player for going down.
  if (*目标 <= 等级 || *目标 > k魂器最高等级) return;
  角色文档 文档 = 取角色(角色ID);
  // As equipment evolution: never above the character, or a worn weapon would carry
  // the maxima of a level that wearing it refuses ("装备等级过高").
  if (*目标 > 文档.integer("等级")) {
    文本提示(连接, k进化超过角色等级);
    return;
  }
  // Going from 75 to 80 is five levels, so 25,000,000.
  const std::int64_t 费用 = (std::int64_t{*目标} - 等级) * k每级进化费;
  if (!扣费后余额(文档, 费用)) {
    文本提示(连接, "金币不足");
    return;
  }

  发送缓冲 批;
  收取游戏币(文档, 费用, 批);
  物品->set_int("//0.205", *目标);
  配置表 阶段 = 物品->object("99");
  // Entries are addressed by number, so the members of group "99" must be named from 1 to its size
  // for the loop to reach them.
  const auto 入口数 = static_cast<std::int32_t>(阶段.size());
  for (std::int32_t i = 1; i <= 入口数; ++i) {
    const std::string 键 = "//" + std::to_string(i) + ".";
    const std::int32_t 混沌 = 阶段.integer(键 + "chaos_value");
    const std::int32_t 阳比 = 阶段.integer(键 + "yang_percent");
    // A divided entry has at least 1 percent, because the draw in 两仪分化 starts at 1, so 0 means
    // there is no property to value yet.
    if (阳比 == 0) continue;
    阶段.set_int(键 + "yang_prop_value", 计算阳属性(混沌, 阳比, 阶段.text(键 + "yang_prop"), *目标));
    阶段.set_int(键 + "ying_prop_value", 计算阴属性(混沌, 阳比, 阶段.text(键 + "ying_prop"), *目标));
  }
  // The entries were edited in 阶段 and have to be put back before the item is sent and stored.
  物品->set_object("99", 阶段);
  快速_道具包_单(批, 格, *物品);
  背包.置物品(格, *物品);
  背包.保存();
  取刷新打造(批, std::to_string(物品->integer("//0.306")), k魂器窗口代码);
  装备增益入批(批, 背包, 角色ID);
  服务_Send_快速(连接, 批);
}

void 引动混沌(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取) {
  TRACE_ROUTINE("引动混沌");
  const std::string 参数 = 读取.读文本();
  const std::vector<std::string_view> 段 = core::split(参数, '|');
  // The second part must be present, but its content is not used.
  if (段.size() < 2) return;
  const std::optional<std::int32_t> 序号 = 取入口(段[0]);
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (!序号 || !背包.打开背包(角色ID)) return;
  std::optional<物品文档> 物品 = 取魂器(背包, 格);
  发送缓冲 料批;
  // The weapon is tested first, so no stone is taken when the slot holds none. Nothing refuses
  // after this line.
  if (!物品 || !背包.名字删除物品("天倾石", 1, true, 料批)) return;

  const std::string 键 = "//99." + std::to_string(*序号) + ".";
  物品->set_int(键 + "chaos_value", 外部_取随机数(1, 100));
  // The 0 returns the entry to the undivided state, so evolution passes over it until 两仪分化 runs
  // again.
  物品->set_int(键 + "yang_percent", 0);
  物品->set_text(键 + "yang_prop", "");
  物品->set_int(键 + "yang_prop_value", 0);
  物品->set_text(键 + "ying_prop", "");
  物品->set_int(键 + "ying_prop_value", 0);
  发送缓冲 批;
  快速_道具包_单(批, 格, *物品);
  背包.置物品(格, *物品);
  背包.保存();
  取魂器混沌(批, 格, *序号);
  批.追加(料批.取内容());
  服务_Send_快速(连接, 批);
  更新装备增益(连接, 背包, 角色ID);
}

void 两仪分化(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取) {
  TRACE_ROUTINE("两仪分化");
  const std::optional<std::int32_t> 序号 = 取入口(读取.读文本());
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (!序号 || !背包.打开背包(角色ID)) return;
  std::optional<物品文档> 物品 = 取魂器(背包, 格);
  if (!物品) return;
  角色文档 文档 = 取角色(角色ID);
  if (!扣费后余额(文档, k分化费)) {
    文本提示(连接, "金币不足");
    return;
  }

  发送缓冲 批;
  收取游戏币(文档, k分化费, 批);
  const std::string 键 = "//99." + std::to_string(*序号) + ".";
  const std::int32_t 混沌 = 物品->integer(键 + "chaos_value");
  // Draws from 70 to 100 all become 70.
  std::int32_t 阳比 = std::min(外部_取随机数(1, 100), k阳比上限);
  // With chaos 90 the excess is 20: a draw of 15 becomes 35, while one of 50 stays. Chaos is
  // rolled up to 100, so the excess is at most 30 and a raised share stays below 60.
  if (混沌 - k阳比上限 > 阳比) 阳比 += 混沌 - k阳比上限;
  // Both properties are drawn anew each time, so dividing an entry again replaces them while its
  // chaos stays.
  const std::string_view 阳键 = Horcrux_yang();
  const std::string_view 阴键 = Horcrux_yin();
  const std::int32_t 等级 = 物品->integer("//0.205");
  物品->set_int(键 + "yang_percent", 阳比);
  物品->set_text(键 + "yang_prop", 阳键);
  物品->set_int(键 + "yang_prop_value", 计算阳属性(混沌, 阳比, 阳键, 等级));
  物品->set_text(键 + "ying_prop", 阴键);
  物品->set_int(键 + "ying_prop_value", 计算阴属性(混沌, 阳比, 阴键, 等级));
  快速_道具包_单(批, 格, *物品);
  背包.置物品(格, *物品);
  背包.保存();
  取魂器两仪(批, 格, *序号, 混沌, 阳比);
  // The bonuses are computed from the bag, so this has to follow 置物品; the result travels in the
  // same reply.
  装备增益入批(批, 背包, 角色ID);
  服务_Send_快速(连接, 批);
}
