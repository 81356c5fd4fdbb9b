#include "character/commands.h"

#include "net/commands.h"
#include "net/f908.h"

namespace character {

void register_commands() {
  [[maybe_unused]] 命令表类& 表 = 封包命令表();
  [[maybe_unused]] auto& 二级表 = 二级封包命令表();
}

}  // namespace character
