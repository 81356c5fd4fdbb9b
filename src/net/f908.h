// Command F908: an envelope whose payload carries a 16-bit sub-command (big-endian, so
// sub-command 30005 travels as 75 35) in front of the sub-command's own fields.
#pragma once

#include "net/command_table.h"

// Sub-command to action, filled by the subsystems' register_commands(). A sub-command
// nobody registered is ignored without a reply; each sub-command has its own price, which
// the session pays before its action runs (the envelope itself costs nothing).
命令表类& 二级封包命令表();

// The handler of F908: reads the sub-command and runs its action with the same reader.
void 数据_二次包头(net::ConnectionId 连接, 封包读取类& 读取);

