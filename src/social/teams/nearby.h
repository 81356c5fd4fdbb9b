// The team window's two search lists (F908 20012): players nearby in no team, to invite
// ("around_player"), and teams nearby shown through their leaders, to ask to join
// ("around_team"). Nearby means on the sender's map within 100 (players) or 80 (team
// leaders), the distance cut toward zero.
#pragma once

#include <cstdint>

#include "character/document.h"
#include "net/connection_id.h"
#include "net/hex_bytes.h"
#include "net/packet_reader.h"

// Sub-command 20012: text8 the kind. The answer 4F F3 lists at most 31 players or 11
// teams; none found, or another kind, gets no answer. Their documents are read in place;
// a session asks five times at once, then twice a second (配额类::看他人).
void 队伍_查询周围(net::ConnectionId 连接, 封包读取类& 读取);

// One entry of each list, unframed: the player's own fields; the leader's with the team's
// member count (away members included).
字节集 封包_组合周围玩家(const 角色文档& 文档);
字节集 封包_组合周围队伍(const 角色文档& 文档, std::int32_t 人数);
