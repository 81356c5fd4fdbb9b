// The friend list as the client sees it: the group and list packets sent on entering the
// game, the friend entry every friend packet carries, and the notices friends get when a
// character comes online or leaves. The list itself is 好友类 (character/friend_store.h).
#pragma once

#include <cstdint>
#include <string>

#include "character/friend_store.h"
#include "net/packet_writer.h"
#include "net/send_buffer.h"

// The one friend group the server knows: every entry it makes is in it.
inline constexpr std::int32_t k好友分组 = 305;

// The full sect name of a sect number 1-5 ("五龙山云霄洞" …); empty for any other.
std::string 门派取门派全名(std::int32_t 门派);

// Appends one friend entry (no frame): the name, the online word, the server's name
// ("//gs.name") and the 19 tagged fields. 单个 writes the single-friend form of F0 69,
// which differs in four values (byte 00 after the server name, field 001B = 0, field
// 0015 = 友好度, field 00C2 = 01).
void 封装好友(封包写入类& 写入, const 好友记录& 记录, bool 单个 = false);

// Appends B0 89 (the group 305 "我的好友") and F0 67 (its entries) built from the friend
// list the entry has just cached under "<id>hy": the entries whose ssid is the owner, in
// list order, online only for friends in the game now. Nothing when the key is absent.
void 初始化好友(发送缓冲& 缓冲, std::int32_t 角色ID);

// Appends 20 6D for the entry: its name, the server's name, 1 online (状态 1) or 2.
void 更新好友包(发送缓冲& 缓冲, const 好友记录& 记录, std::int32_t 状态);

// Appends F0 69: group 305 with the one entry in its single-friend form.
void 单个好友包(const 好友记录& 记录, 发送缓冲& 缓冲);

// The character came online (在线 1) or is leaving (0): its entry in each cached friend
// list that holds it gets the flag, and each friend in the game gets 20 6D and "你的好友
// #R<name>#n已上线!" or "…已下线!". Friend lists that are not cached, and lists that do
// not hold the character, are left alone. Leaving also drops the friend requests the
// character made or was sent.
void 上下线更新所有好友(std::int32_t 角色ID, std::int32_t 在线);
