// Bytes as the wire sees them, and the two conversions every packet goes through: hex
// text (about ninety packets and many command prefixes are kept as literals such as
// "4D 5A 00 00 00 00 00 00 00 03 A2 15 00") and byte order. Multi-byte numbers in
// payloads are big-endian; the writer and reader get there by reversing machine-order
// (little-endian) bytes, which is what 字节集_反转 and 字节集到整数 are for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

using 字节集 = std::vector<std::uint8_t>;

// Hex text to bytes: spaces are dropped, each pair of characters makes one byte (high
// nibble first), any character that is not a hex digit counts as 0, and a last unpaired
// character is ignored. No check: a literal is sent exactly as written.
字节集 十六进制到字节集(std::string_view 十六进制);

// The same bytes in reverse order.
字节集 字节集_反转(std::span<const std::uint8_t> 字节);

// The signed 32-bit number whose little-endian bytes these are. Fewer than four bytes
// are the low bytes (two give 0 to 65535); bytes past the fourth are ignored.
std::int32_t 字节集到整数(std::span<const std::uint8_t> 字节);

namespace net {

// The byte count 十六进制到字节集 makes of the text, without converting it.
std::size_t hex_byte_count(std::string_view hex);
// Decodes as 十六进制到字节集 into out, which must hold hex_byte_count(hex) bytes.
// Returns the number of bytes written.
std::size_t decode_hex_into(std::string_view hex, std::uint8_t* out);

}  // namespace net
