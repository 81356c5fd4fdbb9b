#include "pets/commands.h"

#include "net/commands.h"
#include "net/f908.h"
#include "pets/guardians/battle_setup.h"
#include "pets/guardians/recruitment.h"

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
}

}  // namespace pets
