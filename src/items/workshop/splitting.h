// Splitting (operation 2): one attribute of a piece of equipment becomes a crystal
// "超级黑水晶·<attribute>" that regrouping (operation 4) builds new pieces from.
#pragma once

#include <cstdint>

#include "character/bag_store.h"
#include "net/connection_id.h"

class 封包读取类;

// The argument text is the mode 0 to 3: every mode takes one 超级黑水晶, modes 2 and 3
// one 混沌玉 besides and always succeed, modes 0 and 1 succeed on a 45 percent draw;
// modes 1 and 3 write an unbound flag (270 = 0) into the crystal. The piece must lie in a
// bag slot and carry a blue, pink or yellow attribute, the bag must hold the materials
// and keep a free slot for the crystal ("背包不足"), and the character the fee
// ("游戏币不足"); a refusal changes nothing. A failed draw spends fee and materials and
// leaves the piece as it was. A0 E7 "equip_split" tells the outcome.
void 装备拆分(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取);

// Takes one attribute drawn among the item's blue, pink and yellow groups (a group, then
// a member) off the item, dropping a group it leaves empty. 销毁 is set when the item has
// no such group or is left with fewer than three groups. The crystal is filled only when
// the item is a weapon, hat, clothes or shoes and the attribute has a display name; else
// it stays empty and the attribute is gone. 背包 gives the crystal a unique id it lacks.
void 吸出属性(物品文档& 物品, 物品文档& 晶, bool& 销毁, const 背包类& 背包);

// Whether the item has an attribute 吸出属性 can take: a non-empty group "2", "3" or "4".
bool 有可吸属性(const 物品文档& 物品);
