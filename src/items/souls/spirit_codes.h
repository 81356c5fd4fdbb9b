// The three values of the spirit array that the client reads through a fixed encoding:
// the check code of a level (灵阵等级), the one-byte display code of the activation state
// and the mask over the experience in the array panel (D3 6D).
//
// This is a shared encoding, not protection: the client carries the same tables and
// decodes with them, and anyone can read them off either side. The server never trusts
// a value because it decodes; every handler checks the document itself.
#pragma once

#include <array>
#include <cstdint>

namespace spirit_codes {

// Check codes by 附灵等级 (from 1) within a 阶数; 阶数 0 has one code for every level.
inline constexpr std::array<std::uint8_t, 1> k阶0 = {0x5D};
inline constexpr std::array<std::uint8_t, 33> k阶1 = {0x17, 0xA2, 0x3C, 0xE9, 0x41, 0x8B, 0x66, 0xD0, 0x2F, 0x94, 0x7A,
                                                      0xC5, 0x08, 0xB3, 0x5E, 0xF1, 0x39, 0x82, 0x6D, 0xCA, 0x14, 0xAF,
                                                      0x53, 0xE6, 0x2B, 0x98, 0x71, 0xDC, 0x06, 0xBD, 0x48, 0xE3, 0x9F};
inline constexpr std::array<std::uint8_t, 14> k阶2 = {0x63, 0x1E, 0xB9, 0x45, 0xD7, 0x2A, 0x8E,
                                                      0xF4, 0x37, 0xC1, 0x5B, 0x90, 0x0D, 0xA8};
inline constexpr std::array<std::uint8_t, 15> k阶3 = {0x72, 0xE5, 0x19, 0xBC, 0x4F, 0x83, 0xD6, 0x2E,
                                                      0x95, 0x61, 0xFA, 0x0C, 0xA7, 0x3B, 0xC8};
inline constexpr std::array<std::uint8_t, 15> k阶4 = {0x24, 0x9B, 0x6F, 0xD3, 0x10, 0xB7, 0x58, 0xEC,
                                                      0x35, 0x8A, 0xC6, 0x4D, 0xF9, 0x02, 0x7E};
inline constexpr std::array<std::uint8_t, 15> k阶5 = {0xAE, 0x33, 0xDB, 0x67, 0x09, 0xB5, 0x4A, 0xF0,
                                                      0x86, 0x1C, 0xCF, 0x52, 0xE8, 0x7B, 0x21};

// The display codes of the activation states 1 to 5 (the 阶数 it was set to).
inline constexpr std::array<std::uint8_t, 5> k激活显示码 = {0x3B, 0x71, 0x2E, 0x95, 0x58};
// Written into 激活 by the activation and shown for every state but 1 to 5. It is at
// least 6, so the activation tells an array still waiting for its first panel action
// from one that has had it.
inline constexpr std::int32_t k激活码 = 0x9C;

// The experience mask: a fixed word turned by the stored 阶数 and the top-level 灵阵等级.
inline constexpr std::uint32_t k经验掩码基 = 0x5EC3A17Bu;
inline constexpr std::uint32_t k经验掩码阶乘数 = 0x01000193u;

constexpr std::uint32_t 经验掩码(std::int32_t 阶数, std::int32_t 灵阵等级) {
  return k经验掩码基 ^ (static_cast<std::uint32_t>(阶数) * k经验掩码阶乘数) ^
         (static_cast<std::uint32_t>(灵阵等级) << 5);
}

}  // namespace spirit_codes
