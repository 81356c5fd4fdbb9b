// The New-Year beast (年兽): a team leader lights a firework tube from his bag to call it,
// the whole map sees the firework (B2 5B), and the team fights the experience or the 道行
// beast. Each member fights it at most 30 times a day (年兽次数, cleared by the daily
// reset). The tube and the day's count are spent only for a battle that starts.
#pragma once

#include <cstdint>

#include "core/position.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

void 打年兽_经验(net::ConnectionId 连接);
void 打年兽_道行(net::ConnectionId 连接);

// The firework's effect over the caller at his position (B2 5B): the same layout as the
// firework items'.
void 年兽_战斗信息包(发送缓冲& 缓冲, std::int32_t 角色ID, std::int32_t 特效, const 坐标记录& 坐标);
