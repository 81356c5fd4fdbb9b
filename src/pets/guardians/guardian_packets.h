// What the client is told about guardians: the guardian list (2E F0) with one block of 28
// fields per guardian, the guardian detail (B0 48) with the same block without its ID,
// and each guardian's skill list (7F EB), fixed by school and scaled by level.
#pragma once

#include <cstdint>
#include <span>

#include "character/guardian_store.h"
#include "net/connection_id.h"
#include "net/packet_writer.h"
#include "net/send_buffer.h"

// One guardian's block: its ID (left out for the detail form), 00 01 00 01, the field
// count 28 and the fields.
void 取守护包(封包写入类& 写入, const 守护记录& 守护, bool 无ID = false);
// The framed guardian list: 2E F0, the number of guardians (int32), then their blocks.
void 组守护包(发送缓冲& 缓冲, std::span<const std::uint8_t> 块, std::int32_t 数量);
// The framed guardian detail: B0 48, then one block without ID.
void 查守护包(发送缓冲& 缓冲, std::span<const std::uint8_t> 块);

// The skill entries of a guardian of that school and level, appended to 写入; gives
// their number (10 for schools 1 to 3, 6 for 4 and 5, 0 for any other school).
std::int32_t 守护技能(std::int32_t 门派, std::int32_t 等级, 封包写入类& 写入);
// The guardian's 7F EB: owner the guardian's ID, its skills at that level.
void 守护技能包(发送缓冲& 缓冲, const 守护记录& 守护, std::int32_t 等级);

// The list of every guardian of the document in document order, then each one's skill
// packet in the same order; 等级 other than 0 shows every guardian at that level (the
// records are not changed). Nothing for an empty document.
void 取守护列表(发送缓冲& 缓冲, const 守护文档& 文档, std::int32_t 等级 = 0);

// After the owner's level changed: the whole list and the skills at the new level, sent
// at once. Only shown: a stored guardian keeps the level of its recruitment.
void 刷新守护(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t 新等级);
