// 妖石 (demon stones): stackable items that carry one combat attribute whose size comes
// from the stone table "/data/道具/妖石属性.json" (kind -> level as text -> value). Rewards,
// shops, chests and the stone combining hand them out here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/connection_id.h"

// Puts 数量 stones of kind 名字 and level 等级 into the bag of the connection's character,
// in stacks of at most 1000: first onto its stacks of the same kind, level and bound flag
// that have room, then into free slots, lowest slot first. Every stack written by one
// call carries the same unique id. The player gets the gain tip for the whole count; when
// the bag fills up, the stones placed are kept and the text tip "背包不足" follows.
// An empty 名字 draws one kind of the stone table and hands its name back. Nothing at all
// happens for a count below 1, for an empty name with an empty table, or when the bag
// cannot be opened. The table is re-read when its file changes.
void 获得妖石(net::ConnectionId 连接, std::string& 名字, std::int32_t 数量, std::int32_t 绑定, std::int32_t 等级);

// The six kinds that carry an attribute, with the id of that attribute: the key of group
// "2" of a stone item, and the 属性ID of a stone set into a pet.
struct 妖石种类 {
  std::string_view 名字;
  std::int32_t 属性ID;
};
// The kind of that name; nullptr for any other name.
const 妖石种类* 查妖石种类(std::string_view 名字);

// The attribute a stone of that kind and level carries, from the stone table (read again
// when its file changes); 0 when the table has no such entry.
std::int32_t 取妖石属性值(std::string_view 名字, std::int32_t 等级);
