// The end-of-battle packet (0D FD 00 02): it closes the battle view of a fighter or a
// spectator and brings the client back to its map.
#pragma once

class 发送缓冲;

// Appends the packet, 14 bytes with its frame.
void 结束战斗(发送缓冲& 缓冲);
