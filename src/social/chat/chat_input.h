// Chat input (40 62): a player types a line on a channel. The line is logged in the
// monitor window, may carry a command (the operators' tournament commands, and the test
// commands a GM may type while "//gs.口令" is on), passes the chat gates and goes out as
// the chat packet to the channel's audience:
//   1 the sender's map, and a copy to every GM but the sender;
//   2 every connection;
//   4 the sender's team, away members included, and a copy to every GM but the sender;
//   30 every connection, for one "喇叭" from the bag;
//   9, 12 nobody (the line is still checked, but not built);
// any other channel is dropped unlogged. A line over the session's chat allowance
// (配额类::聊天, net/allowance.h) never reaches the handler, on any channel.
#pragma once

#include <string_view>

#include "net/connection_id.h"
#include "net/send_buffer.h"

class 封包读取类;

// 40 62: u16 channel, int32 (not used), the text behind a u16 length, u16 (not used), the
// link payload behind a byte length, one byte skipped, u16 relay number, the relay text
// behind a u16 length. A text or relay text past 1,024 bytes drops the request unlogged.
void 聊天_处理喊话(net::ConnectionId 连接, 封包读取类& 读取);

// One line "<date> <time> <text>" in the monitor window's box of the channel.
void 输出组队日志(std::string_view 文本);
void 输出世界日志(std::string_view 文本);
void 输出当前日志(std::string_view 文本);

// The batch to every GM online except the connection given.
void 发送_gm(net::ConnectionId 连接, const 发送缓冲& 缓冲);

// The firework event's banner of a chat line (D3 61: the sender's id in 8 hex digits and
// the text, each behind a byte length, then 01 02). Built and sent to nobody.
发送缓冲 烟花弹幕界面(net::ConnectionId 连接, std::string_view 文本);
