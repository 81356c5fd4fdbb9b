// Looking at another character: the small card of an avatar click (90 07, with the
// clicked character put into the temporary friend list) and the card with the worn
// equipment (C0 01). Both only read.
#pragma once

#include <string_view>

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

// 82 07: text8 the clicked character's ID in hex digits, either case. Answers 90 07, then
// 20 6D through 好友临时更新. A character without a document shows zeros and empty texts.
// A session gets five cards at once, then two a second (配额类::看他人); the clicks beyond
// get nothing.
void 角色_点击头像(net::ConnectionId 连接, 封包读取类& 读取);

// Sends 20 6D: the name, the server's name ("//gs.name"), 1 online or 2 offline, 01.
void 好友临时更新(net::ConnectionId 连接, std::string_view 名字, bool 在线);
// Appends the same 20 6D to the caller's buffer.
void 取好友状态包(发送缓冲& 缓冲, std::string_view 名字, bool 在线);

// F908 40005: text8 the target's ID in hex digits. Only a character whose document is in
// the cache is online; any other gets "对方不在线!". Allowed as often as 82 07.
void 角色_查看属性(net::ConnectionId 连接, 封包读取类& 读取);
