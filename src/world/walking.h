// Walking on a map: the walk request F0 C2, the step shown to the map (40 2F), and the
// position store every move and teleport goes through.
#pragma once

#include <cstdint>

#include "core/position.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"

// F0 C2: int32 mover id, int32 map id, 4 bytes, int16 n, n × (int16 x, int16 y), int16
// facing. The sender's own character walks to the last point of the path: the step is
// counted toward a random encounter, the position stored (except on the step that
// triggers the encounter check) and everyone on the map, the walker included, sees it
// (the map at the walker's pace, 继续移动).
// The mover id is not trusted: a client names only itself. A walk on another map than
// the sender stands on, without a path point or cut short, is dropped unseen.
void 地图_角色移动(net::ConnectionId 连接, 封包读取类& 读取);

// 40 2F to everyone on the mover's map (the record's): int16 x, int16 y, int32 mover id,
// byte facing. The map sees each mover's steps at most four times a second, the latest
// when the quarter ends (session/map_steps.h); the sender's client (连接: the walker, or
// the leader whose 40 AE moved a member) gets each at once. The flag is not used; the team
// movement passes its members here.
void 继续移动(net::ConnectionId 连接, std::int32_t 标志, std::int32_t 移动ID, const 坐标记录& 坐标);

// Stores the session's new position and, when it reaches the first auto-path target of
// that map, runs the quest's arrival at that place. Every move and teleport ends here.
void 置坐标并检测寻路(net::ConnectionId 连接, std::int32_t 角色ID, const 坐标记录& 坐标);
