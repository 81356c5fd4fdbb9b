// Wearing (A212) and taking off (A21D) the appearance items. An item is always in exactly
// one place: a store position, a store's worn name, or the worn custom set. Wearing moves
// the named item out of every store that holds it and files the item worn before at the
// first free position (with no room, at the position the new one leaves); taking off
// files the worn item back, or, for the custom pieces, every worn piece at once.
//
// The looks go into the character's document (时装, 特效, 跟宠ID/名字/模型, 队标模型,
// zdy时装); the arrival bytes of the map rebuild from it. A wear shows the new look to the
// wearer (F0 DD) and, for a follow pet, the pet to the whole map; a take-off that took
// something off ends with the character entering its map again where it stands, unless
// it entered a map within the last second (the limit of every map change a client asks
// for). A take-off that takes nothing off refreshes nothing.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

namespace fashion {

void 时装_穿戴时装(net::ConnectionId 连接, 封包读取类& 读取);  // A212: text8 name
void 时装_卸下时装(net::ConnectionId 连接, 封包读取类& 读取);  // A21D: uint16 bag position

}  // namespace fashion
