// The confirm box B0B8 sent on its own: the one way a feature puts a yes/no question (or
// a notice with an OK button) in front of one player. A feature that wants the answer
// asks with 确定提问, which leaves its 确定记录 pending in the player's slot while the box
// is up; the answer 5100 is routed by that record alone (简单_客户确定), never by the
// label the box carries.
//
// The client answers whichever box it shows last, so a box never stands beside a pending
// record it does not own: a notice (确定提示) drops what was pending, and a question
// replaces it.
#pragma once

#include <cstdint>
#include <string_view>

#include "session/client_slot.h"
#include "net/connection_id.h"

// Sends B0B8 at once: text16 question, int32 countdown, byte 0, text8 label, then
// 00 00 03 00 00 00 00. A notice: the pending confirmation is dropped.
void 确定提示(net::ConnectionId 连接, std::string_view 问题, std::string_view 键, std::int32_t 秒数);

// The same box as a question: 确定 becomes the pending confirmation for the box's
// countdown (客户类.置确定), then the box goes out.
void 确定提问(net::ConnectionId 连接, std::string_view 问题, std::string_view 键, std::int32_t 秒数, 确定记录 确定);
