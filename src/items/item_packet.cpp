#include "items/item_packet.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "character/document.h"
#include "core/trace.h"
#include "net/packet_writer.h"
#include "net/send.h"

namespace {

namespace json = boost::json;

// The code is the field id but for 366, which the client reads under 00 6E.
constexpr 物品字段码 k字段码[] = {
    {1, 0x0001, 0x04},   {20, 0x0014, 0x02},  {25, 0x0019, 0x03},  {29, 0x001D, 0x01},  {31, 0x001F, 0x02},
    {34, 0x0022, 0x03},  {40, 0x0028, 0x07},  {42, 0x002A, 0x01},  {43, 0x002B, 0x01},  {44, 0x002C, 0x02},
    {55, 0x0037, 0x03},  {62, 0x003E, 0x02},  {63, 0x003F, 0x03},  {74, 0x004A, 0x07},  {80, 0x0050, 0x03},
    {84, 0x0054, 0x03},  {118, 0x0076, 0x03}, {165, 0x00A5, 0x02}, {197, 0x00C5, 0x01}, {198, 0x00C6, 0x03},
    {202, 0x00CA, 0x06}, {203, 0x00CB, 0x02}, {205, 0x00CD, 0x06}, {206, 0x00CE, 0x03}, {207, 0x00CF, 0x03},
    {208, 0x00D0, 0x03}, {209, 0x00D1, 0x04}, {248, 0x00F8, 0x01}, {264, 0x0108, 0x04}, {268, 0x010C, 0x02},
    {269, 0x010D, 0x02}, {270, 0x010E, 0x03}, {271, 0x010F, 0x02}, {276, 0x0114, 0x02}, {283, 0x011B, 0x03},
    {284, 0x011C, 0x03}, {296, 0x0128, 0x02}, {306, 0x0132, 0x04}, {366, 0x006E, 0x02}, {452, 0x01C4, 0x03},
    {459, 0x01CB, 0x01}, {460, 0x01CC, 0x03}, {461, 0x01CD, 0x02}, {487, 0x01E7, 0x01}, {807, 0x0327, 0x02},
    {815, 0x032F, 0x02}, {873, 0x0369, 0x01}, {881, 0x0371, 0x01}, {889, 0x0379, 0x03}, {899, 0x0383, 0x01},
    {901, 0x0385, 0x04}, {902, 0x0386, 0x02}, {928, 0x03A0, 0x01}, {965, 0x03C5, 0x03}, {966, 0x03C6, 0x03},
};
static_assert(std::is_sorted(std::begin(k字段码), std::end(k字段码),
                             [](const 物品字段码& a, const 物品字段码& b) { return a.字段 < b.字段; }));

// The detail record's fields: the bag's but 283 and 284, and five fields the client
// reads little-endian there.
constexpr 物品字段码 k详情字段码[] = {
    {1, 0x0001, 0x04},         {20, 0x0014, 0x02, true},  {25, 0x0019, 0x03},  {29, 0x001D, 0x01},
    {31, 0x001F, 0x02},        {34, 0x0022, 0x03},        {40, 0x0028, 0x07},  {42, 0x002A, 0x01},
    {43, 0x002B, 0x01},        {44, 0x002C, 0x02},        {55, 0x0037, 0x03},  {62, 0x003E, 0x02, true},
    {63, 0x003F, 0x03},        {74, 0x004A, 0x07},        {80, 0x0050, 0x03, true}, {84, 0x0054, 0x03},
    {118, 0x0076, 0x03},       {165, 0x00A5, 0x02},       {197, 0x00C5, 0x01}, {198, 0x00C6, 0x03},
    {202, 0x00CA, 0x06},       {203, 0x00CB, 0x02},       {205, 0x00CD, 0x06}, {206, 0x00CE, 0x03},
    {207, 0x00CF, 0x03},       {208, 0x00D0, 0x03},       {209, 0x00D1, 0x04}, {248, 0x00F8, 0x01},
    {264, 0x0108, 0x04},       {268, 0x010C, 0x02},       {269, 0x010D, 0x02}, {270, 0x010E, 0x03},
    {271, 0x010F, 0x02},       {276, 0x0114, 0x02},       {296, 0x0128, 0x02}, {306, 0x0132, 0x04},
    {366, 0x006E, 0x02},       {452, 0x01C4, 0x03},       {459, 0x01CB, 0x01}, {460, 0x01CC, 0x03, true},
    {461, 0x01CD, 0x02, true}, {487, 0x01E7, 0x01},       {807, 0x0327, 0x02}, {815, 0x032F, 0x02},
    {873, 0x0369, 0x01},       {881, 0x0371, 0x01},       {889, 0x0379, 0x03}, {899, 0x0383, 0x01},
    {901, 0x0385, 0x04},       {902, 0x0386, 0x02},       {928, 0x03A0, 0x01}, {965, 0x03C5, 0x03},
    {966, 0x03C6, 0x03},
};
static_assert(std::is_sorted(std::begin(k详情字段码), std::end(k详情字段码),
                             [](const 物品字段码& a, const 物品字段码& b) { return a.字段 < b.字段; }));

using 字段码表 = std::span<const 物品字段码>;

// The attribute groups and the group number byte of their header (then 02).
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 12> k属性组{{
    {"1", 0x01}, {"2", 0x02}, {"3", 0x03}, {"4", 0x04}, {"8", 0x08}, {"10", 0x0A},
    {"12", 0x0C}, {"13", 0x0D}, {"14", 0x0E}, {"15", 0x0F}, {"27", 0x1B}, {"29", 0x1D},
}};

// Slots are decimal texts; anything else (leading sign, spaces, other characters) is not
// a slot or a field.
std::optional<std::int32_t> 十进制键(std::string_view 键) {
  std::int32_t 值 = 0;
  auto [尾, 错误] = std::from_chars(键.data(), 键.data() + 键.size(), 值);
  if (错误 != std::errc() || 尾 != 键.data() + 键.size()) return std::nullopt;
  return 值;
}

// An attribute key as the client reads it: its leading decimal digits ("13)" is 13); a
// key without them is 0.
std::int32_t 前导数字(std::string_view 键) {
  std::uint32_t 值 = 0;
  std::from_chars(键.data(), 键.data() + 键.size(), 值);
  return static_cast<std::int32_t>(值);
}

const 物品字段码* 查字段码(字段码表 表, std::string_view 键) {
  std::optional<std::int32_t> 字段 = 十进制键(键);
  if (!字段) return nullptr;
  auto it = std::lower_bound(表.begin(), 表.end(), *字段,
                             [](const 物品字段码& 码, std::int32_t 值) { return 码.字段 < 值; });
  return it != 表.end() && it->字段 == *字段 ? &*it : nullptr;
}

std::int32_t 整数(const json::object& 对象, std::string_view 键) {
  auto it = 对象.find(键);
  return it == 对象.end() ? 0 : 配置表::value_integer(it->value());
}

std::string 文本(const json::object& 对象, std::string_view 键) {
  auto it = 对象.find(键);
  return it == 对象.end() ? std::string() : 配置表::value_text(it->value());
}

const json::object& 空对象() {
  static const json::object 空;
  return 空;
}

const json::object& 作对象(const json::value& 值) {
  const json::object* 对象 = 值.if_object();
  return 对象 ? *对象 : 空对象();
}

void 写基础字段(封包写入类& 写入, const 物品字段码& 码, const json::value& 值, const json::object& 基础) {
  写入.写短整数(码.代码, true);
  写入.写字节(码.类型);
  // The level the client shows and checks is the item level plus its level bonus.
  if (码.字段 == 205) {
    写入.写字节(static_cast<std::int32_t>(配置表::value_integer64(值) + 整数(基础, "881")));
    return;
  }
  // The identity number is an integer in the document and text on the wire; a number
  // wrapped below zero keeps its sign.
  if (码.字段 == 306) {
    写入.写文本(std::to_string(配置表::value_integer(值)));
    return;
  }
  switch (码.类型) {
    case 0x01:
    case 0x06:
      写入.写字节(配置表::value_integer(值));
      break;
    case 0x02:
    case 0x07:
      写入.写短整数(配置表::value_integer(值), !码.小端);
      break;
    case 0x03:
      写入.写整数(配置表::value_integer(值), !码.小端);
      break;
    default:
      写入.写文本(配置表::value_text(值));
      break;
  }
}

// Only the fields the client can read are counted and written: a count that took in the
// others would make the client read the next group as fields.
void 写基础组(封包写入类& 写入, const json::object& 基础, 字段码表 表) {
  写入.写十六进制("0001");
  std::int32_t 数量 = 0;
  for (const auto& 成员 : 基础) {
    if (查字段码(表, 成员.key())) ++数量;
  }
  写入.写短整数(数量, true);
  for (const auto& 成员 : 基础) {
    if (const 物品字段码* 码 = 查字段码(表, 成员.key())) 写基础字段(写入, *码, 成员.value(), 基础);
  }
}

void 写属性组(封包写入类& 写入, std::uint8_t 组号, const json::object& 属性) {
  写入.写字节(组号);
  写入.写字节(0x02);
  写入.写短整数(static_cast<std::int32_t>(属性.size()), true);
  for (const auto& 成员 : 属性) {
    写入.写短整数(前导数字(成员.key()), true);
    写入.写字节(0x03);
    写入.写整数(配置表::value_integer(成员.value()), true);
  }
}

// Soul-weapon entries: their count has one byte only.
void 写魂器组(封包写入类& 写入, const json::object& 魂器) {
  写入.写十六进制("0104");
  写入.写字节(static_cast<std::int32_t>(魂器.size()));
  for (const auto& 成员 : 魂器) {
    const json::object& 条目 = 作对象(成员.value());
    写入.写字节(整数(条目, "chaos_value"));
    写入.写字节(整数(条目, "yang_percent"));
    写入.写文本(文本(条目, "yang_prop"));
    写入.写短整数(整数(条目, "yang_prop_value"), true);
    写入.写文本(文本(条目, "ying_prop"));
    写入.写短整数(整数(条目, "ying_prop_value"), true);
  }
}

const std::uint8_t* 属性组号(std::string_view 键) {
  for (const auto& [名, 组号] : k属性组) {
    if (名 == 键) return &组号;
  }
  return nullptr;
}

bool 是已知组(std::string_view 键) { return 键 == "0" || 键 == "99" || 属性组号(键); }

void 写组(封包写入类& 写入, std::string_view 键, const json::value& 值, 字段码表 表) {
  const json::object& 组 = 作对象(值);
  if (键 == "0") {
    写基础组(写入, 组, 表);
  } else if (键 == "99") {
    写魂器组(写入, 组);
  } else if (const std::uint8_t* 组号 = 属性组号(键)) {
    写属性组(写入, *组号, 组);
  }
}

void 写物品体值(封包写入类& 写入, const json::value& 物品, 字段码表 表 = k字段码) {
  const json::object& 组们 = 作对象(物品);
  if (!组们.contains("0")) {
    写入.写短整数(0, true);
    return;
  }
  // Groups the client cannot read are left out, of the count as of the bytes.
  std::array<const json::key_value_pair*, 32> 常见;
  std::vector<const json::key_value_pair*> 很多;
  std::span<const json::key_value_pair*> 顺序;
  if (组们.size() <= 常见.size()) {
    顺序 = std::span(常见.data(), 组们.size());
  } else {
    很多.resize(组们.size());
    顺序 = 很多;
  }
  std::size_t 第 = 0;
  for (const auto& 成员 : 组们) {
    if (是已知组(成员.key())) 顺序[第++] = &成员;
  }
  顺序 = 顺序.first(第);
  写入.写短整数(static_cast<std::int32_t>(第), true);
  std::sort(顺序.begin(), 顺序.end(), [](const json::key_value_pair* a, const json::key_value_pair* b) {
    return a->key() < b->key();
  });
  for (const json::key_value_pair* 成员 : 顺序) 写组(写入, 成员->key(), 成员->value(), 表);
}

void 写道具条目(封包写入类& 条目, std::int32_t 格, const json::value& 物品, bool 列表, std::int32_t 首字节,
             std::int32_t 次字节, bool 裸) {
  if (裸) {
    // No header.
  } else if (列表) {
    条目.写字节(1);
    条目.写短整数(格, true);
  } else if (格 != 0) {
    条目.写字节(格);
  } else {
    条目.写字节(首字节);
    if (次字节 != 0) 条目.写字节(次字节);
  }
  写物品体值(条目, 物品);
}

}  // namespace

