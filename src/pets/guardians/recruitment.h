// Recruiting a guardian of the catalogue (F908 6), the free elders of the first
// recharge, and the preview of a guardian before it is recruited (F908 30038).
#pragma once

#include <string_view>

#include "net/connection_id.h"
#include "net/packet_reader.h"

// F908 6: the guardian's name (text8). The character pays the catalogue price (金元宝 for
// the gods, 游戏币 for every other tier) and gets a new guardian at its own level, shown
// as a one-guardian list. A name not in the catalogue is not answered; a balance short
// of the price gets "金元宝不足" or "游戏币不足" and nothing changes. Nothing is paid for a
// guardian that could not be kept (no guardian document in the cache).
void 守护_召唤守护(net::ConnectionId 连接, 封包读取类& 读取);

// The same recruitment free of charge (no balance read, no panel update). True when the
// guardian was recruited.
bool 召唤守护(net::ConnectionId 连接, std::string_view 名字, bool 免费);

// The first-recharge elders: each recruits its elder free and tells the player so.
void 获得云霄长老(net::ConnectionId 连接);
void 获得玉柱长老(net::ConnectionId 连接);
void 获得斗阙长老(net::ConnectionId 连接);
void 获得金光长老(net::ConnectionId 连接);

// F908 30038: the guardian's name (text8). Answers B0 48 with the guardian as it would be
// recruited now (by the preview's own table, without an ID); stores and charges nothing.
void 守护_查看守护(net::ConnectionId 连接, 封包读取类& 读取);
