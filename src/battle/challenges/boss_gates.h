// The challenge gates of the world bosses and boss NPCs, reached from an NPC dialog option
// (world/option_routes.cpp). Each checks the challenger's team, levels and today's counts
// (the limits of "/墨川配置/每日挑战次数.json"), and for a world monster that no other team
// fights it, answers a refusal with the boss's dialog or a tip, and otherwise starts the
// battle through 进入战斗PVE with the kind the settlement dispatch knows:
//   战斗_海盗战斗        "海盗": a pirate on the player's map within reach;
//   战斗_元魔战斗        "元魔": a 元魔 on the player's map (the tournament's invasion);
//   战斗_战神战斗        "战神": the war god on the player's map within reach; every member
//                        needs a "战神挑战" left, which the start spends;
//   战斗挑战_BOSS        "【野生BOSS】" + name: the hundred-year bosses (level 70, "百年");
//   战斗挑战_四大BOSS    "【超级】" + name: the super-boss NPCs 19001-19008 (level 70,
//                        "超级boss"); the start raises every member's "超级";
//   战斗挑战_天星地星    "【天地】" + name: the stars (level 40, "天星" or "地星");
//   战斗挑战_上古万年    "【上古万年】" + name: the ancient monsters (every member level 60).
// Only the present members count (away ones are left out), and only the leader starts a
// fight. A world monster's fight lock is taken in one step and given back when the battle
// does not start; a counter changes only for a battle that started. Logic executor only.
#pragma once

#include <cstdint>

#include "net/connection_id.h"

void 战斗_海盗战斗(net::ConnectionId 连接, std::int32_t 怪物ID);
void 战斗_元魔战斗(net::ConnectionId 连接, std::int32_t 怪物ID);
void 战斗_战神战斗(net::ConnectionId 连接, std::int32_t 怪物ID);
void 战斗挑战_BOSS(net::ConnectionId 连接, std::int32_t 怪物ID);
void 战斗挑战_四大BOSS(net::ConnectionId 连接, std::int32_t NPC);
void 战斗挑战_天星地星(net::ConnectionId 连接, std::int32_t 怪物ID);
void 战斗挑战_上古万年(net::ConnectionId 连接, std::int32_t 怪物ID);
