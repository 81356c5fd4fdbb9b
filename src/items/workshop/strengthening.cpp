/*
 * Changes attributes on items in two ways: 装备强化 steps one value towards a cap or banks progress
 * after a failure, and 重铸转换 swaps one attribute for another. The cap comes from fixed level bands
 * through 属性强化升级, or from a data table through 取属性最大值 where no band fits. Both operations work on
 * an opened bag copy and their own character document, and save the bag before they send the
 * changed piece.
 */
#include "items/workshop/strengthening.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "character/panel_packet.h"
#include "core/config.h"
#include "core/number_helpers.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/generation/attribute_names.h"
#include "items/generation/equipment_attributes.h"
#include "items/generation/equipment_templates.h"
#include "items/item_packet.h"
#include "items/workshop/jewellery_crafting.h"
#include "items/workshop/regrouping.h"
#include "items/workshop/workshop.h"
#include "items/workshop_packets.h"
#include "net/hex_bytes.h"
#include "net/packet_reader.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace {

// One band of the strengthening caps: effective levels 低 to 高, both included.
struct 强化段 {
  std::int32_t 低, 高, 上限;
};

// Bands may leave gaps: attribute 2 has 19 at level 77 and no entry at 80 to 83, where 属性强化升级
// returns nullopt.
constexpr 强化段 k四维段[] = {{72, 75, 18},   {76, 79, 19},   {84, 87, 21},   {88, 89, 22},  {92, 95, 23},
                            {96, 99, 24},   {104, 107, 26}, {108, 109, 27}, {112, 115, 28}, {116, 119, 29},
                            {124, 127, 31}, {128, 129, 32}, {134, 135, 33}};
constexpr 强化段 k伤害段[] = {{73, 75, 1500},   {76, 78, 1600},   {79, 79, 1700},   {83, 84, 1800},
                            {85, 87, 1900},   {88, 89, 2000},   {93, 98, 2200},   {99, 99, 2400},
                            {103, 107, 2600}, {108, 109, 2800}, {113, 116, 3000}, {117, 119, 3200},
                            {123, 125, 3400}, {126, 129, 3600}, {134, 135, 4000}};
constexpr 强化段 k速度段[] = {{71, 74, 95},    {75, 79, 100},   {83, 89, 110},   {98, 99, 130},
                            {105, 109, 140}, {112, 119, 150}, {127, 129, 170}, {134, 135, 180}};
constexpr 强化段 k防御段[] = {{71, 74, 200},   {75, 78, 220},   {79, 79, 240},   {84, 86, 260},   {87, 89, 280},
                            {91, 94, 300},   {95, 98, 320},   {99, 99, 340},   {103, 105, 460}, {106, 107, 480},
                            {108, 109, 500}, {115, 119, 550}, {121, 126, 600}, {127, 129, 650}, {132, 135, 1400}};
constexpr 强化段 k全属性段[] = {{75, 79, 15},   {85, 89, 16},   {95, 99, 18},  {105, 109, 20},
                             {115, 119, 22}, {125, 129, 24}, {135, 135, 27}};

std::span<const 强化段> 强化段表(std::int32_t 编号) {
  switch (编号) {
    case 2:
    case 5:
    case 9:
    case 13:
      return k四维段;
    case 808:
      return k伤害段;
    case 14:
      return k速度段;
    case 8:
      return k防御段;
    case 220:
      return k全属性段;
    default:
      return {};
  }
}

constexpr std::string_view k圣水晶 = "超级圣水晶";
constexpr std::string_view k重铸女娲石 = "超级女娲石";
constexpr std::int32_t k完成度步长 = 33;
constexpr std::int32_t k完成度满 = 10000;
constexpr std::int32_t k强化成功代码 = 51;
constexpr std::int32_t k强化失败代码 = 50;
constexpr std::int64_t k重铸精华 = 60;
// The client closes the recasting view on it; the slot byte follows.
constexpr std::string_view k重铸结束包 = "4D 5A 00 00 00 00 00 00 00 04 B1 D2 00";

