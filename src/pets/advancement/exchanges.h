// Pet exchanges: 100 summoning tokens for a pet of the variant shop (D004), and the twelve
// zodiac pets handed in together for a divine beast (50AC opens the window, 50AE trades).
// The new pet is made by 获得宠物, which sends its own packets and notice.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

// D004: the token kind (byte: 1 召唤令·十二生肖, 2 召唤令·上古神兽), the pet name (text16).
// Only a pet that "/data/商店/变异配置.json" (read at each request) prices at exactly 100
// of that kind is exchanged; any other request is ignored. The tokens are taken only when
// the bag holds 100 ("#Y<token>#n不足!") and a carried position is free; the exchange is
// shouted on channel 7.
void 商店_兑换宠物(net::ConnectionId 连接, 封包读取类& 读取);

// 50AC: a text16, echoed as 50 AD with the text behind a one-byte length.
void 宠物_生肖兑换神兽包(net::ConnectionId 连接, 封包读取类& 读取);

// 50AE: the wanted pet's name (text16). The first pet, in document order, created as each
// of the twelve zodiac pets (原名; the shown 名字 is the owner's to rename) leaves the
// character, carried or stored, and the wanted pet comes. Twelve pets short answers "宠物兑换失败"; a name the pet table
// lacks or no carried position for the new pet is ignored. Nothing leaves in either case.
void 宠物_生肖兑换神兽(net::ConnectionId 连接, 封包读取类& 读取);
