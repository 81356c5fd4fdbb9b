// Spirits (精怪): pets a player summons at 玉真子 for 游戏币 and 精怪诱饵 (A054), and
// tames later into a mount with the five taming items (A050). Taming takes a pet of kind
// 2 (the kind the pet table gives it) of 介数 2 or more; the tamed spirit (是否坐骑 2)
// is ridden like any mount and carries 30 days of 风灵丸.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

// A054: the mode byte. 1 and 2 only name the spirit of the summoning window (A0 53
// "太极熊"). 3 summons one of the single list for 5,000,000 游戏币 and one bait; 4 one of
// the ten-bait list for 50,000,000 and ten baits, announced to everyone on channel 6.
// Short money, bait or a free carried position gives its tip and takes nothing. The
// reply after the new pet's own packets: the money, the bait's bag slots, A0 55 06 and
// the pet ID. Other modes are ignored.
void 宠物_召唤精怪(net::ConnectionId 连接, 封包读取类& 读取);

// A050: a byte, the pet ID (int32), a byte. A spirit of the character's of kind 2 and
// 介数 2 or more that the bag holds all five taming items for (one of each, bound or not)
// becomes a mount (是否坐骑 2) with 风灵丸 now + 30 days; anything short is ignored and
// takes nothing.
void 宠物_驯化精怪(net::ConnectionId 连接, 封包读取类& 读取);

// A0 53, the byte 02, the name (text8).
void 确定精怪名字(发送缓冲& 缓冲, std::string_view 名字);
// A0 55, the kind (byte), the pet ID (int32).
void 确定精怪ID(发送缓冲& 缓冲, std::int32_t 宠物ID, std::int32_t 种类);
