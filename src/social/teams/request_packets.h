// The packets of team and gang requests: the request card a player's list of pending
// requests shows (4F F3), the id a new team's creator is told (50 58), the emptying or
// trimming of a pending list (F0 99, F0 97), and the fixed packets that go with them.
#pragma once

#include <cstdint>
#include <string_view>

#include "character/document.h"
#include "net/hex_bytes.h"
#include "net/send_buffer.h"

// Sent with every request card, as the client expects it.
inline constexpr std::string_view k月卡礼包包 =
    "4D 5A 00 00 00 00 00 00 00 1F A0 5B 01 11 6D 6F 6E 74 68 5F 63 68 61 72 67 65 5F 67 69 66 74 00 00 5C 2A 83 "
    "50 5E 0B B6 CF";
// The gang's leader is told that an application waits.
inline constexpr std::string_view k帮派申请通知包 = "4D 5A 00 00 00 00 00 00 00 04 10 13 00 02";

// The request card: the requester's name, the kind, its portrait, and eight fields (id as
// 8 hex digits, level, name, 1, sect, the sect's home, portrait, the document's "帮派").
字节集 取组队申请包(std::string_view 种类, const 角色文档& 文档);
// 50 58: the character id as 8 hex digits.
字节集 取确定ID(std::int32_t 角色ID);
// With 清空 the client empties its list of that kind (F0 99); without, it drops the one
// entry (F0 97 kind 00 01 entry).
字节集 取清理列表包(std::string_view 种类, std::string_view 条目, bool 清空);
