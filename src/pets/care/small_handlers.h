// Small requests on one pet of the character: renaming it (2050), looking at another
// player's pet (F908 34) and destroying a pet or an item from the valuables lists (8094).
// A position or ID that holds none of the character's pets answers nothing.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

// 2050: position (byte), new name (text8). A pet wearing a fashion colour keeps its
// name; a new name passes the rules of a new character's name, with their tips, except
// that the empty name is taken.
void 宠物_宠物改名(net::ConnectionId 连接, 封包读取类& 读取);

// F908 34: "<pet ID>:<owner ID>", both in hex. The pet's detail record (90 17) when its
// owner is online and has it, else "该宠物主人不在线!"; a text without ":" nothing.
void 宠物_查看宠物(net::ConnectionId 连接, 封包读取类& 读取);

// 8094: kind (byte). Kind 1, a pet ID (int32): the pet leaves for good, unless it fights
// or is ridden. Kind 2, a bag slot (int32, 41 to 165): the item there is destroyed. Each
// answers with the valuables list that is left.
void 宠物_销毁宠物(net::ConnectionId 连接, 封包读取类& 读取);
