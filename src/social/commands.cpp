#include "social/commands.h"

#include "net/commands.h"

namespace social {

void register_commands() {
  // The team table and its lists answer no command of their own: the team requests
  // reach them through the handlers that come with the requests.
  [[maybe_unused]] 命令表类& 表 = 封包命令表();
}

}  // namespace social
