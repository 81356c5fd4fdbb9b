// Friend requests, their answers and the removal of a friend.
//
// A request travels to the target as a record of the mail record packet A0 01 (kind 1,
// status 1); the answer closes it with status 3. The server keeps each request from
// its sending until it is answered or either side leaves the game: an answer acts only
// on a request the requester really made to the one answering.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

// 20 66: text8 mode, text8 a name. A name no character has gets no reply; a friend
// already "对方已经是你的好友了!"; else mode "1" gets A0 28 (the name, the id in decimal,
// int32 123456, byte 00) and any other mode nothing.
void 好友_准备添加(net::ConnectionId 连接, 封包读取类& 读取);

// A0 26: text8 (not used), text8 the target's id in decimal. An online target gets the
// request record; else "对方不在线,无法添加好友!". A request to oneself is ignored, and so
// is one the target holds already unanswered: it gets one card until it answers.
void 好友_确定添加(net::ConnectionId 连接, 封包读取类& 读取);

// 90 04: text8 the record id, text8 the requester's name, text8 the requester's id in
// hex, byte answer (1 accept, 0 refuse). Acts only on a request kept from that requester
// to the sender, and forgets it. Acceptance puts a new entry into both lists (cached,
// and written to their rows), sends both F0 69 and their tips; a refusal closes the
// record and tells both sides.
void 确定添加好友(net::ConnectionId 连接, 封包读取类& 读取);

// 20 68: int16 (not used), text8 the friend's name. Removes the friendship from both
// lists (a friend out of the game has it removed from the stored list); each side in the
// game gets 30 6B with the entry it lost and a tip. A name that is no friend gets 30 6B
// with an empty entry.
void 删除好友(net::ConnectionId 连接, 封包读取类& 读取);

// Appends the answered request record: A0 01 with one kind-1 record of status 状态.
void 申请确定包(发送缓冲& 缓冲, std::string_view 名字, std::string_view 十六进制ID, std::string_view 附件,
              std::string_view 记录ID, std::int32_t 状态);

// The character leaves the game: the requests it made or was sent are dropped.
void 忘记好友申请(std::int32_t 角色ID);
