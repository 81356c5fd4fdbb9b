// The standing figures a map shows an entrant besides players, NPCs and exits: statues
// (table 雕像) and the town figures of "/data/假人/假人.json", the world monsters of the
// monster registry, and the guardian gods (table 守护神, or on the tower map the guards
// of the entrant's floor from 九层妖塔.json). Map entry appends all of them to one batch.
//
// The statue and guardian rows come from the table kept in memory (world/figure_table.h);
// the town figures and monsters are read at each entry. A row, file or monster that does
// not read is skipped without a word; the entry goes on.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "character/document.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

// The towns with standing figures; the mercenary towns among them have a file of places
// "/data/假人/<name>.txt" where mercenaries stand.
struct 城镇记录 {
  std::int32_t 地图 = 0;
  std::string_view 名字;
  bool 雇佣兵 = false;
};
// nullptr for a map that is no such town.
const 城镇记录* 取城镇(std::int32_t 地图);

// Statues (appearance and state each), then, in a town with more than one figure, every
// town figure. On the element-hall map each statue shows the champion of the hall the
// connection's player stands in (else of its school). The connection may be 0.
void 取地图boss(发送缓冲& 缓冲, std::int32_t 地图, net::ConnectionId 连接);
// The world monsters whose "地图" is the map: state, then appearance, each.
void 取地图怪物(发送缓冲& 缓冲, std::int32_t 地图);
// The guardian gods of the map (appearance, state and look update each); on the tower map
// the guards of the connection's player's floor.
void 取守护神(发送缓冲& 缓冲, std::int32_t 地图, net::ConnectionId 连接);

// The demon tower: every floor is this one map, and a character's "当前妖塔" names the
// floor it climbs.
inline constexpr std::int32_t k妖塔地图 = 40000;
// The guard's entry ("图标", "名称", "对话", "X", "Y", "Z") when the tower file lists it
// under that floor ("妖塔" + floor + "层"): the guards a climber of the floor is shown, and
// the only ones it may talk to and fight. nullopt for a guard of any other floor.
std::optional<配置表> 取本层守卫(std::int32_t NPC, std::string_view 层);

// A copy of the document of the connection's character; empty without a character.
角色文档 客户取角色(net::ConnectionId 连接);

// The statue column the connection's player sees on the map: "角色" off the element-hall
// map; there the column of the hall it was sent to, else of its school. nullopt when it
// sees none (a hall text no column matches, or a school outside 1 to 5).
std::optional<std::string_view> 取雕像列(std::int32_t 地图, net::ConnectionId 连接);
