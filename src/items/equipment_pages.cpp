#include "items/equipment_pages.h"

#include <array>
#include <utility>

#include "character/bag_store.h"
#include "character/bonus_packet.h"
#include "character/document.h"
#include "character/equipment_bonus.h"
#include "character/panel_packet.h"
#include "character/skills.h"
#include "core/trace.h"
#include "items/item_packet.h"
#include "items/look_update.h"
#include "items/suit.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "social/teams/team_lists.h"

namespace {

// (worn slot, stored slot) in the order the client expects the pairs; the stored page
// does not follow the worn page's order (4 pairs with 16, 10 with 14).
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 10> k页对{{
    {1, 11}, {2, 12}, {3, 13}, {4, 16}, {5, 15}, {6, 17}, {7, 18}, {8, 20}, {9, 19}, {10, 14},
}};

// A one-entry list of the slot with what it holds now (an empty slot shows the empty body).
void 单格列表(发送缓冲& 缓冲, std::int32_t 格, const 物品文档& 物品) {
  封包写入类 条目;
  快速_道具包(条目, 格, 物品);
  快速_组合背包(缓冲, 1, 条目.取字节集());
}

}  // namespace

void 背包_切换装备页(net::ConnectionId 连接, [[maybe_unused]] 封包读取类& 读取) {
  TRACE_ROUTINE("背包_切换装备页");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  // Swapping an unreadable bag would flip the page over nothing and compute the bonuses
  // of no equipment at all.
  if (角色ID == 0 || !背包.打开背包(角色ID)) return;
  角色文档 文档 = 取角色(角色ID);
  文档.set_int("装备页", 文档.integer("装备页") == 0 ? 1 : 0);
  发送缓冲 回复;
  快速_角色面板(回复, 文档, 连接);
  回复.清空();

  for (const auto& [穿戴格, 存放格] : k页对) {
    const 物品文档 穿戴 = 背包.取物品(穿戴格);
    const 物品文档 存放 = 背包.取物品(存放格);
    背包.删物品(穿戴格);
    背包.删物品(存放格);
    快速_置空背包_单(回复, 穿戴格);
    快速_置空背包_单(回复, 存放格);
    背包.置物品(穿戴格, 存放);
    背包.置物品(存放格, 穿戴);
    单格列表(回复, 穿戴格, 存放);
    单格列表(回复, 存放格, 穿戴);
  }

  std::int32_t 数量 = 0;
  std::int32_t 外观 = 0;
  const 物品文档 武器 = 背包.取物品(1);
  检测套装共鸣(背包, 武器, 数量, 外观, 回复);
  背包.保存();

  文档.set_int("武器", 外观);
  // The suit look follows the weapon's own level here, without its level bonus.
  const bool 成套 = 数量 == 4;
  文档.set_int("底座", 成套 ? 取套装底座(武器.integer("//0.268")) : 0);
  文档.set_int("套装", 成套 ? 取套装外观(武器.integer("//0.205"), 文档.integer("性别"), 文档.integer("门派")) : 0);
  发送外观更新(回复, 文档);

  计算装备增益(背包, 文档);
  置角色(文档);
  初始化技能(连接, 角色ID);
  快速_角色增益(回复, 文档, false);
  服务_Send_快速(连接, 回复);
  队伍_更新队伍(连接);
}
