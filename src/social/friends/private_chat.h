// Private chat (50 6E): one line to another character in the game, friend or not. Sender
// and target get the same private chat packet (3F FF on channel 9) and the line goes to
// the monitor window's friends log. A muted character's lines go nowhere.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"
#include "net/send_buffer.h"

class 封包读取类;

// 50 6E: int16, text8, int32 (none used), the line behind a u16 length, two int32 (not
// used), text8 the target's id in hex digits. A line past 1,024 bytes drops the request
// unlogged; "对面不在线！" when the target is not in the game. Private lines and the
// channels' share one chat allowance per session (配额类::聊天, net/allowance.h).
void 私聊处理(net::ConnectionId 连接, 封包读取类& 读取);

// Appends the private chat packet: the chat packet's shape on channel 9, with "//gs.name"
// + "1线" as server name, 00 00 00 00 where the channels have 00 01 00 00, no link, the
// fixed 06 97 3C DD in place of the second time, and a speaker block whose last two fields
// are 03BE 01 0 and 03 2E 04 the target's id in 8 hex digits.
void 组合好友对话(发送缓冲& 缓冲, std::int32_t 发送者ID, std::string_view 名字, std::string_view 消息,
               std::int32_t 目标ID, std::int32_t 等级, std::int32_t 头像);

// One line "<date> <time> <text>" in the monitor window's friends log.
void 输出好友日志(std::string_view 文本);
