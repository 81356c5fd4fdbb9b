#include "character/commands.h"

#include "character/auto_allocation.h"
#include "character/bonus_book_counters.h"
#include "character/boosts.h"
#include "character/character_card.h"
#include "character/confirm_router.h"
#include "character/enlightenment.h"
#include "character/grinding_points.h"
#include "character/identity.h"
#include "character/inner_elixir.h"
#include "character/nascent_soul.h"
#include "character/offline_grinding.h"
#include "character/point_allocation.h"
#include "character/settings.h"
#include "character/skills.h"
#include "character/titles.h"
#include "character/treasure_intimacy.h"
#include "character/wild_pet_shop.h"
#include "session/client_table.h"
#include "net/commands.h"
#include "net/f908.h"

namespace character {

void register_commands() {
  [[maybe_unused]] 命令表类& 表 = 封包命令表();
  [[maybe_unused]] auto& 二级表 = 二级封包命令表();

  // Attribute and 相性 points: the allocation panel and the automatic settings.
  表.注册(0xD0B4, 颠倒);
  表.注册(0x3802, 角色_加点模拟);
  表.注册(0x203E, 角色_加点确定);
  表.注册(0x2294, 设置_自动加点);
  表.注册(0x8002, 设置_自动相性);
  二级表.注册(26, 角色_自动属性);
  二级表.注册(44, 角色_自动相性);

  // Skills, character cards, titles and the treasure's intimacy.
  表.注册(0xD0F2, [](net::ConnectionId 连接, 封包读取类&) { 初始化技能(连接, 客户表().取ID(连接)); });
  表.注册(0x2074, 技能_升级技能);
  表.注册(0x8207, 角色_点击头像, 配额类::看他人);
  表.注册(0x10C0, 角色_更换称号);
  表.注册(0x7008, 法宝_喂养亲密);
  二级表.注册(40005, 角色_查看属性, 配额类::看他人);

  // Bonus-book counters: the 心得 tasks left today (5008) and the 心经 uses (5005).
  表.注册(0x5007, [](net::ConnectionId 连接, 封包读取类&) { 每日使用心经(连接); });
  表.注册(0x5004, [](net::ConnectionId 连接, 封包读取类&) { 刷新心得使用次数(连接); });

  // 内丹 breakthroughs (two commands, one handler), the 元婴's form and 仙魔 points, and
  // the 悟道 panel with its breakthrough.
  表.注册(0xB3D9, 内丹升级);
  表.注册(0xB181, 内丹升级);
  表.注册(0x5051, 元婴切换);
  表.注册(0xD14A, 仙魔点);
  表.注册(0x5300, [](net::ConnectionId 连接, 封包读取类&) { 角色_初始悟道(连接); });
  表.注册(0x5302, 角色_增加悟道);

  // Answers to confirm boxes, routed by the pending confirmation, and the wild-pet shop.
  表.注册(0x5100, 简单_客户确定);
  表.注册(0xA006, 购买_野生宠物);

  // Rename, gender change and deletion.
  二级表.注册(1, 角色_改头换面, 配额类::改名);
  二级表.注册(20025, 角色变性);
  二级表.注册(30032, 角色_删除角色, 配额类::查库);

  // Grinding: the points' stage rewards, the settings panel, the four consumption
  // switches (one handler, the kind by command) and the offline grinding.
  表.注册(0xB0A6, 刷道积分领取);
  表.注册(0xB0A0, [](net::ConnectionId 连接, 封包读取类& 读取) { 刷道消耗开关写入(连接, 1, 读取); });
  表.注册(0xB0A2, [](net::ConnectionId 连接, 封包读取类& 读取) { 刷道消耗开关写入(连接, 2, 读取); });
  表.注册(0xB0A4, [](net::ConnectionId 连接, 封包读取类& 读取) { 刷道消耗开关写入(连接, 3, 读取); });
  表.注册(0x5025, [](net::ConnectionId 连接, 封包读取类& 读取) { 刷道消耗开关写入(连接, 4, 读取); });
  二级表.注册(30002, 设置_刷道设置);
  二级表.注册(30003, 刷道离线消耗写入);
  二级表.注册(30004, 刷道离线购买离线);
  二级表.注册(30005, 刷道结算离线奖励);

  // Settings: the system panel's switches, the coin display, the experience lock, the
  // hidden mount and the recharge link.
  表.注册(0x2094, [](net::ConnectionId 连接, 封包读取类& 读取) { 系统设置(连接, 读取); });
  表.注册(0xD0A4, 角色_隐藏坐骑);
  二级表.注册(30023, 设置_金币切换);
  二级表.注册(30024, 设置_锁定经验);
  二级表.注册(30015, 确定充值链接);
  // "Back to the battle" asks for nothing the server keeps.
  二级表.注册(30041, [](net::ConnectionId, 封包读取类&) {});

  // Boosts: switches and purchases of the point counters, and the reserves.
  二级表.注册(52, 设置_角色双倍);
  二级表.注册(10009, 设置_神木鼎);
  二级表.注册(30029, 设置_急急如律令);
  二级表.注册(30046, 设置_宠物双倍);
  二级表.注册(30048, 设置_紫气鸿蒙);
  二级表.注册(19, 购买_人物双倍);
  二级表.注册(10010, 购买_购买神木鼎);
  二级表.注册(30045, 购买_急急如律令);
  二级表.注册(30047, 购买_宠物双倍);
  二级表.注册(30049, 购买_紫气鸿蒙);
  二级表.注册(10007, 购买_购买储备);
}

}  // namespace character
