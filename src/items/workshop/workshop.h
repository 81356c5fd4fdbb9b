// What the operations of the equipment workshop share: the kinds of item a request may
// name, the fee most of them charge, and the order every one of them keeps: all checks
// of a request (its text, slots, item kinds, materials, room, money) run on the opened
// copies before anything is charged, so a refusal leaves bag and character as they were.
//
// Logic executor only: each operation opens the bag and reads the character document,
// changes its copies and writes them back within one task.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "character/bag_store.h"
#include "character/document.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

// Field 74 of the kinds the workshop tells apart.
inline constexpr std::int32_t k装备种类 = 1;     // equipment and jewellery
inline constexpr std::int32_t k黑水晶种类 = 10;  // a crystal split off a piece
inline constexpr std::int32_t k魂器种类 = 30;
inline constexpr std::int32_t k魂窍种类 = 31;

// Refuses an evolution, of equipment or of a soul weapon, beyond the character's level.
inline constexpr std::string_view k进化超过角色等级 = "装备进化等级大于角色等级，无法再进化，升级后再来进化把";

// A bag slot (41 to 165) the client may name for an item it carries.
bool 是背包格(std::int32_t 格);
// A worn slot (1 to 10), for the operations that work on worn items too.
bool 是穿戴格(std::int32_t 格);

// Equipment in the narrow sense: kind 1 at a weapon, hat, clothes or shoes position.
bool 是装备(const 物品文档& 物品);
// The position (202) of a weapon, hat, clothes or shoes: 1, 2, 3 or 10.
bool 是装备位置(std::int32_t 位置);

// The workshop fee of an item: (level (205) + 30) x 1000 游戏币.
std::int64_t 工坊费用(const 物品文档& 物品);
std::int64_t 工坊费用(std::int32_t 等级);

// The character's 游戏币 after the fee, or nullopt when it holds less.
std::optional<std::int64_t> 扣费后余额(const 角色文档& 文档, std::int64_t 费用);
// Takes the fee (which the caller checked with 扣费后余额): writes the document and
// appends the panel update 001B03 with the new amount.
void 收取游戏币(角色文档& 文档, std::int64_t 费用, 发送缓冲& 批);

// A 0-based index drawn with 外部_取随机数(1, 数量) among 数量 > 0 entries; a scripted
// draw outside the range takes the nearest end.
std::size_t 随机下标(std::size_t 数量);

// The decimal text as a number; nullopt for anything else.
std::optional<std::int32_t> 取整数参数(std::string_view 文本);

// Units of the named item in the bag (slots 41 to 165) that 背包类::名字删除物品 can
// take with the same 全部: bound ones ("270" not 0) only with 全部.
std::int64_t 名字物品数量(const 背包类& 背包, std::string_view 名字, bool 全部 = true);

// After a change to a piece: the bonuses of the worn pieces recomputed from the bag into
// the character document, which is written, and the bonus panel (FF E7) appended to the
// batch, or sent on its own.
void 装备增益入批(发送缓冲& 批, const 背包类& 背包, std::int32_t 角色ID);
void 更新装备增益(net::ConnectionId 连接, const 背包类& 背包, std::int32_t 角色ID);
