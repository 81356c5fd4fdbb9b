// The confirm box B0B8 sent on its own: the one way a feature puts a yes/no question (or
// a notice with an OK button) in front of one player. The box keeps nothing on the
// server; a feature that wants the answer stores a pending 确定记录 in the player's slot
// (客户类.置确定) before or after sending it, and the answer 5100 is routed by that
// record alone (简单_客户确定), never by the label the box carries.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"

// Sends B0B8 at once: text16 question, int32 countdown, byte 0, text8 label, then
// 00 00 03 00 00 00 00. The pending confirmation is neither read nor written.
void 确定提示(net::ConnectionId 连接, std::string_view 问题, std::string_view 键, std::int32_t 秒数);
