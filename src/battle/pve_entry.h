// 进入战斗PVE: the one entry of every fight of a player, alone or with its team, against
// server-built enemies. The battle kind text (战斗类型名) chooses the enemy builder and
// whether the leader's guardians join; the settlement later chooses the rewards by the
// same text. Also the start sequence every team start shares: start packets, formation,
// registration, and the side actions.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "battle/lineups/enemy_builders.h"
#include "battle/lineups/member_record.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"
#include "social/teams/team_table.h"

// What a kind starts: the guardian flag of the own side and the enemy builder's call.
struct PVE分派 {
  std::int32_t 守护标志 = 0;
  敌方调用 敌方;
  bool 新手 = false;  // "新手战斗": refused in a team, and its batch opens with A0 05

  bool operator==(const PVE分派&) const = default;
};

// The values a kind's builder may take: the own side's highest level and member count,
// the challenged value, the starting connection, and the starter's fourth argument (the
// dummy player fought, the arena round, the star step).
struct PVE实参 {
  std::int32_t 等级 = 0;
  std::int32_t 值 = 0;
  std::int32_t 数 = 0;
  net::ConnectionId 连接 = 0;
  std::int32_t 第四 = 0;
};

// The first row of the kind table the kind matches; nullopt for a kind of no row, and for
// a 【八仙】 or 【副本】 kind that names none of its family.
std::optional<PVE分派> 分派PVE(std::string_view 类型, const PVE实参& 实参);

// Which members of the team a fight takes besides the map's rule; every one when empty.
// Figures of the server's own (no session) are not asked.
using 参战条件 = std::function<bool(const 队员记录&)>;

// Starts the fight of the connection's team (its members present on the connection's map,
// and of those the ones 条件 takes) against the enemies of the kind; 值 goes to the
// builder and into the battle record. True when the battle started. Nothing happens, without a reply, when the player stands away from its team
// (the fight of those who follow the leader is not its to start, and it would not be in
// it), any member fights already, the kind starts nothing, its builder is not there, or a
// side has no fighter. A kind whose builder reads stored characters first answers false
// and starts later, once the rows are read, with what the caller left by 登记开战提交.
bool 进入战斗PVE(net::ConnectionId 连接, std::string_view 类型, std::int32_t 值, std::int32_t 第四 = 0,
               const 参战条件& 条件 = {});

// The start of a built battle of a team against enemies: the start packets after 前缀
// (FD FB own side, FD F9 enemies, round 1), the formation with its bonus in the own side,
// the registration (leader: the first member's connection), what the
// enemy builders left for a registered battle (登记开战提交), the batch to every member,
// the pet-summon windows, 杀戮魔皇's shout for a kind that names it, the fighting marks
// and the formation packet. False, with nothing sent, when the registration fails.
bool 开始队伍战斗(const 队伍记录& 队伍, 阵容列表& 己方, 阵容列表& 敌方, std::string_view 类型, std::int32_t 值,
              const 发送缓冲& 前缀);

// Whether any member of the list is fighting (state word 3, or mapped to a battle).
bool 队伍在战斗(const 队伍记录& 队伍);
// Keeps of the list the members who stand on the map, and the figures of the server's own
// (no session): a fight takes nobody off its map. Every side a team brings into a fight
// is cut so, whatever started it: a member who follows the team from another map (its
// leader went on without it) neither fights there nor is paid for it.
void 留下同图队员(队伍记录& 队伍, std::int32_t 地图);
