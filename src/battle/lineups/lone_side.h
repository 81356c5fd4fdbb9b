// 生成阵容_A_单人: the side of a team member who is away from its team (暂离) when the walk
// meets monsters. It fights alone: its fighting pet, itself, and on request its own
// fighting guardians. Its numbers are not the team's: 物伤 takes × 1.5 and then × 1.3,
// 法伤 nothing, and the escort's fashion is not restored.
#pragma once

#include <cstdint>

#include "battle/lineups/member_record.h"
#include "net/connection_id.h"

// Builds the side into 阵容 (emptied first): the pet (position 8) when it joins, the player
// (position 3), then with 守护标志 not 0 up to four guardians at 2, 4, 1, 5. 最高等级 gets
// the player's level, at least 1; 人数 1 plus the guardians. A pet too disloyal to fight is
// told to its owner by a tip.
void 生成阵容_A_单人(net::ConnectionId 连接, std::int32_t 守护标志, 阵容列表& 阵容, std::int32_t& 最高等级,
                 std::int32_t& 人数);
