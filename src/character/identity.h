// The services that change who a character is: a new name for one 改头换面卡 (F908 sub 1),
// the other gender for two (F908 sub 20025), and deletion for good (F908 sub 30032 asks,
// a "1" to the confirm box deletes). Rename and gender change end by taking the
// character out of the world and bringing it back, so every other client learns the new
// name or looks from the ordinary entry packets: the rename logs the player out, the
// gender change replays the game entry.
#pragma once

#include <cstdint>

#include "net/connection_id.h"
#include "net/packet_reader.h"

// F908 sub 1: text8 new name. Refused in this order, nothing changed: "#" in the name
// ("角色中包含非法字符"), the word filter ("名字中包含非法字符!!"), fewer than 4 or more than
// 12 GBK bytes ("名字长度非法!"), a name taken ("该名称已存在!", also when another rename
// takes it first), no card ("你背包中没有#R改头换面卡"), the database failing
// ("#R数据库繁忙!"). Success: the 角色 row's name and document, one card gone, the panel's
// name, "改名成功!", then the logout.
void 角色_改头换面(net::ConnectionId 连接, 封包读取类& 读取);

// F908 sub 20025: takes two 改头换面卡 (bound or not) or refuses and keeps them; flips
// "性别" (anything but 1 becomes 1), takes the school's portrait for it, marks the worn
// hat and clothes with it, sends A027 and replays the game entry.
void 角色变性(net::ConnectionId 连接, 封包读取类& 读取);

// F908 sub 30032: the confirm box, and the pending confirmation {character, 0,
// connection, "删除角色"} that a "1" answers.
void 角色_删除角色(net::ConnectionId 连接, 封包读取类& 读取);

// The deletion a "1" to that box runs: only for the character the session still plays.
// The session is logged out (saved, taken off the indexes, disconnected); once that save
// has ended the 角色 and 数据 rows go in one statement and every document key of the
// character is removed, so no later save brings it back.
void 删除角色(net::ConnectionId 连接, std::int32_t 角色ID);
