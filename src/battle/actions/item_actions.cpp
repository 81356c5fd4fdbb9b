// The item, flee and recall actions of a round. An item comes out of the actor's bag, or
// its owner's for a pet, and only the battle items work in battle: the 玲珑 that refill
// 气血 or 法力 and 火眼金睛. The bag packets go to the bag's owner at once, before the
// round's bytes.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "battle/actions/action_class.h"
#include "battle/actions/round_packets.h"
#include "battle/round_resolution.h"
#include "character/appearance.h"
#include "character/bag_store.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/bag_slots.h"
#include "items/item_packet.h"
#include "session/client_table.h"
#include "net/send.h"
#include "social/teams/team_leaving.h"

namespace {

constexpr std::int32_t k道具动作码 = 4;
constexpr std::int32_t k逃跑动作码 = 7;
constexpr std::int32_t k火眼回合 = 5;
// The leader of a player's guardians stands in the middle of the front row.
constexpr std::int32_t k守护主人站位 = 3;
constexpr std::string_view k容量分隔 = "：";
constexpr std::string_view k火眼金睛 = "火眼金睛";
constexpr std::array<std::string_view, 3> k血玲珑{"血玲珑", "中级血玲珑", "高级血玲珑"};
constexpr std::array<std::string_view, 3> k法玲珑{"法玲珑", "中级法玲珑", "高级法玲珑"};

bool 属于(std::string_view 名, const std::array<std::string_view, 3>& 组) {
  for (const std::string_view 项 : 组) {
    if (项 == 名) return true;
  }
  return false;
}

}  // namespace

void 战斗动作类::道具动作(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者) {
  TRACE_ROUTINE("战斗动作类.道具动作");
  const std::int32_t 本方 = 取阵营(出手者.成员ID);
  if (出手者.状态.冰冻 > 0) return;
  if (出手者.状态.遗忘 > 0 || 出手者.状态.混乱 > 0) {
    物理动作(双方, 阵营1, 阵营2, 出手者);
    return;
  }
  const bool 用于自己 = 出手者.目标ID == 出手者.成员ID;
  阵容成员记录 目标 = 用于自己 ? 出手者 : 取成员(出手者.目标ID, 本方);
  if (出手者.存活 == 0 || 目标.离场 != 0) return;

  // The bag is the player's own, or his pet's owner's.
  std::int32_t 主人 = 0;
  net::ConnectionId 连接 = 0;
  if (出手者.类别 == k类别玩家) {
    主人 = 出手者.成员ID;
    连接 = 出手者.连接ID;
  } else if (出手者.类别 == k类别宠物) {
    主人 = 出手者.关联ID;
    连接 = 取成员(主人, 本方).连接ID;
  }
  // Only a carried item is used: the client names the position.
  const std::int32_t 格 = 出手者.动作参数;
  if (主人 == 0 || 格 < k背包首格 || 格 > k背包末格) return;
  背包类 背包;
  if (!背包.打开背包(主人)) return;
  物品文档 物品 = 背包.取物品(格);
  const std::string 名字 = 物品.text("//0.1");
  const bool 血 = 属于(名字, k血玲珑);
  const bool 法 = 属于(名字, k法玲珑);
  // Any other item stays where it is: a battle could otherwise destroy it.
  if (!血 && !法 && 名字 != k火眼金睛) return;

  const std::int32_t 回合 = 记录_.回合;
  开始出手(双方, 出手者.成员ID, 目标.成员ID, k道具动作码, 格, 回合);
  std::int64_t 恢复 = 0;
  发送缓冲 背包包;
  if (血) {
    道具文本动画(双方, 出手者.成员ID, 目标.成员ID, 名字);
    恢复 = std::int64_t{目标.属性.最大气血} - 目标.属性.气血;
    目标.属性.气血 = 目标.属性.最大气血;
    取玲珑特效(双方, 目标.成员ID, true);
    更新血蓝条(双方, 目标, 目标.属性.气血);
    if (目标.存活 == 0) {
      目标.存活 = 1;
      取复活动画(双方, 目标.成员ID);
    }
  } else if (法) {
    道具文本动画(双方, 出手者.成员ID, 目标.成员ID, 名字);
    恢复 = std::int64_t{目标.属性.最大法力} - 目标.属性.法力;
    目标.属性.法力 = 目标.属性.最大法力;
    取玲珑特效(双方, 目标.成员ID, false);
    更新血蓝条(双方, 目标, 目标.属性.气血, 目标.属性.法力);
  } else {
    const std::int32_t 次数 = 物品.integer("//0.42") - 1;
    if (次数 <= 0) {
      背包.删物品(格);
      if (背包.保存()) 快速_置空背包_单(背包包, 格);
    } else {
      物品.set_int("//0.42", 次数);
      背包.置物品(格, 物品);
      if (背包.保存()) 快速_道具包_单(背包包, 格, 物品);
    }
    服务_Send_快速(连接, 背包包);
    火眼测试(双方, 记录_.阵营(本方 == 1 ? 2 : 1));
    目标.状态.火眼金睛 = k火眼回合;
  }
  结束出手(双方, 出手者.成员ID);
  置成员(目标);
  if (!血 && !法) return;

  // A 玲珑 spends what it restored; the last of it goes with the item.
  const std::string 容量 = 物品.text("//0.264");
  const std::string 标签 = 文本_取左边(容量, k容量分隔);
  const std::string 余量 = 文本_取右边(容量, k容量分隔);
  const std::int64_t 剩余 = std::int64_t{core::text_to_int32(余量)} - 恢复;
  发送缓冲 玲珑包;
  if (剩余 > 0) {
    物品.set_text("//0.264", 标签 + std::string(k容量分隔) + std::to_string(剩余));
    背包.置物品(格, 物品);
    if (背包.保存()) 快速_道具包_单(玲珑包, 格, 物品);
  } else {
    背包.删物品(格);
    if (背包.保存()) 快速_置空背包_单(玲珑包, 格);
  }
  服务_Send_快速(连接, 玲珑包);
}

