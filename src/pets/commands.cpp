#include "pets/commands.h"

#include "net/commands.h"
#include "net/f908.h"
#include "pets/advancement/ascension.h"
#include "pets/advancement/exchanges.h"
#include "pets/advancement/ghost_refinement.h"
#include "pets/advancement/ghost_training.h"
#include "pets/advancement/item_pets.h"
#include "pets/care/demon_stones.h"
#include "pets/care/feeding.h"
#include "pets/care/fighting_pet.h"
#include "pets/care/growth_washing.h"
#include "pets/care/heavenly_books.h"
#include "pets/care/resistance_points.h"
#include "pets/care/small_handlers.h"
#include "pets/care/strengthening.h"
#include "pets/care/workshop.h"
#include "pets/ghosts/soul_track.h"
#include "pets/guardians/battle_setup.h"
#include "pets/guardians/recruitment.h"
#include "pets/mounts/intimacy_feeding.h"
#include "pets/mounts/mounts.h"
#include "pets/mounts/spirits.h"

namespace pets {

void register_commands() {
  auto& 表 = 封包命令表();
  auto& 二级表 = 二级封包命令表();

  // Guardians: recruiting and the preview, then the battle set-up.
  二级表.注册(6, 守护_召唤守护);
  二级表.注册(30038, 守护_查看守护);
  二级表.注册(8, 守护_攻击辅助);
  表.注册(0x10FB, 守护_守护参战);
  二级表.注册(30010, 守护_替换参战);

  // Pets: the fighting set-up and the resistance points.
  表.注册(0x1042, 宠物_设置参战);
  表.注册(0x108E, 宠物_抗性加点);

  // Items used on pets, growth washing and strengthening.
  表.注册(0x204E, 宠物_宠物喂养);
  表.注册(0xA01A, 宠物_刷新洗练);
  表.注册(0x8004, 宠物_替换成长);
  表.注册(0xA01E, 宠物_自动强化);

  // Small pet requests: renaming, books and stones taken out, viewing, destroying.
  表.注册(0x2050, 宠物_宠物改名);
  表.注册(0xD0FA, 宠物_开关天书);
  二级表.注册(4, 宠物_取出妖石);
  二级表.注册(5, 宠物_取出天书);
  二级表.注册(34, 宠物_查看宠物, 配额类::看他人);
  表.注册(0x8094, 宠物_销毁宠物);

  // Mounts: riding, the double-rider soul, the mount soul.
  表.注册(0x111E, 宠物_乘骑坐骑);
  表.注册(0xB1A2, 宠物_取出彩凤);
  表.注册(0x5024, 宠物_转化灵魂);

  // Spirits: summoned for money and bait, tamed into mounts.
  表.注册(0xA054, 宠物_召唤精怪);
  表.注册(0xA050, 宠物_驯化精怪);

  // Intimacy and experience pills, releasing a pet.
  表.注册(0xD2DE, 宠物_一键亲密);
  表.注册(0xD1CA, 宠物_喂养亲密);
  表.注册(0xA09D, 宠物_喂养经验);
  表.注册(0x1086, 宠物_丢弃宠物);

  // The workshop: insight, morphing, looks, inheriting, mount merging, enchanting and
  // eclosion.
  表.注册(0xD042, 宠物_宠物打造);

  // Ascension: the items handed in through the window the NPC option opens.
  表.注册(0xB0FB, 宠物_提交飞升);

  // Exchanges: summoning tokens for a pet, the twelve zodiac pets for a divine beast.
  表.注册(0xD004, 商店_兑换宠物);
  表.注册(0x50AC, 宠物_生肖兑换神兽包);
  表.注册(0x50AE, 宠物_生肖兑换神兽);

  // Ghost pets summoned for 灵海残卷.
  表.注册(0xB2D3, 鬼宠召唤);

  // Ghost-pet training: concentration, cultivation, soul transfer, symbiosis; refining
  // the growths and the conversion into a 鬼卒灵魄.
  表.注册(0xB2D9, 鬼宠凝神);
  表.注册(0xB2D7, 鬼宠培元);
  表.注册(0xB2EF, 鬼宠移魂);
  表.注册(0xB2E3, 鬼宠共生);
  表.注册(0xB2E4, 取消共生);
  表.注册(0xB2DD, 鬼宠洗练);
  表.注册(0xB323, 鬼宠转化);

  // The soul-leading track of map 60003: the die, the square, the mini-game's result.
  表.注册(0x8266, [](net::ConnectionId 连接, 封包读取类&) { 鬼魂移动(连接); });
  表.注册(0x826A, [](net::ConnectionId 连接, 封包读取类&) { 鬼魂触发事件(连接); });
  表.注册(0x826E, 鬼魂小游戏请求);
}

}  // namespace pets
