// The soul-weapon workshop: a soul weapon (position 8) carries five yin-yang entries in
// group "99". Stirring (operation 35) gives an entry a fresh chaos value for a 天倾石;
// division (operation 36) splits the chaos into a yang and a yin share with a drawn
// property each, valued against the maxima of "SXSX" at the weapon's level; evolution
// (operation 34) raises the weapon's level and revalues its divided entries.
//
// The three take a soul weapon (202 = 8 with a group "99") worn in slot 8 or carried in
// the bag; anything else is refused without a reply.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"
#include "net/send_buffer.h"

class 封包读取类;

// Target level "75" to "139", above the weapon's level (75 or more) and not above the
// character's (refused with the tip of equipment evolution): 5,000,000 游戏币 a level
// ("金币不足"). One reply: the coin field, the item, 23 A9 (50, unique id) and the
// bonus panel, the bonuses stored.
void 魂器进化(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取);

// "index|x", index 1 to 5: one 天倾石, bound or not; the entry gets chaos 1-100 and
// loses everything else. Two replies: the item, D2 A9 and the stone's slot; the bonus
// panel.
void 引动混沌(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取);

// "index", 1 to 5: 200,000 游戏币 ("金币不足"); the yang share is a draw of 1-100 held at
// 70, plus whatever the chaos exceeds 70 by beyond it; a yang and a yin property are
// drawn and valued. One reply: the coin field, the item, D2 AB, the bonus panel.
void 两仪分化(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取);

// Values of a divided entry at a level, against the SXSX maximum of the key there. The
// yang share is floor(chaos x percent / 100), the yin share the rest of the chaos; a
// value is share x maximum / 70 (so a whole result stays whole), truncated, not clipped. A yang value of 0 or less,
// and a yin value not above 0 before truncation, fall back to a draw from a third of the
// maximum to the maximum.
std::int32_t 计算阳属性(double 混沌, double 阳比, std::string_view 键, double 等级);
std::int32_t 计算阴属性(double 混沌, double 阳比, std::string_view 键, double 等级);

// One of the 22 yang and the 20 yin property keys, drawn.
std::string_view Horcrux_yang();
std::string_view Horcrux_yin();

// D2 A9: the slot (32 bits), the entry index (byte).
void 取魂器混沌(发送缓冲& 批, std::int32_t 格, std::int32_t 序号);
// D2 AB: the slot (32 bits), the entry index, the chaos value and the yang percent (bytes).
void 取魂器两仪(发送缓冲& 批, std::int32_t 格, std::int32_t 序号, std::int32_t 混沌, std::int32_t 阳比);
