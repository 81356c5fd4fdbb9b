// Regrouping (operation 4): three crystals split off pieces of one position and level
// become a new piece of a template of that position and level, its blue group made of
// the crystals' attributes.
#pragma once

#include <cstdint>
#include <string>

#include "character/bag_store.h"
#include "net/connection_id.h"

class 封包读取类;

// 图标 names the template (its icon); the argument text holds three distinct bag slots
// joined by "|", each a crystal (74 = 10) of the template's position (248) and level
// (31) holding one attribute. The character pays the workshop fee of the new piece
// ("游戏币不足"). Anything else is refused without a word and changes nothing. The new
// piece goes into the first free slot; the player sees the crystals' slots emptied, the
// piece, 23 A9 (49, its unique id), A0 E7 "equip_split" and "装备重组成功!".
void 装备从组(net::ConnectionId 连接, std::int32_t 图标, 封包读取类& 读取);

// The crystal's one attribute: true, with its id (decimal text) and value, when group
// "2" holds exactly one member; false and both outputs untouched otherwise.
bool 取黑水属性(const 物品文档& 晶, std::string& 编号, std::int32_t& 数值);
