// The small packets that redraw one place of an appearance store or of the bag, and the
// one way an item is added to a store.
//
// One-entry store update: F0 ED, the store label (text8), 00 00 00 00, the count 1 written
// 01 00 (little-endian, as the client reads this packet; the full lists write theirs
// big-endian), the occupied byte (0 for an empty position), the position (int16), then,
// when occupied, the item's record without a position byte.
//
// Bag packet: FF F5, the count (int16), then the bag position alone (a position given:
// that bag position is emptied) or the item bytes as they are.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/json_table.h"
#include "net/send_buffer.h"

namespace fashion {

// One-entry store updates of a fashion, effect, follow pet or team icon (an empty name:
// the position emptied) and of a custom piece (a record without 名称: emptied).
void 快速_组合时装(发送缓冲& 缓冲, std::string_view 标签, std::int32_t 位置, std::string_view 名字);
void 快速_组合特效(发送缓冲& 缓冲, std::string_view 标签, std::int32_t 位置, std::string_view 名字);
void 快速_组合跟宠(发送缓冲& 缓冲, std::string_view 标签, std::int32_t 位置, std::string_view 名字);
void 快速_组合队标(发送缓冲& 缓冲, std::string_view 标签, std::int32_t 位置, std::string_view 名字);
void 快速_组合时装2(发送缓冲& 缓冲, std::string_view 标签, std::int32_t 位置, const core::JsonTable& 部件);

void 快速_组合背包1(发送缓冲& 缓冲, std::int32_t 数量, std::span<const std::uint8_t> 物品, std::int32_t 背包位置);

// Adds the name to the character's store at the first free position of the label, saves
// it and appends the one-entry update. The store is opened afresh, so it holds what the
// caller saved before, not an unsaved copy of the caller's. False, with nothing stored and
// nothing appended, when the range is full. The stores must be held (载入外观后).
bool 增加时装(发送缓冲& 缓冲, std::int32_t 角色ID, std::string_view 名字, std::string_view 标签);
bool 增加特效(发送缓冲& 缓冲, std::int32_t 角色ID, std::string_view 名字, std::string_view 标签);
bool 增加跟宠(发送缓冲& 缓冲, std::int32_t 角色ID, std::string_view 名字, std::string_view 标签);
bool 增加队标(发送缓冲& 缓冲, std::int32_t 角色ID, std::string_view 名字, std::string_view 标签);

}  // namespace fashion