std::span<const 物品字段码> 物品字段码表() { return k字段码; }

const 物品字段码* 查物品字段码(std::string_view 键) { return 查字段码(k字段码, 键); }

void 写物品体(封包写入类& 写入, const 物品文档& 物品) { 写物品体值(写入, 物品.root()); }

void 快速_道具包A(发送缓冲& 缓冲, const 物品文档& 物品) {
  封包写入类 写入;
  写物品体值(写入, 物品.root(), k详情字段码);
  缓冲.追加(写入.取字节集());
}

std::vector<std::uint8_t> 组合_查看道具(std::int32_t 角色ID, std::int32_t 唯一ID) {
  TRACE_ROUTINE("组合_查看道具");
  // The bag of a character that is not cached is not looked up in the database.
  if (!文档缓存().exists(std::to_string(角色ID) + "背包")) return {};
  背包类 背包;
  if (!背包.打开背包(角色ID)) return {};
  发送缓冲 缓冲;
  快速_道具包A(缓冲, 背包.ID取物品(唯一ID));
  const auto 字节 = 缓冲.取内容();
  return {字节.begin(), 字节.end()};
}

void 快速_道具包_单(发送缓冲& 缓冲, std::int32_t 格, const 物品文档& 物品) {
  封包写入类 写入;
  写入.写十六进制("FFF5");
  写入.写短整数(1, true);
  if (格 != 0) 写入.写字节(格);
  写物品体值(写入, 物品.root());
  写入.追加封包到(缓冲);
}

