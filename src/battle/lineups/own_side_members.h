// The member steps of the own side that more than one side builder takes: a player from
// its character document, its fighting pet, and the leader's fighting guardians. The team
// builder (生成阵容_A) and the lone member's side (生成阵容_A_单人) share them.
#pragma once

#include <cstdint>
#include <span>

#include "battle/lineups/member_record.h"
#include "character/document.h"
#include "social/teams/team_table.h"

// The player of 员 standing at 站位, from its document. The team's numbers: 物伤 × 1.3,
// 法伤 × 1.2, at most 5 combo hits, and the escort carrier's fashion from before the escort.
阵容成员记录 玩家记录(const 队员记录& 员, std::int32_t 站位, const 角色文档& 文档);

// The fighting pet of a player, when it is willing: a loyalty above 40 always, else on a
// 30 % draw; a refusal tells the owner. A pet that joins links its owner (主人) to it.
bool 玩家宠物(const 队员记录& 员, std::int32_t 站位, 阵容成员记录& 主人, const 角色文档& 文档, 阵容成员记录& 成员);

// The leader's (队伍's first entry) guardians set to fight ("参战" 1), in the order of the
// guardian document, into the front places the 队伍's entries leave free; 成员数 grows by
// each one and gives its place.
void 加入守护(std::span<const 队员记录> 队伍, 阵容列表& 阵容, std::int32_t& 成员数);
