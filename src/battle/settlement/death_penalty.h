// 战斗结算死亡: the loser of a world-boss or star-lord fight pays for it. A fighter who fled
// is spared; so is one whose "天神庇佑" task still holds a protection, which the penalty
// spends instead. Anyone else loses 道行 (level × 10), potential and experience (level² ×
// 100 each; a level below 10 counts as 10), each only when he can pay it in full, unless
// his document's "天神庇佑" is above 0; he is told the losses (as a tip and as a misc tip)
// and sent back to 揽仙镇 (22, 108). Every punished character's "死亡次数" rises and his
// client opens its death reminder window. Logic executor only.
#pragma once

#include <cstdint>
#include <span>

#include "core/position.h"
#include "net/connection_id.h"

// Where a dead character wakes.
inline constexpr 坐标记录 k死亡返回点{22, 108, 6, 1000};

// 离场表: the fighters who left the battle (the battle manager's list).
void 战斗结算死亡(net::ConnectionId 连接, std::span<const std::int32_t> 离场表);
