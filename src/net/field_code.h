// 类型字段码: one field of the panel, item and ranking packets: a 16-bit field id
// (big-endian), a one-byte value type, then the value in the width the type fixes:
//   01, 06  one byte (the low byte of the number)
//   02, 07  16-bit, big-endian
//   03      32-bit, big-endian
//   04      text behind a one-byte length
// Callers name a field by six hex digits, field id then type: "001B03" is field 0x001B
// with a 32-bit value. The type is taken from the code's last two characters.
#pragma once

#include <cstdint>
#include <string_view>

class 封包写入类;

// Width in bytes of a numeric field's value: 1, 2 or 4; 0 for the text type and any
// type this table does not know.
int 类型字段码_数值宽度(std::string_view 代码);

// Appends the code's bytes and the number in its type's width. A code whose type is not
// numeric writes nothing and gives false.
bool 写类型字段码(封包写入类& 写入, std::string_view 代码, std::int32_t 数值);