// Hundredths of a percent in the shortest decimal form: 33 "0.33", 100 "1", 150 "1.5".
std::string 完成度文本(std::int32_t 完成度) {
  std::string 文本 = std::to_string(完成度 / 100);
  std::int32_t 小数 = 完成度 % 100;
  if (小数 == 0) return 文本;
  文本 += '.';
  // The tenths digit is written even when it is 0, so 105 gives "1.05"; only a trailing 0 is
  // dropped.
  文本 += static_cast<char>('0' + 小数 / 10);
  if (小数 % 10 != 0) 文本 += static_cast<char>('0' + 小数 % 10);
  return 文本;
}

bool 是首饰模板位置(std::int32_t 位置) { return 位置 == 4 || 位置 == 5 || 位置 == 6; }

}  // namespace

std::optional<std::int32_t> 属性强化升级(std::int32_t 等级, std::int32_t 编号) {
  for (const 强化段& 段 : 强化段表(编号)) {
    if (等级 >= 段.低 && 等级 <= 段.高) return 段.上限;
  }
  return std::nullopt;
}

std::int32_t 取属性最大值(std::int32_t 等级, std::string_view 编号, std::int32_t 位置) {
  const std::string_view 表名 = 范围表名(位置);
  if (表名.empty()) return 0;
  // The row is the level and the column the attribute: level 70 and attribute 13 read "//70.13".
  const std::string 文本 =
      core::取数据表(std::string(表名))->text("//" + std::to_string(等级) + "." + std::string(编号));
  if (文本.empty()) return 0;
  return core::text_to_int32(文本_取右边(文本, ",", false, true));
}

void 装备强化(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取, std::int32_t 组) {
  TRACE_ROUTINE("装备强化");
  const std::string 参数 = 读取.读文本();
  const std::vector<std::string_view> 段 = core::split(参数, '|');
  if (段.size() < 3 || !(是背包格(格) || 是穿戴格(格))) return;
  const std::optional<std::int32_t> 晶格 = 取整数参数(段[0]);
  if (!晶格 || !是背包格(*晶格) || *晶格 == 格) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  物品文档 物品 = 背包.取物品(格);
  const 物品文档 晶 = 背包.取物品(*晶格);
  std::string 编号;
  std::int32_t 晶值 = 0;
  if (晶.integer("//0.74") != k黑水晶种类 || !取黑水属性(晶, 编号, 晶值)) return;
  const std::int32_t 等级 = 物品.integer("//0.205") + 物品.integer("//0.881");
  // The level in tens serves the crystal check and the refining table: a piece of effective level
  // 77 takes a crystal of 70 but not one of 80.
  const std::int32_t 整级 = 外部_取绝对整(等级);
  const std::string 值路径 = "//" + std::to_string(组) + "." + 编号;
  if (整级 < 晶.integer("//0.31") || !物品.has(值路径)) return;
  // The bands need the exact level, the table the level in tens: 77 finds a band for attribute 2,
  // while 81 has none and reads row 80.
  const std::int32_t 上限 = 属性强化升级(等级, core::text_to_int32(编号))
                              .value_or(取属性最大值(整级, 编号, 物品.integer("//0.202")));
  // A maximum of 0 (no table for the position) would wipe the attribute on success.
  if (上限 <= 0 || 名字物品数量(背包, k圣水晶) < 1) return;
  角色文档 文档 = 取角色(角色ID);
  const std::int64_t 费用 = 工坊费用(等级);
  if (!扣费后余额(文档, 费用)) {
    文本提示(连接, "金币不足");
    return;
  }

  发送缓冲 批;
  收取游戏币(文档, 费用, 批);
  发送缓冲 料批;
  背包.名字删除物品(k圣水晶, 1, true, 料批);
  批.追加(料批.取内容());
  const bool 命中 = 取几率(static_cast<float>(core::主配置()->integer("//cs.强化几率")));
  // Groups 2, 3 and 4 map to 13, 14 and 15, with progress kept per attribute.
  const std::string 完成路径 = "//" + std::to_string(组 + 11) + "." + 编号;
  const std::int32_t 完成度 = 物品.integer(完成路径) + k完成度步长;
  const std::string 唯一ID = std::to_string(物品.integer("//0.306"));
  // The progress includes this attempt: from nothing, 303 failures leave 9999, and the 304th
  // attempt reaches 10032 and succeeds whatever the draw.
  if (命中 || 完成度 >= k完成度满) {
    背包.删物品(*晶格);
    快速_置空背包_单(批, *晶格);
    // A cap of 18 gives steps of 2, so 17 ends at 18 and not 19; a cap of 5 would give 0 and is
    // lifted to 1.
    const std::int32_t 步 = std::max(上限 / 7, 1);
    物品.set_int(值路径, std::min<std::int64_t>(std::int64_t{物品.integer(值路径)} + 步, 上限));
    物品.remove(完成路径);
    取组合提示(批, "恭喜强化成功！数值已经重新生成");
    组打造特效(批, true, "suit_refin");
    快速_道具包_单(批, 格, 物品);
    取刷新打造(批, 唯一ID, k强化成功代码);
  } else {
    物品.set_int(完成路径, 完成度);
    取组合提示(批, "真遗憾，强化失败，属性增加#R0.33%#n的强化完成度！当前强化完成度为#R" + 完成度文本(完成度) + "%#n。");
    组打造特效(批, false, "equip_upgrade");
    快速_道具包_单(批, 格, 物品);
    取刷新打造(批, 唯一ID, k强化失败代码);
  }
  背包.置物品(格, 物品);
  背包.保存();
  服务_Send_快速(连接, 批);
  // Works from this bag object, so the changed piece must already be put back; the document
  // holding the paid fee was stored before.
  更新装备增益(连接, 背包, 角色ID);
}

