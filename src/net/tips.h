// The packets every subsystem answers with: the text tip (1F E5, a line shown to the
// player; the usual reply of a handler that refuses a request) and the combined tip
// (50 01, a notice line stamped with the time it was issued: rewards, gains, "not open
// yet"). Texts may carry the dialog mark-up ("#R...#n"); it is passed on unchanged.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"
#include "net/send_buffer.h"

// Sends the text tip to one connection at once.
void 文本提示(net::ConnectionId 连接, std::string_view 文本);
// Appends the same framed text tip to the caller's buffer.
void 取文本提示(发送缓冲& 缓冲, std::string_view 文本);

// Sends the combined tip, stamped with the current timestamp, to one connection at once.
void 组合提示(net::ConnectionId 连接, std::string_view 文本);
void 取组合提示(发送缓冲& 缓冲, std::string_view 文本);

// The shape the combined tip shares with the misc tip (character/misc_tip.h): the command,
// the text behind a 16-bit length, the current timestamp.
void 取时间戳提示(发送缓冲& 缓冲, std::uint16_t 命令, std::string_view 文本);
