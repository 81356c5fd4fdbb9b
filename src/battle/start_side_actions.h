// What a battle start does besides its start packets: closing the pet-summon windows of
// the players whose pets are out, the shout of 杀戮魔皇 with its 杀戮 mark, and the send
// of a batch to a side's players.
#pragma once

#include <cstdint>

#include "battle/lineups/member_record.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

// For every player of the side, in order: 转宠物召唤界面消失.
void 宠物是否参战(const 阵容列表& 阵容);
// Closes the summon window of the character's fighting ("参战") and reserve ("掠阵")
// pets (FD CB); nothing when it has neither.
void 转宠物召唤界面消失(net::ConnectionId 连接, std::int32_t 角色ID);

// 杀戮魔皇 shouts to the side that meets it, and one other enemy, drawn evenly, carries
// 杀戮 for five rounds: its counter in 敌方 and its status mark to the caller's team. With
// no other enemy only the shout; without 杀戮魔皇 in 敌方, nothing.
void 杀戮魔皇对话(net::ConnectionId 连接, 阵容列表& 敌方, const 阵容列表& 己方);

// The batch to every player (kind 1 with a connection) of the side.
void 群发_阵容(const 阵容列表& 阵容, const 发送缓冲& 缓冲);
