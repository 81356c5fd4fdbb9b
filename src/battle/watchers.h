// Spectators: a player who is not fighting watches another player's battle from that
// player's side. The watcher's connection sits in the side's table of the battle record
// (战斗记录::观战1 and 观战2, kept by the manager: watchers.cpp holds its three table
// operations), its client slot's 观战索引 and 观战中 name the battle, and from then on
// every round that side gets reaches it too (战斗Send).
//
// A spectator leaves by its auto switch (F908 37), by 0092, at the end of the battle
// watched, or by logging out; each path takes it out of the table and clears both state
// words, so no slot keeps naming a battle it no longer watches.
#pragma once

#include "net/connection_id.h"

class 封包读取类;

// 1090: the character id of the player to watch. The watcher gets the battle as that
// player's side sees it: the entry packet in its spectator form, side 1's live members,
// side 2's, the current round.
void 申请观战(net::ConnectionId 连接, 封包读取类& 读取);
// 0092: the client closes its battle view. Also sent by a client that watches nothing,
// which gets the end-of-battle packet and its position broadcast all the same.
void 结束观战(net::ConnectionId 连接, 封包读取类& 读取);
// One connection stops watching: out of the tables of the battle its state names, both
// state words 0, the end-of-battle packet, its position and looks to its map.
void 离开观战(net::ConnectionId 连接);
