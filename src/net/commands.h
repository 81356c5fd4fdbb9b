// The command dispatch: every client request enters here, one packet at a time, on the
// logic executor.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "net/command_table.h"
#include "net/connection_id.h"

// Command (the payload's first two bytes) to action, filled by the subsystems'
// register_commands(). A command nobody registered is ignored.
命令表类& 封包命令表();

// One whole packet, frame included, charged to the session's book. A packet too short to
// hold a command, a command outside the table, a command the sender's session may not use
// (net/session_gate.h) and one past the session's allowance for it or in all
// (net/allowance.h) end here without a reply; the connection stays open.
void 数据事件_处理(net::ConnectionId 连接, net::配额账& 账, std::span<const std::uint8_t> 封包);
// The same charged to the connection's own book, looked up (a packet put through by hand).
void 数据事件_处理(net::ConnectionId 连接, std::span<const std::uint8_t> 封包);

// 23A9, 00 61 (show a client window), "HornDlg=喇叭": opens the client's horn window; the
// answer to B17D and to using a horn.
inline constexpr std::string_view k喇叭窗口 =
    "4D 5A 00 00 00 00 00 00 00 11 23 A9 00 61 0C 48 6F 72 6E 44 6C 67 3D C0 AE B0 C8";

namespace net {

// The commands and F908 sub-commands that the network layer answers itself.
void register_commands();

}  // namespace net
