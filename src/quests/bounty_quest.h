// The bounty (悬赏): from minute 30 to 39 of every hour a player alone may take a bounty
// at 仙界神捕 (15829, 无名小镇(76,54)); it places a rebel monster owned by the player. The
// won fight sends the task back to 仙界神捕, where the player claims the reward and picks
// experience or 道行 in the reward-choice panel (B172/B173). Two bounties a day are paid.
#pragma once

#include <cstdint>

#include "net/connection_id.h"

class 封包读取类;

// Option "【悬赏】领取悬赏".
void 添加_悬赏任务(net::ConnectionId 连接);
// The fight option of a bounty monster: only the monster the task is bound to is fought.
void 战斗进入_悬赏(net::ConnectionId 连接, std::int32_t 怪物ID);
// Option "【悬赏】领取奖励": opens the reward choice of a won bounty.
void 战斗结算_悬赏(net::ConnectionId 连接);
// B173, the answer of every reward-choice panel (bounty and sky tower).
void 奖励选择类型(net::ConnectionId 连接, 封包读取类& 读取);
// Removes the bounty and counts it as one of the day.
void 完成_悬赏任务(net::ConnectionId 连接);
