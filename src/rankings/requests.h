// What a client asks of the rankings: a board (F908 3), an item seen on an equipment
// board (F908 30019), and the notice B0 15 at entering the game. Boards are sent from
// memory as the rebuild left them; no request builds or reads a board file.
#pragma once

#include <string_view>

#include "net/connection_id.h"
#include "net/send_buffer.h"

class 封包读取类;

namespace rankings {

// F908 3: the selector ("101", "102:80-89", …) and a second text. A board the selector
// names is sent as it is; anything else gets the empty board of the selector. An empty
// selector gets nothing.
void 排行_载入排行(net::ConnectionId 连接, 封包读取类& 读取);

// The empty board for a selector: its code made a number, the current time as stamp,
// count 0, the marker 01 without a band, else 02 and the band's two bounds when it has
// exactly two.
void 组合空排行(发送缓冲& 缓冲, std::string_view 代码, std::string_view 分段);

// F908 30019: "<owner id>|<item unique id>" and a second text. B0 17 01 and the item,
// from the owner's bag whether he is online or not; nothing when the key is malformed or
// the item is gone.
void 查看排行榜装备(net::ConnectionId 连接, 封包读取类& 读取);

// B0 15, sent to every character entering the game.
void 排行显示个人排行(net::ConnectionId 连接);

}  // namespace rankings
