// Map entry: a character arrives on a map (entering the game, an exit, a teleport, its
// team leader's move, a dungeon, the operator's town refresh). The old map sees it
// vanish, its document takes the new position, its client switches maps and gets the
// map's NPCs and exits, the new map's clients see it appear, and it is shown the
// characters, statues, monsters and guardian gods already there.
//
// Two maps keep their crowds apart: on 26000 only members of one gang see each other, on
// 38004 only characters whose levels share the same ten, on 40000 only climbers of the
// same tower floor ("当前妖塔").
//
// Logic executor only. Nothing is reported to the client: a session without a character,
// or whose document has no level, is left where it was.
#pragma once

#include <cstdint>

#include "core/position.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

// The full entry, follow pets included. The session's position in the client table
// becomes 目标 first (callers need not store it); 旧地图 is the map it leaves, 0 when it
// stood on none (at login). The old map is told even when it is the new one (a refresh:
// everyone there sees the character vanish and appear again).
void 加载地图玩家源(net::ConnectionId 连接, std::int32_t 旧地图, const 坐标记录& 目标);

// The entry of world-map flights and team moves: as 加载地图玩家源 but the character
// comes without its follow pets (they still vanish from the old map); in the mercenary
// towns the operator's mercenaries are shown and the entrant told how to hire one, and a
// gang member is sent its whole panel last.
void 加载地图玩家(net::ConnectionId 连接, std::int32_t 旧地图, const 坐标记录& 目标);

// Whether a map change the client asks for comes within a second of the session's last
// entry: the caller drops it, before it changes anything. Every entry a packet can set
// off again and again asks it: 8270, world-map flights, exits, NPC teleports, the tower,
// a take-off of fashion, the dream's way in and out, a team's leader moving a member,
// joining or coming back to a team on another map, the dungeon's and the tower's way out.
bool 换图过快(net::ConnectionId 连接);

// B0 65: the client drops what it shows of the character before the map switch.
void 取清除角色(发送缓冲& 缓冲, std::int32_t 角色ID, std::int32_t 地图);
// FF E1: the client switches to the position's map and stands the character there.
void 取角色过图(发送缓冲& 缓冲, const 坐标记录& 坐标);
// D2 A1: petals fall on arrival, while "//xs.切图撒花瓣" of 配置.json reads "真".
void 取撒花瓣(发送缓冲& 缓冲);
