#include "fashion/commands.h"

#include "net/commands.h"

namespace fashion {

void register_commands() {
  [[maybe_unused]] 命令表类& 表 = 封包命令表();
}

}  // namespace fashion
