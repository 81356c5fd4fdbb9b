#include "world/commands.h"

#include <cstdint>
#include <string_view>

#include "battle/battle_manager.h"
#include "session/client_table.h"
#include "net/commands.h"
#include "world/dialog_packets.h"
#include "world/follow_pet.h"
#include "world/map_entry.h"
#include "world/npc_click.h"
#include "world/option_dispatch.h"
#include "world/teleports.h"
#include "world/walking.h"

namespace world {
namespace {

// An action that opens one fixed service menu.
封包处理 菜单回复(std::int32_t NPC, std::string_view 标题, std::int32_t 头像, std::string_view 内容) {
  return [=](net::ConnectionId 连接, 封包读取类&) { 组合npc对话框(连接, NPC, 标题, 头像, 内容); };
}

// Where 8270 puts the requester, whatever the packet holds; a fighter stays where its
// battle runs.
constexpr 坐标记录 k8270目标{51, 21, 0, 60001};

void 回到固定点(net::ConnectionId 连接, 封包读取类&) {
  if (战斗中(连接) || 换图过快(连接)) return;
  加载地图玩家源(连接, 客户表().取坐标(连接).地图, k8270目标);
}

}  // namespace

void register_commands() {
  命令表类& 表 = 封包命令表();
  // The three virtual stewards' menus. Their options come back as 3038 to the option
  // dispatch; 888887's only close the dialog. The steward's text is sent as it stands,
  // its unclosed "[VIP系统" included.
  表.注册(0x5E15, 菜单回复(888887, "累计100自选", 6059, "累计充值100元，自选魂器法宝功能。[我要累计自选][离开]"));
  表.注册(0xD14C, 菜单回复(888888, "社区管家", 6052,
                           "我是社区管家，我可以帮你处理简单的功能。[查询积分][VIP系统[开启站街刷道][关闭站街刷道]"
                           "[清理背包][销毁贵重宠物][VIP系统][离开]"));
  表.注册(0xB345, 菜单回复(16359, "充值管家", 21027,
                           "十年墟海疑是梦,恍若隔世情却长!2021此端与你相伴,承诺稳定一年以上![领取充值奖励]"
                           "[领取累计礼包][查看累计奖励][离开/离开]"));
  表.注册(0x1036, NPC_触发对话);
  表.注册(0x1084, 宠物跟随);
  表.注册(0x3038, NPC_对话按钮);
  表.注册(0x8270, 回到固定点);
  表.注册(0xF0C2, 地图_角色移动);
  表.注册(0x8000, 地图_世界飞图源);
  表.注册(0x1030, 地图_传送切图);
}

}  // namespace world
