// MD5 digests (RFC 1321). Used where a peer expects an MD5 text, never for secrets.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

std::array<std::uint8_t, 16> md5(std::string_view bytes);
// The digest as 32 lower-case hex digits.
std::string md5_hex(std::string_view bytes);

}  // namespace core
