// The equipment bonus: the attributes of the worn items summed into the character's 附加
// keys, resistances, resistance-ignores and battle rates, then 计算角色 (which refills
// with the new 附加气血/附加法力). Changes only the caller's document.
//
// Soul weapons name their yin and yang properties by attribute key; the table from key to
// attribute id is "/data/装备/魂器id.json", kept enciphered (XXTEA, the plaintext's byte
// count appended as a last little-endian word). Its key is the setting "//gs.魂器密钥"
// of 配置.json: the first 16 of its bytes act.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "character/bag_store.h"
#include "character/document.h"
#include "core/json_table.h"
#include "net/hex_bytes.h"

// The item worn in a bag slot (1..30), or an empty document.
using 穿戴物品来源 = std::function<物品文档(std::int32_t 格子)>;

// Only the worn slots of the bag view give items: 1-10 (equipment, jewellery, 法宝) and
// 21-25; the rest are the other equipment page and never count.
bool 是穿戴格子(std::int32_t 格子);

void 计算装备增益(const 穿戴物品来源& 取物品, 角色文档& 文档);
// The character's worn items through the bag view, which the caller has opened.
void 计算装备增益(const 背包类& 背包, 角色文档& 文档);

// The key of the id table: "//gs.魂器密钥" of 配置.json, else the built-in default.
std::string 魂器密钥();
// The id table as it stands on disk now; empty when the file is missing, does not decrypt
// or is no JSON object.
core::JsonTable 载入魂器id表();

namespace 魂器密文 {

// XXTEA decryption with the plaintext length taken from the last word. Empty for an
// empty ciphertext, and also when the length word claims more bytes than the data holds
// (a wrong key or a damaged file).
字节集 asdsfdg(std::span<const std::uint8_t> 密文, std::span<const std::uint8_t> 密钥);
// Little-endian words, four bytes each, the last padded with zeros; with the flag the
// byte count follows as one more word.
std::vector<std::uint32_t> _bin2long(std::span<const std::uint8_t> 字节, bool 带长度);
// The words as little-endian bytes; with the flag the last word is the byte count to keep,
// and a count beyond the bytes before it gives nothing.
std::optional<字节集> _long2bin(std::span<const std::uint32_t> 字, bool 带长度);
std::uint32_t _无符号右移(std::uint32_t 值, std::int32_t 位数);

}  // namespace 魂器密文