void 快速_置空背包_单(发送缓冲& 缓冲, std::int32_t 格) {
  封包写入类 写入;
  写入.写十六进制("FFF5");
  写入.写短整数(1, true);
  写入.写字节(格);
  写入.写短整数(0, true);
  写入.追加封包到(缓冲);
}

void 快速_组合背包(发送缓冲& 缓冲, std::int32_t 数量, std::span<const std::uint8_t> 条目) {
  封包写入类 写入;
  写入.写十六进制("FFF5");
  写入.写短整数(数量, true);
  写入.写字节集(条目);
  写入.追加封包到(缓冲);
}

void 快速_道具包(封包写入类& 条目, std::int32_t 格, const 物品文档& 物品, bool 列表, std::int32_t 首字节,
              std::int32_t 次字节, bool 裸) {
  写道具条目(条目, 格, 物品.root(), 列表, 首字节, 次字节, 裸);
}

std::int32_t 写仓库条目(封包写入类& 条目, const 背包文档& 背包, std::int32_t 下限, std::int32_t 上限) {
  std::int32_t 数量 = 0;
  for (const auto& 成员 : 作对象(背包.root())) {
    std::optional<std::int32_t> 格 = 十进制键(成员.key());
    if (!格 || *格 <= 下限 || *格 > 上限) continue;
    // A slot whose item lost its name is a leftover the client cannot draw.
    const json::object& 组们 = 作对象(成员.value());
    auto 基础 = 组们.find("0");
    if (基础 == 组们.end() || 文本(作对象(基础->value()), "1").empty()) continue;
    写道具条目(条目, *格, 成员.value(), true, 0, 0, false);
    ++数量;
  }
  return 数量;
}

void 快速_物品特效(发送缓冲& 缓冲, std::string_view 名字, std::string_view 特效码, std::int32_t 格) {
  封包写入类 写入;
  写入.写十六进制("A0040001");
  写入.写文本(名字);
  写入.写文本(特效码);
  写入.写短整数(格, true);
  写入.追加封包到(缓冲);
}

void 初始化背包(net::ConnectionId 连接, std::int32_t 角色ID) {
  TRACE_ROUTINE("初始化背包");
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  封包写入类 条目;
  std::int32_t 数量 = 0;
  for (const auto& 成员 : 作对象(背包.背包内容().root())) {
    // Slot keys only: a stray key would make a header the client reads as a slot.
    std::optional<std::int32_t> 格 = 十进制键(成员.key());
    if (!格 || *格 < 1 || *格 > 166) continue;
    写道具条目(条目, *格, 成员.value(), false, 0, 0, false);
    ++数量;
  }
  发送缓冲 缓冲;
  快速_组合背包(缓冲, 数量, 条目.取字节集());
  服务_Send_快速(连接, 缓冲);
}
