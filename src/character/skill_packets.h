// The skill list packet (7F EB) and its per-skill block. One layout serves the character's
// skills, a pet's basic and heaven skills and the guardians: the owner's ID, the count
// (int16), then the blocks back to back without lengths.
//
// Block: ID, 类型, the level shown, the bonus flag, 耗蓝 (int16 each); 6000 (int32); 00;
// 目标 twice and 1 (int16 each); 材料 (text8); the next level's price, (shown level + 1) ×
// 3150 (int32); the last byte the caller gives. The level shown is the stored "等级" plus
// the "所有技能" bonus of the owner's equipment; only the character's own list carries the
// bonus, every other list shows the stored level.
#pragma once

#include <cstdint>
#include <span>

#include "character/skill_store.h"
#include "net/connection_id.h"
#include "net/hex_bytes.h"
#include "net/send_buffer.h"

// The block with the bonus of the character bound to the connection; 连接 0 shows the
// stored level.
字节集 取技能包(const 技能记录& 记录, net::ConnectionId 连接, std::int32_t 末字节);
// The same with the bonus given, for callers that read it once for many blocks.
字节集 取技能包_加成(const 技能记录& 记录, std::int32_t 所有技能, std::int32_t 末字节);

// The framed 7F EB.
字节集 组合技能包(std::int32_t 主人ID, std::int32_t 数量, std::span<const std::uint8_t> 块);
void 组合技能包1(发送缓冲& 缓冲, std::int32_t 主人ID, std::int32_t 数量, std::span<const std::uint8_t> 块);
