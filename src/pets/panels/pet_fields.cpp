/*
 * Turns field tables into bytes: each row yields its id, its type and a value drawn from the pet
 * record, from a function or from the caller's extra values. Tables go out behind their row count,
 * while stone groups are built directly from the pet's JSON. The stone writer returns how many
 * groups it wrote, since the packet's group count stands ahead of them and the caller has to know
 * it.
 */
#include "pets/panels/pet_fields.h"

#include <string>

#include "character/growth.h"
#include "core/text_helpers.h"

namespace pets {

namespace {

// Unsigned arithmetic, so a sum or product past 32 bits keeps its low-order bytes
// without overflowing.
std::uint64_t 数值(const 宠物记录& 宠物, const 宠物字段& 字段, std::span<const std::int64_t> 外值) {
  if (字段.法 == 取法::算) return static_cast<std::uint64_t>(字段.算法(宠物));
  if (字段.法 == 取法::外值) {
    // For these rows 常数 is an index, not an amount. The cast makes a negative one huge, so the
    // size test turns it away too.
    const auto 序号 = static_cast<std::size_t>(字段.常数);
    return 序号 < 外值.size() ? static_cast<std::uint64_t>(外值[序号]) : 0;
  }
  const bool 积 = 字段.法 == 取法::积;
  // A product has to start from its factor, since starting from 0 would keep it at 0; a sum adds
  // 常数 at the end, so 气血成长 52 with −40 gives 12.
  std::uint64_t 结果 = 积 ? static_cast<std::uint64_t>(static_cast<std::int64_t>(字段.常数)) : 0;
  for (std::string_view 键 : 字段.键) {
    // The first empty key ends the list, so a row's keys must be filled from the front without
    // gaps.
    if (键.empty()) break;
    const auto 项 = static_cast<std::uint64_t>(static_cast<std::int64_t>(宠物.integer(键)));
    结果 = 积 ? 结果 * 项 : 结果 + 项;
  }
  if (!积) 结果 += static_cast<std::uint64_t>(static_cast<std::int64_t>(字段.常数));
  return 结果;
}

}  // namespace

std::int64_t 半满经验(const 宠物记录& 宠物) { return 取满经验(宠物.integer("等级")) / 2; }

void 写字段(封包写入类& 写入, const 宠物记录& 宠物, const 宠物字段& 字段, std::span<const std::int64_t> 外值) {
  写入.写短整数(字段.码, true);
  写入.写字节(字段.类型);
  // Text and ID rows return before 数值 is reached, which would treat them as sums.
  if (字段.法 == 取法::文本) {
    写入.写文本(字段.键[0].empty() ? std::string() : 宠物.text(字段.键[0]));
    return;
  }
  if (字段.法 == 取法::编号) {
    写入.写文本(std::to_string(宠物.integer("ID")));
    return;
  }
  const auto 低位 = static_cast<std::int32_t>(static_cast<std::uint32_t>(数值(宠物, 字段, 外值)));
  switch (字段.类型) {
    case 0x01:
    case 0x06:
      写入.写字节(低位);
      break;
    case 0x02:
    case 0x07:
      写入.写短整数(低位, true);
      break;
    default:
      写入.写整数(低位, true);
      break;
  }
}

void 写字段组(封包写入类& 写入, const 宠物记录& 宠物, std::span<const 宠物字段> 字段组,
              std::span<const std::int64_t> 外值) {
  写入.写短整数(static_cast<std::int32_t>(字段组.size()), true);
  for (const 宠物字段& 字段 : 字段组) 写字段(写入, 宠物, 字段, 外值);
}

std::int32_t 取妖石包(const boost::json::value& 妖石, 封包写入类& 写入) {
  const boost::json::object* 石们 = 妖石.if_object();
  if (!石们) return 0;
  std::int32_t 数量 = 0;
  for (const auto& 成员 : *石们) {
    // A stone that is not an object has nothing to show: it gets no group and is not
    // counted, so the group count stays true to the groups sent.
    const boost::json::object* 石 = 成员.value().if_object();
    if (!石) continue;
    auto 整数 = [石](std::string_view 键) {
      auto 项 = 石->find(键);
      return 项 == 石->end() ? 0 : 配置表::value_integer(项->value());
    };
    auto 名字 = 石->find("名字");
    写入.写字节(core::text_to_int32(成员.key()));
    写入.写字节(0x02);
    // Must match the four fields written below, the last being the attribute under its own id.
    写入.写短整数(4, true);
    写入.写十六进制("0001 04");
    写入.写文本(名字 == 石->end() ? std::string() : 配置表::value_text(名字->value()));
    写入.写十六进制("001F 02");
    写入.写短整数(整数("等级"), true);
    写入.写十六进制("0076 03");
    写入.写整数(整数("灵气"), true);
    // The stone's attribute travels under its own attribute id.
    写入.写短整数(整数("属性ID"), true);
    写入.写字节(0x03);
    写入.写整数(整数("属性值"), true);
    ++数量;
  }
  return 数量;
}

std::int32_t 写妖石组(封包写入类& 写入, const 宠物记录& 宠物) {
  const boost::json::value* 妖石 = 宠物.find("妖石");
  return 妖石 ? 取妖石包(*妖石, 写入) : 0;
}

void 写介数组与收尾(封包写入类& 写入, const 宠物记录& 宠物, std::span<const 宠物字段> 介数组) {
  写入.写十六进制("1702");
  写字段组(写入, 宠物, 介数组);
  写入.写十六进制("1A02");
  写入.写空白(27);
}

}  // namespace pets
