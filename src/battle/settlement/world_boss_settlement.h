// The settlements of a team that beat a world monster, each for the connection of the
// winner whose report pays (not always the leader's) and paying the members of its team
// that settlement/paid_members.h names:
//   BOSS_结算            the hundred-year bosses: "百年BOSS" + 1, "铲除妖王活跃度" 1, and
//                        the boss's reward document (黑熊精 and 夜叉王 have none);
//   战斗结算_上古万年    上古妖王 and 万年老妖: "上古万年" + 1, "上古妖王活跃度" + 0.5, the
//                        document, and a notice on channel 6 naming the members;
//   战斗结算_天星地星    the stars: "天星" or "地星" + 1, "天罡星活跃度" or "地煞星活跃度"
//                        + 0.5, the star's document;
//   战斗_海盗结算        the pirates' document, and a notice of the pirates still out;
//   战斗_战神结算        the war god's document.
// The first three take the monster from the world registry themselves. A member more than
// 50 levels above an ancient monster or a star (counted as level 10 at least) gets a tip
// and nothing else.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "net/connection_id.h"

void BOSS_结算(net::ConnectionId 连接, std::string_view 类型, std::int32_t 怪物ID, std::span<const std::int32_t> 胜方ID);
void 战斗结算_上古万年(net::ConnectionId 连接, std::int32_t 怪物ID, std::span<const std::int32_t> 胜方ID);
// 星 0 for a 天星, 1 for a 地星.
void 战斗结算_天星地星(net::ConnectionId 连接, std::int32_t 怪物ID, std::int32_t 星, std::span<const std::int32_t> 胜方ID);
// The pirate is gone from the registry before this runs, so the notice counts the others.
// A winner in no team gets only "你还未组队，无法获得奖励，道具等。。。"; so for the war god.
void 战斗_海盗结算(net::ConnectionId 连接, std::int32_t 怪物ID, std::span<const std::int32_t> 胜方ID);
void 战斗_战神结算(net::ConnectionId 连接, std::span<const std::int32_t> 胜方ID);
