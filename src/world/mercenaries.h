// Mercenaries: fake players (ids 1000000 to 2000000, table 假人) offered as free
// companions in the mercenary towns. Each time one is shown it is made anew: its stored
// document gets a place in the town, a school and look, the operator's battle values, the
// entrant's level, a name and a title drawn at random; its pet the operator's values and
// more 天书. The result goes where the rest of the server finds characters (the document
// cache under its id + "角色", its row, its account marked online) and to everyone on
// the map.
//
// The operator's settings are the boxes of the console's json window
// ("json配置窗口.<box>"): 编辑框13 the name prefix, 假人气血 ... 假人防御 the mercenary's
// values, 宠物名字, 宠物外观 and 假人气血1 ... 假人防御1 its pet's. Number boxes read as
// integers, 0 when empty.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/connection_id.h"
#include "net/send_buffer.h"

// Composes, stores and shows the mercenary of that id on the map, appending its
// appearance to the caller's (fresh) batch and sending the batch to the map. The
// connection is the entrant's, whose level the mercenary takes. Nothing happens for a
// map without mercenary places, a town whose place file gives no place, or an id
// without a row; an unreadable pet is left as it is.
void 取假人(发送缓冲& 缓冲, std::int32_t 地图, net::ConnectionId 连接, std::int32_t 假人ID);
// The mercenaries 首ID … 首ID + 数量 - 1 in turn, each as 取假人 shows it (its own batch
// to the map), their rows read in one request.
void 取假人组(std::int32_t 地图, net::ConnectionId 连接, std::int32_t 首ID, std::int32_t 数量);

// Mercenary ids of a town are 1000000 + 1, + 2, … up to the operator's count.
inline constexpr std::int32_t k假人起始ID = 1000000;

// The mercenary towns (揽仙镇, 东海渔村, 无名小镇): the town's count box, with 已开启 telling
// whether the operator has switched its mercenaries on ("已刷新<town>假人" on its button);
// nullopt for any other map.
std::optional<std::int32_t> 取雇佣兵数(std::int32_t 地图, bool& 已开启);
// Whether the map shows the mercenary to whoever stands there: a mercenary town switched
// on, an id among its count, and a row the table holds (an id without one is never
// shown). From memory only: the console's boxes and the rows last read.
bool 地图显示假人(std::int32_t 地图, std::int32_t 假人ID);

// One line of the town's place file "/data/假人/<town>.txt" (lines end in CR LF), drawn
// at random; the empty text when the file is missing or holds no line.
std::string 取假人位置(std::string_view 城镇);
