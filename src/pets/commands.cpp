#include "pets/commands.h"

#include "net/commands.h"
#include "net/f908.h"
#include "pets/care/fighting_pet.h"
#include "pets/care/resistance_points.h"
#include "pets/guardians/battle_setup.h"
#include "pets/guardians/recruitment.h"
#include "pets/mounts/mounts.h"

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

  // Mounts: riding, the double-rider soul, the mount soul.
  表.注册(0x111E, 宠物_乘骑坐骑);
  表.注册(0xB1A2, 宠物_取出彩凤);
  表.注册(0x5024, 宠物_转化灵魂);
}

}  // namespace pets
