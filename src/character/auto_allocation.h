// Automatic point allocation: the server spends the free points a level brings, by the
// player's settings, without the allocation panel.
//   - Attributes: "自动体质", "自动灵力", "自动力量", "自动敏捷" are points per level (four
//     are earned a level, so a complete setting sums to 4), on when "自动属性开关" is 1; the
//     character and each pet have their own.
//   - 相性: "自动1" to "自动3" name three elements (1 金, 2 木, 3 水, 4 火, 5 土) in order
//     of preference, on when "自动相性开关" is 1; one point a level goes to the first that
//     has fewer than 30. Pets have none.
// The settings arrive in 2294 and 8002 and are read back with F908 26 and 44.
//
// After an experience grant has stored the new level, call, in this order:
//   角色_自动属性加点(连接);
//   角色文档 文档 = 取角色(角色ID);  // as the attribute allocation stored it
//   for (each level gained) 角色_自动相性加点(连接, 文档);
// so that both allocations persist and each 相性 call sees what the previous one left.
// Logic executor only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "character/document.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"

// 2294: stores the attribute setting of the character (target 0) or of one of its pets.
// A setting whose four ratios sum above 4 is not stored. No answer.
void 设置_自动加点(net::ConnectionId 连接, 封包读取类& 读取);
// 8002: stores the 相性 setting and echoes it (8003).
void 设置_自动相性(net::ConnectionId 连接, 封包读取类& 读取);
// F908 26: the attribute setting (2295) of the character or of the pet named by a decimal
// text; a text that is no number names the character.
void 角色_自动属性(net::ConnectionId 连接, 封包读取类& 读取);
// F908 44: the 相性 setting (8003).
void 角色_自动相性(net::ConnectionId 连接, 封包读取类& 读取);

// Spends the free attribute points of the connection's character by its setting, then
// those of its fighting pet ("参战") by the pet's: each gets ratio × (free points ÷ 4),
// the remainder waits for the next level. A character whose switch is on is recomputed,
// refilled, sent its panel and stored even when fewer than four points are free. Reads
// and stores the documents itself.
void 角色_自动属性加点(net::ConnectionId 连接);

// Gives one 相性 point by the setting, on the document handed in (changed in place,
// recomputed, refilled, stored, its panel sent). When all three chosen elements are full
// the player is told so, as a text tip and a misc tip, and nothing changes.
void 角色_自动相性加点(net::ConnectionId 连接, 角色文档& 文档);

// The element key of an element number ("金" for 1 … "土" for 5) and the five slots in
// that order with 1 at the element; other numbers give "" and all slots 0.
std::string 转相性名称(std::int32_t 编号, std::array<std::int32_t, 5>& 槽);
