// The end-of-battle packet (0D FD 00 02): it closes the battle view of a fighter or a
// spectator and brings the client back to its map.
#pragma once

#include "net/connection_id.h"

class 发送缓冲;

// Appends the packet, 14 bytes with its frame.
void 结束战斗(发送缓冲& 缓冲);

// The player is shown out of battle: its state without the battle mark is stored and
// shown to its map at the player's pace of map looks (session/map_looks.h), and the
// player gets that state with the end-of-battle packet in one send. The battle itself is
// not touched.
void 离开战斗画面(net::ConnectionId 连接);
