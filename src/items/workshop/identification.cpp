/*
 * Handles two kinds of identification on a single bag slot: one uses up a unit of an item and
 * grants a random gem, the other rewrites a piece of equipment in place. Both test the slot and
 * the item before changing anything, save the bag, and then send the changed slot and the workshop
 * effect.
 */
#include "items/workshop/identification.h"

#include <array>
#include <string>
#include <string_view>

#include "core/random.h"
#include "core/trace.h"
#include "items/generation/equipment_attributes.h"
#include "items/item_grant.h"
#include "items/item_packet.h"
#include "items/workshop/workshop.h"
#include "items/workshop_packets.h"
#include "session/client_table.h"
#include "net/send.h"

namespace {

constexpr std::array<std::string_view, 2> k宝石 = {"芙蓉石", "蓝松石"};
constexpr std::int32_t k宝石窗口代码 = 20031;
constexpr std::int32_t k鉴定窗口代码 = 20022;

// The kinds that are worked on elsewhere: deleting one of them for a gem would lose it.
bool 可鉴定为宝石(const 物品文档& 物品) {
  // An empty name means there is no item to use up.
  if (物品.text("//0.1").empty()) return false;
  const std::int32_t 种类 = 物品.integer("//0.74");
  return 种类 != k装备种类 && 种类 != k黑水晶种类 && 种类 != k魂器种类 && 种类 != k魂窍种类;
}

}  // namespace

void 鉴定宝石(net::ConnectionId 连接, std::int32_t 格) {
  TRACE_ROUTINE("鉴定宝石");
  if (!是背包格(格)) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  物品文档 物品 = 背包.取物品(格);
  if (!可鉴定为宝石(物品)) return;
  // The gem is drawn before the grant check because the check is made for that very gem; a refusal
  // leaves the item untouched.
  const std::string_view 宝石 = k宝石[外部_取随机数(1, 2) == 2 ? 1 : 0];
  if (!可获得道具(连接, 宝石, 1)) return;

  发送缓冲 批;
  // A stack of 5 becomes 4, while a count of 1 or less clears the slot.
  if (const std::int32_t 数量 = 物品.integer("//0.203"); 数量 > 1) {
    物品.set_int("//0.203", 数量 - 1);
    背包.置物品(格, 物品);
    快速_道具包_单(批, 格, 物品);
  } else {
    背包.删物品(格);
    快速_置空背包_单(批, 格);
  }
  // Saved before 获得道具, which works from the connection and not from this bag object.
  背包.保存();
  组打造特效(批, true, "pink_refine");
  取刷新打造(批, "", k宝石窗口代码);
  服务_Send_快速(连接, 批);
  获得道具(连接, 宝石, 1, 0);
}

void 装备鉴定(net::ConnectionId 连接, std::int32_t 格) {
  TRACE_ROUTINE("装备鉴定");
  if (!是背包格(格)) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  物品文档 物品 = 背包.取物品(格);
  if (物品.integer("//0.197") == 0 || 物品.integer("//0.74") != k装备种类) return;
  const std::int32_t 位置 = 物品.integer("//0.202");
  const std::int32_t 等级 = 物品.integer("//0.205");
  配置表 白;
  置入白属性(白, 位置, 等级);
  配置表 蓝;
  随机蓝属性(蓝, 位置, 等级, false);
  物品.set_object("1", 白);
  物品.set_object("2", 蓝);
  // Clearing 197 makes a repeated request stop at the test above, so the attributes are not drawn
  // again.
  物品.set_int("//0.197", 0);
  背包.置物品(格, 物品);
  背包.保存();

  发送缓冲 批;
  快速_道具包_单(批, 格, 物品);
  服务_Send_快速(连接, 批);
  发送缓冲 效果;
  组打造特效(效果, true, "pink_refine");
  取刷新打造(效果, std::to_string(物品.integer("//0.306")), k鉴定窗口代码);
  服务_Send_快速(连接, 效果);
}
