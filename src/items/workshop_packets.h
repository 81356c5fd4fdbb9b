// The reply packets the equipment workshop shares with the rest of the server.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/send_buffer.h"

// Appends the client-window packet 23 A9 to the batch: the window code as a big-endian
// 16-bit number (0 goes out as 50, the workshop's own refresh), then the text behind a
// one-byte length. With code 97 the text is the class name of a client dialog, which the
// client then opens; the workshop passes an item's unique id or a slot instead.
void 取刷新打造(发送缓冲& 批, std::string_view 文本, std::int32_t 代码);

// Appends the result effect A0 E7 to the batch: the success flag as a byte (1 success, 0
// failure), then the effect's name behind a one-byte length ("pink_refine",
// "equip_split", "suit_refin", "equip_resonance", "equip_upgrade" ...), which the client
// plays over its workshop window.
void 组打造特效(发送缓冲& 批, bool 成功, std::string_view 名字);
