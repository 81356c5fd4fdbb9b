#include "pets/commands.h"

#include "net/f908.h"
#include "pets/guardians/recruitment.h"

namespace pets {

void register_commands() {
  auto& 二级表 = 二级封包命令表();

  // Guardians: recruiting and the preview.
  二级表.注册(6, 守护_召唤守护);
  二级表.注册(30038, 守护_查看守护);
}

}  // namespace pets
