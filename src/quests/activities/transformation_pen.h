// The pen "九曲玲珑笔": each use spends a charge and gives its holder, or another player in
// the game, one of nine special looks (时装) for four hours. The task record
// "九曲玲珑笔" on the disguised character keeps the end time, the 时装 it replaced and the
// pen's own; once the time is up (at entry, or by the sweep of timed tasks for a player
// who stays) the earlier 时装 comes back, unless something else set 时装 meanwhile.
#pragma once

#include <cstdint>
#include <string_view>

#include "character/document.h"
#include "character/task_store.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"

inline constexpr std::string_view k变身笔 = "九曲玲珑笔";

// B1 04: target id (int32), identity code (text8), the pen's bag slot (int32; 0: the
// first pen of the bag). The pen lies in slots 41-165, the code is one of the nine and
// the target plays; anything else changes nothing (an unknown code gets the holder a
// tip). The target gets the look, the record and the look refresh; the holder the pen's
// slot.
void 变身笔(net::ConnectionId 连接, 封包读取类& 读取);

// The 时装 of an identity code, matched exactly; 0 for any other text.
std::int32_t 变身笔取身份id(std::string_view 代码);

// Whether the character's task list holds a disguise whose time is up.
bool 变身笔已到期(const 任务记录& 记录, std::int64_t 现在);
// Puts the replaced 时装 back into the document when it still holds the pen's. Does not
// save; true when it changed the document.
bool 变身笔还原时装(角色文档& 文档, const 任务记录& 记录);

// At entry, before the entering document is written: an expired disguise gives its 时装
// back to that document and its record leaves the task list.
void 变身笔_进入检查(std::int32_t 角色ID, 角色文档& 文档);
// For a character in the game whose expired record the caller has taken off the task
// list: the 时装 back, the look redrawn for its map.
void 变身笔_结束(net::ConnectionId 连接, std::int32_t 角色ID, const 任务记录& 记录);