void 战斗动作类::逃跑动作(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者) {
  TRACE_ROUTINE("战斗动作类.逃跑动作");
  (void)阵营1, (void)阵营2;
  const std::int32_t 出手ID = 出手者.成员ID;
  // A flight always succeeds.
  开始出手(双方, 出手ID, 出手ID, k逃跑动作码, 0, 记录_.回合);
  出手者.存活 = 0;
  出手者.离场 = 1;
  取消失动画(双方, 出手ID);
  const std::int32_t 本方 = 取阵营(出手ID);
  const bool 玩家 = 出手者.类别 == k类别玩家;
  // A player takes his pet and, from the middle of the front row, his guardians along; a
  // pet leaves alone (writing it back clears its owner's link).
  if (玩家 && 出手者.关联ID != 0) {
    阵容成员记录 宠物 = 取成员(出手者.关联ID, 本方);
    取消失动画(双方, 宠物.成员ID);
    宠物.存活 = 0;
    宠物.离场 = 1;
    置成员(宠物);
  }
  if (玩家 && 出手者.站位 == k守护主人站位) {
    std::vector<std::int32_t> 守护;
    守护逃跑(本方, 出手ID, 守护);
    for (const std::int32_t id : 守护) 取消失动画(双方, id);
  }
  结束出手(双方, 出手ID);
  置成员(出手者);
  if (!玩家) return;

  // The marks reach the map at the fleeing player's pace of looks: a walker fleeing each
  // fight it meets shows its map the latest mark once a second.
  const net::ConnectionId 连接 = 出手者.连接ID;
  状态记录 状态 = 客户表().取状态(连接);
  if (状态.在队伍 == 0) {
    状态.在战斗 = 0;
    客户表().置状态(连接, 状态);
    公布地图状态(连接, 连接);
  } else if (状态.是队长 != 0) {
    // The team fights on under its first present member; the leader steps away from it.
    // A leader with nobody present to take over stays as it is.
    const net::ConnectionId 新队长 = 队伍_交出队长(连接);
    if (新队长 == 0) return;
    队伍_暂离队伍(连接);
    公布地图状态(连接, 连接);
    公布地图状态(连接, 新队长);
  } else {
    队伍_暂离队伍(连接);
    状态 = 客户表().取状态(连接);
    状态.在战斗 = 0;
    状态.是队员 = 0;
    状态.在队伍 = 1;
    状态.是队长 = 0;
    客户表().置状态(连接, 状态);
    公布地图状态(连接, 连接);
  }
}

bool 战斗动作类::召回动作(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者) {
  TRACE_ROUTINE("战斗动作类.召回动作");
  const 战斗状态记录& 状态 = 出手者.状态;
  if (状态.中毒 > 0 || 状态.冰冻 > 0 || 状态.昏睡 > 0) return false;
  if (状态.遗忘 > 0 || 状态.混乱 > 0) {
    物理动作(双方, 阵营1, 阵营2, 出手者);
    return false;
  }
  // Only one's own pet in this battle is recalled.
  if (出手者.存活 == 0 || 出手者.关联ID == 0 || 出手者.目标ID != 出手者.关联ID) return false;
  const std::int32_t 回合 = 记录_.回合;
  开始出手(双方, 0, 0, 0, 0, 回合);
  结束出手(双方, 0);
  出手者.关联ID = 0;
  置成员(出手者);
  阵容成员记录 宠物 = 取成员(出手者.目标ID, 取阵营(出手者.成员ID));
  if (宠物.离场 != 0) return false;
  开始出手(双方, 出手者.成员ID, 出手者.成员ID, 0, 0, 回合);
  取消失动画(双方, 宠物.成员ID);
  结束出手(双方, 出手者.成员ID);
  宠物.关联ID = 0;
  宠物.离场 = 1;
  宠物.存活 = 0;
  置成员(宠物);
  return true;
}
