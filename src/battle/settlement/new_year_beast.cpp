#include "battle/settlement/new_year_beast.h"

#include <array>
#include <string>
#include <string_view>

#include "battle/lineups/enemy_builders.h"
#include "battle/pve_entry.h"
#include "character/bag_store.h"
#include "character/document.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/teams/team_table.h"

namespace {

// Tried in this order; the effect each shows.
struct 烟花筒 {
  std::string_view 名字;
  std::int32_t 特效;
};
constexpr std::array<烟花筒, 2> k烟花筒{{{"烟花筒·满天星雨", 1362}, {"烟花筒·盛世繁花", 1361}}};

constexpr std::int32_t k每日上限 = 30;

// The two fights differ in their texts and in whether the map sees the firework before
// or after the battle opens.
struct 年兽战 {
  std::string_view 类型;
  std::string_view 无队提示;
  bool 先放烟花;
};

// The tube the bag would give, or null: a removal on a bag that is not stored.
const 烟花筒* 可用烟花筒(std::int32_t 角色ID) {
  背包类 背包;
  if (!背包.打开背包(角色ID)) return nullptr;
  for (const 烟花筒& 筒 : k烟花筒) {
    发送缓冲 丢弃;
    if (背包.名字删除物品(筒.名字, 1, true, 丢弃)) return &筒;
  }
  return nullptr;
}

void 打年兽(net::ConnectionId 连接, const 年兽战& 战) {
  std::int32_t 队伍索引 = 0;
  队伍记录 队伍;
  队伍表().取队伍(连接, 队伍索引, 队伍, false);
  if (队伍索引 == 0) {
    文本提示(连接, 战.无队提示);
    return;
  }
  坐标记录 坐标;
  状态记录 状态;
  const std::int32_t 角色ID = 客户表().取坐标_ID_状态(连接, 坐标, 状态);
  // The leader calls the beast with a tube of his own bag; a member cannot spend the
  // leader's tube nor the others' tries.
  if (状态.是队长 == 0 || 队伍.队员.empty()) return;
  const 烟花筒* 筒 = 可用烟花筒(角色ID);
  if (筒 == nullptr) {
    文本提示(连接, "#R烟花筒不足!");
    return;
  }
  for (const 队员记录& 员 : 队伍.队员) {
    const 角色文档 角色 = 取角色(员.角色ID);
    if (角色.integer("年兽次数") >= k每日上限) {
      文本提示(连接, "队伍中#Y" + 角色.text("名字") + "#n今日已经挑战#R" + std::to_string(k每日上限) + "次");
      return;
    }
  }
  发送缓冲 烟花;
  年兽_战斗信息包(烟花, 角色ID, 筒->特效, 坐标);

  bool 已开战 = false;
  登记开战提交([&] {
    背包类 背包;
    发送缓冲 格子;
    if (!背包.打开背包(角色ID) || !背包.名字删除物品(筒->名字, 1, true, 格子) || !背包.保存()) return;
    服务_Send_快速(连接, 格子);
    for (const 队员记录& 员 : 队伍.队员) {
      角色文档 角色 = 取角色(员.角色ID);
      角色.set_int("年兽次数", 角色.integer("年兽次数") + 1);
      置角色(角色);
    }
    已开战 = true;
    if (战.先放烟花) 群发_地图(坐标.地图, 烟花);
  });
  进入战斗PVE(连接, 战.类型, 0);
  if (已开战 && !战.先放烟花) 群发_地图(坐标.地图, 烟花);
}

}  // namespace

void 年兽_战斗信息包(发送缓冲& 缓冲, std::int32_t 角色ID, std::int32_t 特效, const 坐标记录& 坐标) {
  封包写入类 写入;
  写入.写十六进制("B2 5B");
  写入.写整数(角色ID, true);
  写入.写整数(特效, true);
  写入.写整数(0, true);
  写入.写整数(坐标.x, true);
  写入.写整数(坐标.y, true);
  写入.写整数(1, true);
  写入.写空白(8);
  写入.追加封包到(缓冲);
}

void 打年兽_经验(net::ConnectionId 连接) {
  TRACE_ROUTINE("打年兽_经验");
  打年兽(连接, {"年兽_经验", "此去凶险,建议组队挑战", false});
}

void 打年兽_道行(net::ConnectionId 连接) {
  TRACE_ROUTINE("打年兽_道行");
  打年兽(连接, {"年兽_道行", "次去凶险,建议组队挑战", true});
}
