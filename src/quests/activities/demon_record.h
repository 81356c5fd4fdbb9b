// The demon record: tokens (镇魔令) and 积分 buy a search in one of three tiers; a find
// (a great demon or a demon king) is claimed as inner cores, and the cores are handed in
// for purification against 游戏币 and the all-element title bonus 星神所相. The numbers
// come from "镇魔录配置"; the last search's outcome lives in the connection's slot of the
// client table and dies with it.
#pragma once

#include <cstdint>

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

// B3 5C tier: a search (B3 5A with its outcome, then the token state B3 5F).
void 镇魔录_寻魔(net::ConnectionId 连接, 封包读取类& 读取);
// B3 5D: the cores of the last find (B3 5B), granted into the bag.
void 镇魔录_领取内丹(net::ConnectionId 连接, 封包读取类& 读取);
// B3 5E option [name]: hands in the configured number of cores for purification.
void 镇魔录_提交内丹(net::ConnectionId 连接, 封包读取类& 读取);
// B3 62 count: tokens bought with 游戏币.
void 镇魔录_购买镇魔令(net::ConnectionId 连接, 封包读取类& 读取);

// The record's two windows, opened from an NPC's options: the token state and then the
// window, appended to the caller's batch.
void 镇魔录_状态界面(net::ConnectionId 连接, 发送缓冲& 批);
void 镇魔录_返还界面(net::ConnectionId 连接, 发送缓冲& 批);

// The outcome of a search from the tier's three chances, tested in order (nothing, a
// great demon, a demon king): 0, 1 or 2; 0 when none holds.
std::int32_t 镇魔结果(std::int32_t 为空几率, std::int32_t 大妖几率, std::int32_t 妖王几率);
