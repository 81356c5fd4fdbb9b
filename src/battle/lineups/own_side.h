// 生成阵容_A: a team turned into one side of a battle. Every present team member becomes a
// fighter (a player from its character document, a dummy player from its 假人 row), its
// fighting pet stands just before it, and on request the leader's fighting guardians
// fill the front places the team leaves free. The PVE entry, sparring, the map
// encounters, the arena tournament and the tower build their own sides with it.
#pragma once

#include <cstdint>
#include <span>

#include "battle/lineups/member_record.h"
#include "social/teams/team_table.h"

// Builds the side into 阵容 (emptied first). 队伍 lists the team, leader first; an entry
// away from the team (暂离) gives no fighter but keeps its places and counts as a member.
// 最高等级 receives the highest level of the players (dummy players do not count), at
// least 1; 成员数 the entries of 队伍 plus the guardians added, stored last, so that a
// caller passing one variable for both receives the count. With 守护标志 not 0 the
// leader's guardians set to fight join, in the order of the guardian document.
//
// Every fighter starts from an empty record: nothing of one member reaches the next. A
// dummy player whose row is missing or is no JSON object is left out with its pet. The
// only message sent is the tip of a pet too disloyal to fight, to its owner.
void 生成阵容_A(std::span<const 队员记录> 队伍, std::int32_t 守护标志, 阵容列表& 阵容, std::int32_t& 最高等级,
              std::int32_t& 成员数);