void 重铸转换(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取) {
  TRACE_ROUTINE("重铸转换");
  if (格 < 40 || 格 > 166) {
    文本提示(连接, "请脱下首饰再转化属性，避免造成角色卡死");
    return;
  }
  const std::string 参数 = 读取.读文本();
  const std::string 标签 = 文本_取左边(参数, "/");
  const std::int32_t 编号 = 属性名称取ID(文本_取右边(参数, "/"));
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (格 < 41 || 格 > 159 || !背包.打开背包(角色ID)) {
    文本提示(连接, "请把首饰脱下，再转化属性");
    return;
  }
  物品文档 物品 = 背包.取物品(格);
  const 装备模板* 模板 = 取装备模板()->查(物品.text("//0.1"));
  const std::string 组名 = 标签 == "prop" ? "2" : 标签 == "prop2" ? "3" : "";
  const std::string 键 = std::to_string(编号);
  if (模板 == nullptr || !是首饰模板位置(模板->位置) || 组名.empty() || 编号 == 0 || !物品.has("//" + 组名 + "." + 键)) {
    return;
  }
  角色文档 文档 = 取角色(角色ID);
  发送缓冲 料批;
  // The essence is tested first, so stones leave the bag copy only when it suffices; returning
  // without 保存 drops that copy.
  if (文档.integer64("首饰精华") < k重铸精华 || !背包.名字删除物品(k重铸女娲石, 2, true, 料批)) {
    文本提示(连接, "#Y背包超级女娲石不足或首饰精华不足");
    return;
  }

  配置表 组 = 物品.object(组名);
  // The old attribute leaves the group before the draw, which is given the group without it.
  组.remove(键);
  std::int32_t 新编号 = 编号;
  std::int32_t 数值 = 0;
  转换首饰属性(模板->位置, 模板->等级, 组, 新编号, 数值);
  组.set_int(std::to_string(新编号), 数值);
  物品.set_object(组名, 组);
  背包.置物品(格, 物品);
  // The essence is taken and the client told of the spent stones only once the bag is saved; a
  // failed save returns with neither done.
  if (!背包.保存()) return;
  服务_Send_快速(连接, 料批);
  文档.set_int("首饰精华", 文档.integer64("首饰精华") - k重铸精华);
  置角色(文档);
  发送缓冲 面板;
  快速_角色面板(面板, 文档, 0);
  服务_Send_快速(连接, 面板);
  发送缓冲 批;
  快速_道具包_单(批, 格, 物品);
  服务_Send_快速(连接, 批);
  // Room for a space, two hex digits and the ending zero: slot 41 becomes " 29".
  char 格字节[4];
  std::snprintf(格字节, sizeof 格字节, " %02X", 格 & 0xFF);
  服务_Send(连接, 十六进制到字节集(std::string(k重铸结束包) + 格字节));
}
