// The command dispatch: every client request enters here, one packet at a time, on the
// logic executor.
#pragma once

#include <cstdint>
#include <span>

#include "net/command_table.h"
#include "net/connection_id.h"

// Command (the payload's first two bytes) to action, filled by the subsystems'
// register_commands(). A command nobody registered is ignored.
命令表类& 封包命令表();

// One whole packet, frame included. A packet too short to hold a command, a command
// outside the table and a command the sender's session may not use (net/session_gate.h)
// end here without a reply; the connection stays open.
void 数据事件_处理(net::ConnectionId 连接, std::span<const std::uint8_t> 封包);

namespace net {

// The commands and F908 sub-commands that the network layer answers itself.
void register_commands();

}  // namespace net
