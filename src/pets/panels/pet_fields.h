// The field tables of a pet record. The pet panel (FF E3), its partial panels and the
// stored-pet record of the pet store window each show a pet as groups of 类型字段码s
// (field id int16, type byte, value): 01/06 a byte, 02/07 int16, 03 int32, 04 a text
// behind one byte. A group is a table of rows, each saying where its value comes from,
// and one writer turns any such table into bytes.
//
// Numbers come from the record's keys as integers (0 when absent), texts as texts (empty
// when absent). Sums and products are formed in 64 bits and a value wider than its field
// keeps its low-order bytes, without clamping: a growth of 35 shown against 40 is FF FB.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "net/packet_writer.h"
#include "pets/record.h"

namespace pets {

enum class 取法 : std::uint8_t {
  和,    // the keys' sum plus 常数; with no key, the fixed value 常数
  积,    // the keys' product times 常数
  文本,  // the text under 键[0]; with no key, the empty text
  编号,  // "ID" as decimal text
  算,    // what the row's function makes of the record
  外值,  // the caller's value number 常数, for what the record alone does not hold
};

using 字段算法 = std::int64_t (*)(const 宠物记录&);

struct 宠物字段 {
  std::uint16_t 码;
  std::uint8_t 类型;
  取法 法;
  成长键组 键{};
  std::int32_t 常数 = 0;
  字段算法 算法 = nullptr;
};

constexpr 宠物字段 值(std::uint16_t 码, std::uint8_t 类型, std::string_view 键) {
  return {码, 类型, 取法::和, {键}, 0};
}
constexpr 宠物字段 固定(std::uint16_t 码, std::uint8_t 类型, std::int32_t 常数) {
  return {码, 类型, 取法::和, {}, 常数};
}
// A 16-bit sum, as the growths and the attributes with the level added are shown.
constexpr 宠物字段 和(std::uint16_t 码, 成长键组 键, std::int32_t 常数 = 0) { return {码, 0x02, 取法::和, 键, 常数}; }
constexpr 宠物字段 积(std::uint16_t 码, std::uint8_t 类型, 成长键组 键, std::int32_t 常数) {
  return {码, 类型, 取法::积, 键, 常数};
}
constexpr 宠物字段 文本(std::uint16_t 码, std::string_view 键 = {}) { return {码, 0x04, 取法::文本, {键}, 0}; }
constexpr 宠物字段 编号(std::uint16_t 码) { return {码, 0x04, 取法::编号}; }
constexpr 宠物字段 算(std::uint16_t 码, std::uint8_t 类型, 字段算法 算法) { return {码, 类型, 取法::算, {}, 0, 算法}; }
constexpr 宠物字段 外值(std::uint16_t 码, std::uint8_t 类型, std::int32_t 序号) {
  return {码, 类型, 取法::外值, {}, 序号};
}

// Half the experience that fills the pet's level, the fraction dropped (0 outside the
// experience table): what the panels show as the experience a level takes.
std::int64_t 半满经验(const 宠物记录& 宠物);

// 外值 holds the values the 外值 rows name by number (0 for a number past its end).
void 写字段(封包写入类& 写入, const 宠物记录& 宠物, const 宠物字段& 字段, std::span<const std::int64_t> 外值 = {});
// The rows' count (int16), then every row in table order.
void 写字段组(封包写入类& 写入, const 宠物记录& 宠物, std::span<const 宠物字段> 字段组,
              std::span<const std::int64_t> 外值 = {});

// The stone groups of a "妖石" object (stone slot -> stone), one per member in the
// object's order, appended to 写入; gives their number. Each group: the slot as a byte,
// kind 02, four fields: 名字 (00 01, text), 等级 (00 1F, int16), 灵气 (00 76, int32) and
// 属性值 as an int32 under the stone's own 属性ID. Anything but an object, or a member
// that is not one, writes nothing.
std::int32_t 取妖石包(const boost::json::value& 妖石, 封包写入类& 写入);
// The same for the pet's own "妖石".
std::int32_t 写妖石组(封包写入类& 写入, const 宠物记录& 宠物);

// How the store window's and the detail record's pet closes: group 23 (17 02) with the
// given rows, then a group 26 of kind 02 without fields and 27 bytes of padding the
// client skips.
void 写介数组与收尾(封包写入类& 写入, const 宠物记录& 宠物, std::span<const 宠物字段> 介数组);

}  // namespace pets
