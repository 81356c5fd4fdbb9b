// Chat link cards: a player attaches to a chat line one of its own things (the character,
// a pet, an item, a task, today's statistics, a skill, the 附灵阵, a title). When the line
// is composed the card is built as a finished packet, a snapshot of the thing as it is at
// that moment, and kept in the cache for ten minutes under a key of its own, which the
// line's link carries. Any client that follows the link asks for the card (F908 20001)
// and gets the stored packet as it was built, or "属性已过期!".
//
// The card, framed: A0 02, text8 the key, text8 the kind word, the kind's body (no length).
// Keys are decimal digits: the second of the making (ten digits), then the card's number
// within that second, so two cards never share a key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/connection_id.h"

class 封包读取类;

// How long a card can be asked for.
inline constexpr std::int32_t k聊天卡秒数 = 600;
// The most cards one speaker has stored at a time; a line past it links to no card.
inline constexpr std::size_t k每人聊天卡数 = 20;

// Builds and stores the card of the speaker's thing that the link payload names ("<kind>=<id>",
// split at every "="; later parts ignored) and answers its key. A payload without "=" gets a
// key under which nothing is stored, and so does a speaker who holds k每人聊天卡数 cards
// made within k聊天卡秒数; a kind that is not known gets the empty key. Every
// body is taken from the speaker's own stores, whatever the payload's id names.
std::string 社交_聊天属性(std::int32_t 角色ID, std::string_view 链接);

// F908 20001: text8 the card key. Answers the stored card unchanged, or the tip
// "属性已过期!" for a card that expired or was never stored, and for anything that is no
// card key.
void 社交_查看属性(net::ConnectionId 连接, 封包读取类& 读取);
