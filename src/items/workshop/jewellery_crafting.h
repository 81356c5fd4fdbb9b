// Jewellery crafting at the equipment workshop: composing a piece of level 35 to 80 from
// pieces one step lower (operation 6), raising a piece of 80 or more to the next piece of
// its chain in place (operation 13), and turning pieces of 70 and more into jewellery
// essence (首饰精华, operation 27). The chains, prices and essence rates are fixed here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_table.h"
#include "net/connection_id.h"

class 封包读取类;

// "target_bind_all": bind "1" makes bound pieces (270 = 2); all "1" makes as many as the
// materials and the coins allow, else one. A level-80 composition takes one piece of the
// lower material and two 超级女娲石, any other three pieces. Short of coins for one
// composition "金币不足"; a bag that cannot take the new pieces "背包不足!"; a target
// outside 35-80 or without a material, or too few materials, nothing. Materials, coins and
// pieces change together or not at all.
void 合成首饰(net::ConnectionId 连接, 封包读取类& 读取);

// "x_name" on the piece in a bag slot, whose name it must repeat: the next piece of the
// chain at level + 10, its white group and name and icon renewed, one random extra added,
// its other fields (the unique id) kept. Two 超级女娲石 below level 100, else two of the
// position's material; the price of the new level ("游戏币不足").
void 合成高级首饰(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取);

// "s1|s2|...": distinct bag slots holding jewellery of a level the essence table knows;
// any other entry refuses the whole request. 10000 游戏币 a point of essence
// ("游戏币不足"). The player sees the emptied slots, the coin and essence fields, the
// window refresh with the last piece's unique id and the tip, the whole bag, the panel
// and the workshop's closing packet.
void 分解首饰(net::ConnectionId 连接, 封包读取类& 读取);

// The piece one step below a craftable piece; empty for any other name.
std::string_view 取低一级首饰材料(std::string_view 名字);
// The next piece of a chain; empty for the last piece and any other name.
std::string_view 取高一级首饰名称(std::string_view 名字);
// Coins a composition of that level costs; 0 for a level the table lacks.
std::int64_t 取合成价格(std::int32_t 等级);
// Essence one piece of that level gives; nullopt for a level the table lacks.
std::optional<std::int32_t> 取首饰精华(std::int32_t 等级);

// The attribute a recast puts in place of a removed one: drawn (外部_取随机数) among the
// position's conversion candidates that 组 does not hold, valued from the jewellery range
// of the level ("手镯" for bracelets, "项链" for the others): at least 1, 221 at most 5.
// 数值 stays as it was when the range is not two numbers; 编号 stays when no candidate is
// left.
void 转换首饰属性(std::int32_t 位置, std::int32_t 等级, const 配置表& 组, std::int32_t& 编号, std::int32_t& 数值);
