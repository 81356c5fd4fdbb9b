// The item form of 3AE4/D0C2: a GM names an item kind (判断是否账号), a level and the
// attributes, and the piece goes into the bag of the GM's own character. Only a GM
// session gets here (the session gate); every request leaves an audit line with its
// fields. The sender is in the game, so its bag is its memory copy: nothing waits on
// MariaDB. Logic executor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/connection_id.h"

class 封包读取类;

namespace console {

// The template of 装备配置 a kind and level make: the last in table order whose .index is
// the kind's word, whose .level is the level and, for weapons, whose .phase is the
// kind's school word, for hats and clothes whose .sex is the kind's. Empty for 魂器, 法宝,
// any other text, and a kind and level no template matches.
std::string GM生成装备(std::string_view 种类, std::int32_t 等级);

// The rest of the request after the kind text: uint16 level, byte reform level, then the
// blue ("<attr>:<value>|…"), pink, gold, green, group-"8" and resonance texts. Equipment
// and jewellery are built as the GM asked; 魂器, 法宝 and a kind and level without a
// template are refused with a tip and store nothing; a full bag is told "背包不足!".
void GM生成物品(net::ConnectionId 连接, 封包读取类& 读取, std::uint16_t 命令, const std::string& 种类);

// Jewellery of the template for the sender: white attributes, then each blue entry into
// group "2", or into "3" when "2" already holds its id; bound (270 = 2).
bool GM生成首饰(net::ConnectionId 连接, const std::string& 名字, std::string_view 蓝属性);

}  // namespace console
