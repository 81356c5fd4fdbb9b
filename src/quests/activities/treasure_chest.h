// The treasure chest (藏宝箱) opened with a key: the key decides the reward table, and the
// opening is counted in the character's "使用钥匙" (the item use refuses at 100). A chest
// opens only when its reward can be paid: the reward is drawn first, what goes into the
// bag is placed on the opener's bag view (or its room checked), and only then do the
// chest, the key and the count change, together with the grant.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "character/bag_store.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

// One drawn reward. 结果 1 jewellery of 等级, 2 a 妖石 of 等级, 3 equipment of 等级 to be
// identified, 4 full-attribute equipment of 等级, 5 道行 数额, 6 the card 名字, 7 one unit of
// the mall good 名字, 8 阴德 数额; 0 for a key of no table.
struct 宝箱奖励 {
  std::int32_t 结果 = 0;
  std::int32_t 等级 = 0;
  std::int32_t 数额 = 0;
  std::string 名字;
};

// The draw, in the game's order: the silver outcome (1..6) always, then for 金钥匙 and
// 水晶钥匙 their own (1..8), then the outcome's level, amount or name. 角色等级 is the level
// of the equipment outcomes.
宝箱奖励 抽宝箱奖励(std::string_view 钥匙, std::int32_t 角色等级);

// Before anything is taken: places the jewellery or equipment on the bag view (its packets
// into 回复), or checks the room the other grants need (a free bag slot; the card bag's
// for a card). False when the reward cannot be paid: "背包不足" for want of room, nothing
// for an empty card or mall table or a level without pieces.
bool 备好宝箱奖励(net::ConnectionId 连接, 背包类& 背包, 发送缓冲& 回复, 宝箱奖励& 奖励);

// After the bag view was saved: counts the opening (使用钥匙 + 1) and grants what the grant
// routines give themselves (妖石, 道行, card, mall good, 阴德).
void 藏宝箱奖励(net::ConnectionId 连接, const 宝箱奖励& 奖励);
