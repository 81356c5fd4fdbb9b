// Auto battle: the automatic action a character or pet keeps in the document cache (its
// id followed by "自动", {"方式": action kind, "技能": skill}), which the server submits for
// it when the player lets it fight alone or when the round timer runs out. Each write
// keeps it for 8640 seconds more; a missing one reads as a physical attack (2 and 2).
//
// The player's switch lives in its document ("自动战斗开关"), its client slot and its
// panel (field 013301). While it is on, a personal timer of 800 ms ({计时类别::自动战斗,
// character id}, on the logic executor) submits the stored actions of the player and its
// fighting pet as if the client had sent them; the intake removes the timer when it takes
// the player's action, so it fires once a round and is armed again for the next.
#pragma once

#include <cstdint>
#include <string>

#include "net/connection_id.h"

class 封包读取类;

inline constexpr std::uint32_t k自动方法有效秒 = 8640;
inline constexpr std::int32_t k个人计时毫秒 = 800;

// The cache key of an id's automatic action.
std::string 自动方法键(std::int32_t id);

// Stores the automatic action; method 0 is stored as a physical attack (2 and 2). The
// fourth value is not used.
void ID置自动方法(std::int32_t id, std::int32_t 方式, std::int32_t 技能, std::int32_t 备用 = 0);

// F908 37: the switch as a decimal text. From a spectator it ends the watching instead.
void 设置_自动开关(net::ConnectionId 连接, 封包读取类& 读取);
// Tells the player its switch and, when it is on, arms the personal timer. At the start of
// a battle and before every further round.
void 加入个人计时(net::ConnectionId 连接);
// Submits the stored actions of the player and then of its fighting pet ("参战").
void 个人自动出手(net::ConnectionId 连接);
// 80D8: id, a byte not used, the method (16 bits), the skill. Stores the method of the
// sender's character or of one of its pets and answers the stored methods (90 19).
void 设置_自动战斗(net::ConnectionId 连接, 封包读取类& 读取);
