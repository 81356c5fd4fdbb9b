// Sparring (切磋): a player challenges another player on its map, and the two, or their
// teams (the members following each on that map), fight a practice battle of kind "切磋". Both sides are players, so every action
// comes from the clients, their auto battle or the round timer; the settlement of the
// kind decides what the end brings.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

// Command 1012: the target's character id, two bytes the client fills, and a text it
// adds; neither is read. A refusal is a tip to the requester ("对方正忙", "对方不在附近!",
// ...), except that a requester who cannot fight now (fighting, watching, on the arena
// field) and a request naming the requester itself get no reply. On success each team
// gets its battle start with its own side as FD FB and is marked as fighting.
void 战斗_请求切磋(net::ConnectionId 连接, 封包读取类& 读取);
