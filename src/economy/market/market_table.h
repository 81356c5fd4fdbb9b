// Table 集市 of the game database: the offers of the stall market (类型 1 on sale, 0 sold
// with 获利 waiting for the seller) and of the treasure house (2 item, 3 pet on sale; -2,
// -3 sold). Rows come and go only through the statements named in core/db_statements.h;
// the routines that run them take a connection of the caller's (the worker pool's), so a
// trade can run them inside its transaction. The category routines are pure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/db_pool.h"
#include "core/json_table.h"

namespace economy {

// MariaDB's error number for a key already in a table.
inline constexpr unsigned int kDuplicateEntry = 1062;
// The most the offers on one stall may ask in all.
inline constexpr std::int64_t k摊位总价上限 = 2'000'000'000;

// Offer states (column 类型).
inline constexpr std::int32_t k集市已售 = 0;
inline constexpr std::int32_t k集市在售 = 1;
inline constexpr std::int32_t k珍宝物品在售 = 2;
inline constexpr std::int32_t k珍宝宠物在售 = 3;
inline constexpr std::int32_t k珍宝物品已售 = -2;
inline constexpr std::int32_t k珍宝宠物已售 = -3;

// The weapon word of item field 44 and the element word of a treasure's field 899.
std::string 取武器类型(std::int32_t 武器类型);
std::string 取法宝相(std::int32_t 相性);

// The category of cards of the 超…卡 form (变身卡_<kind>_<element>, from the pet tables)
// and of the four fixed lists (其他道具_, 天书_, 装备道具_, 魂器_); any other name leaves
// 分类 as it was.
void 道具分类(std::string_view 名字, std::string& 分类);

// The category of an equipment-like item (field 202 or 248 not 0), built from the
// crystal's origin (248, 31) and the position (202); 低级首饰 becomes true for jewellery
// below level 80. An item of no known position gets the empty text.
std::string 取装备摆摊索引(const core::JsonTable& 物品, bool& 低级首饰);

// The category under which a listing files the item: equipment-like items by
// 取装备摆摊索引 (cards of the 超…卡 form by 道具分类), others by 道具分类 followed by the
// name. 低级首饰 as above.
std::string 集市分类(const core::JsonTable& 物品, bool& 低级首饰);

// A new offer key: upper-case hex without leading zeros of the millisecond stamp's
// digits 3 to 12 plus a draw of 1..999, moved past the last key this process made, so no
// two keys of a process are the same and a restarted one goes on from the clock. Any
// thread.
std::string 新集市键();

// Inserts one offer under a fresh key (a key that is taken already draws again); the key
// of the row, or the empty text when the insert failed.
std::string 摆摊加入物品(core::DbLease& 连接, std::string_view 分类, const core::JsonTable& 物品,
                        std::int32_t gid, std::int32_t 类型, std::int32_t 价格, std::int32_t 公式);

// The seller's stall total: market (珍宝 false) the prices on sale and the proceeds not
// collected; treasure house the same of its rows. A failed read counts as no rows.
std::int64_t 取当前摊位总价(core::DbLease& 连接, std::int32_t gid, bool 珍宝);

// The number of the seller's offers on sale of a kind: 1 market, 2 or 3 treasure house
// (both count every treasure row on sale); any other kind 0.
std::int32_t 摆摊取摊位数(core::DbLease& 连接, std::int32_t gid, std::int32_t 种类);

}  // namespace economy
