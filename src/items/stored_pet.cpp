#include "items/stored_pet.h"

#include <array>
#include <string>
#include <string_view>

#include "character/growth.h"
#include "core/trace.h"
#include "items/store_list.h"
#include "net/packet_writer.h"

namespace {

enum class 取法 : std::uint8_t {
  和,      // the keys' sum plus 常数; with no key, the fixed value 常数
  积,      // the keys' product times 常数
  文本,    // the text under 键[0]; with no key, the empty text
  编号,    // "ID" as decimal text
  半满经验,  // half the full experience of "等级", the fraction dropped
};

struct 宠物字段 {
  std::uint16_t 码;
  std::uint8_t 类型;  // 01/06 byte, 02/07 int16, 03 int32, 04 text
  取法 法;
  std::array<std::string_view, 6> 键{};
  std::int32_t 常数 = 0;
};

constexpr 宠物字段 值(std::uint16_t 码, std::uint8_t 类型, std::string_view 键) {
  return {码, 类型, 取法::和, {键}, 0};
}
constexpr 宠物字段 固定(std::uint16_t 码, std::uint8_t 类型, std::int32_t 常数) {
  return {码, 类型, 取法::和, {}, 常数};
}
constexpr 宠物字段 和(std::uint16_t 码, std::array<std::string_view, 6> 键, std::int32_t 常数 = 0) {
  return {码, 0x02, 取法::和, 键, 常数};
}
constexpr 宠物字段 积(std::uint16_t 码, std::uint8_t 类型, std::array<std::string_view, 6> 键, std::int32_t 常数) {
  return {码, 类型, 取法::积, 键, 常数};
}
constexpr 宠物字段 文本(std::uint16_t 码, std::string_view 键 = {}) { return {码, 0x04, 取法::文本, {键}, 0}; }

// Group 0, in the order the client reads it.
constexpr 宠物字段 k基础组[] = {
    文本(0x0001, "名字"),
    值(0x0006, 0x03, "气血"),
    值(0x0007, 0x03, "最大气血"),
    值(0x000B, 0x03, "法力"),
    值(0x000C, 0x03, "最大法力"),
    值(0x001F, 0x02, "等级"),
    值(0x006D, 0x01, "类型"),
    值(0x0010, 0x02, "剩余属性"),
    值(0x002C, 0x02, "门派"),
    固定(0x0011, 0x02, 0),
    值(0x0028, 0x07, "头像"),
    固定(0x0029, 0x07, 32768),
    // The attributes shown are the stored points plus the level.
    和(0x0002, {"力量", "等级"}),
    和(0x0009, {"灵力", "等级"}),
    和(0x0005, {"体质", "等级"}),
    和(0x000D, {"敏捷", "等级"}),
    值(0x0003, 0x03, "物伤"),
    值(0x000A, 0x03, "法伤"),
    值(0x000E, 0x02, "速度"),
    值(0x0008, 0x03, "防御"),
    值(0x003F, 0x03, "亲密"),
    值(0x0019, 0x03, "经验"),
    值(0x0041, 0x02, "剩余抗性"),
    值(0x0032, 0x02, "抗金"),
    值(0x0033, 0x02, "抗木"),
    值(0x0034, 0x02, "抗水"),
    值(0x0035, 0x02, "抗火"),
    值(0x0036, 0x02, "抗土"),
    值(0x0038, 0x02, "抗中毒"),
    值(0x0039, 0x02, "抗冰冻"),
    值(0x003A, 0x02, "抗昏睡"),
    值(0x003B, 0x02, "抗遗忘"),
    值(0x003C, 0x02, "抗混乱"),
    值(0x003D, 0x03, "寿命"),
    固定(0x0040, 0x03, 1),
    值(0x003E, 0x03, "武学"),
    固定(0x01D2, 0x03, 0),
    固定(0x01D3, 0x03, 0),
    值(0x0042, 0x03, "忠诚"),
    {0x0037, 0x03, 取法::半满经验},
    值(0x0056, 0x07, "头像"),
    // Each growth shown is the sum of its layers.
    和(0x0068, {"气血成长", "点化气血", "羽化气血", "幻化气血", "飞升气血"}),
    和(0x0069, {"法力成长", "点化法力", "羽化法力", "幻化法力", "飞升法力"}),
    和(0x006A, {"速度成长", "点化速度", "羽化速度", "幻化速度", "飞升速度"}),
    和(0x006B, {"物攻成长", "点化物攻", "羽化物攻", "幻化物攻", "强化物攻", "飞升物攻"}),
    和(0x006C, {"法攻成长", "点化法攻", "羽化法攻", "幻化法攻", "强化法攻", "飞升法攻"}),
    固定(0x006E, 0x02, 0),
    固定(0x0105, 0x02, 0),
    固定(0x010F, 0x02, 0),
    固定(0x0106, 0x02, 0),
    固定(0x0079, 0x03, 0),
    固定(0x007A, 0x03, 0),
    值(0x0109, 0x03, "强化物攻次数"),
    值(0x010A, 0x03, "强化法攻次数"),
    值(0x0126, 0x01, "是否坐骑"),
    值(0x02CF, 0x03, "强化物攻进度"),
    值(0x02D0, 0x03, "强化法攻进度"),
    值(0x0320, 0x03, "强化物攻"),
    值(0x0321, 0x03, "强化法攻"),
    值(0x0322, 0x02, "洗气血"),
    值(0x0323, 0x02, "洗法力"),
    值(0x0324, 0x02, "洗速度"),
    值(0x0325, 0x02, "洗物攻"),
    值(0x0326, 0x02, "洗法攻"),
    固定(0x02D1, 0x02, 0),
    固定(0x02D2, 0x02, 0),
    固定(0x02D5, 0x02, 0),
    固定(0x02D3, 0x02, 0),
    固定(0x02D4, 0x02, 0),
    固定(0x02D6, 0x02, 0),
    固定(0x0137, 0x01, 0),
    值(0x010E, 0x03, "限制"),
    值(0x00CD, 0x06, "携带等级"),
    值(0x0366, 0x01, "点化进度"),
    值(0x0367, 0x03, "当前点化"),
    值(0x0368, 0x03, "最大点化"),
    值(0x03A3, 0x01, "羽化进度"),
    值(0x03A4, 0x03, "当前羽化"),
    值(0x03A5, 0x03, "最大羽化"),
    值(0x03A7, 0x01, "羽化阶段"),
    文本(0x036F),
    // The base growths against the 40 the client takes as zero.
    和(0x00E8, {"气血成长"}, -40),
    和(0x00E9, {"法力成长"}, -40),
    和(0x00EB, {"速度成长"}, -40),
    和(0x00EC, {"物攻成长"}, -40),
    和(0x00ED, {"法攻成长"}, -40),
    固定(0x013B, 0x02, 0),
    固定(0x013C, 0x02, 0),
    固定(0x013D, 0x02, 0),
    固定(0x013E, 0x02, 0),
    固定(0x013F, 0x02, 0),
    值(0x0140, 0x02, "幻化气血次数"),
    值(0x0141, 0x02, "幻化法力次数"),
    值(0x0142, 0x02, "幻化速度次数"),
    值(0x0143, 0x02, "幻化物攻次数"),
    // The stored keys of the magic-attack transformation are spelt 法功.
    值(0x0144, 0x02, "幻化法功次数"),
    值(0x0145, 0x02, "幻化气血进度"),
    值(0x0146, 0x02, "幻化法力进度"),
    值(0x0147, 0x02, "幻化速度进度"),
    值(0x0148, 0x02, "幻化物攻进度"),
    值(0x0149, 0x02, "幻化法功进度"),
    值(0x0373, 0x03, "风灵丸"),
    积(0x0374, 0x03, {"介数"}, 5),
    值(0x0375, 0x01, "介数"),
    固定(0x0378, 0x03, 0),
    值(0x0376, 0x01, "坐骑隐藏"),
    固定(0x0377, 0x03, 0),
    固定(0x037A, 0x02, 0),
    固定(0x037B, 0x02, 0),
    固定(0x037C, 0x01, 0),
    固定(0x0BC8, 0x03, 0),
    固定(0x0BC9, 0x03, 0),
    固定(0x0BCA, 0x03, 0),
    固定(0x0BCB, 0x03, 0),
    固定(0x0BCC, 0x03, 0),
    固定(0x0BCD, 0x03, 0),
    值(0x015B, 0x01, "飞升"),
    固定(0x0398, 0x03, 0),
    固定(0x0399, 0x03, 0),
    固定(0x039A, 0x03, 0),
    固定(0x039B, 0x03, 0),
    固定(0x03B8, 0x03, 0),
    固定(0x03B9, 0x03, 0),
    固定(0x03BA, 0x03, 0),
    固定(0x03C1, 0x01, 1),
    固定(0x03C2, 0x01, 2),
    固定(0x03C4, 0x01, 3),
    固定(0x03C3, 0x01, 4),
    文本(0x03CF),
    {0x0132, 0x04, 取法::编号},
    文本(0x010B, "原名"),
    文本(0x00B0, "主人名字"),
};
static_assert(std::size(k基础组) == 132);

// Group 23: the rank (介数) bonuses.
constexpr 宠物字段 k介数组[] = {
    积(0x000A, 0x03, {"介数", "等级"}, 3),
    积(0x0003, 0x03, {"介数", "等级"}, 4),
    固定(0x039D, 0x03, 0),
    固定(0x039E, 0x03, 0),
    积(0x0008, 0x03, {"介数", "等级"}, 3),
    固定(0x01C0, 0x01, 0),
    积(0x00DC, 0x02, {"介数"}, 2),
};

// Unsigned arithmetic, so a sum or product past 32 bits keeps its low-order bytes
// without overflowing.
std::uint64_t 数值(const 宠物记录& 记录, const 宠物字段& 字段) {
  if (字段.法 == 取法::半满经验) return static_cast<std::uint64_t>(取满经验(记录.integer("等级")) / 2);
  const bool 积 = 字段.法 == 取法::积;
  std::uint64_t 结果 = 积 ? static_cast<std::uint64_t>(static_cast<std::int64_t>(字段.常数)) : 0;
  for (std::string_view 键 : 字段.键) {
    if (键.empty()) break;
    const auto 项 = static_cast<std::uint64_t>(static_cast<std::int64_t>(记录.integer(键)));
    结果 = 积 ? 结果 * 项 : 结果 + 项;
  }
  if (!积) 结果 += static_cast<std::uint64_t>(static_cast<std::int64_t>(字段.常数));
  return 结果;
}

void 写字段(封包写入类& 写入, const 宠物记录& 记录, const 宠物字段& 字段) {
  写入.写短整数(字段.码, true);
  写入.写字节(字段.类型);
  if (字段.法 == 取法::文本) {
    写入.写文本(字段.键[0].empty() ? std::string() : 记录.text(字段.键[0]));
    return;
  }
  if (字段.法 == 取法::编号) {
    写入.写文本(std::to_string(记录.integer("ID")));
    return;
  }
  const auto 低位 = static_cast<std::int32_t>(static_cast<std::uint32_t>(数值(记录, 字段)));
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

}  // namespace

void 快速_仓库宠物(发送缓冲& 缓冲, const 宠物记录& 记录) {
  TRACE_ROUTINE("快速_仓库宠物");
  // TODO(social): 取妖石包 (记录 "妖石", 妖石组) writes one group per stone and gives
  // their number; until it exists no stone is shown.
  封包写入类 妖石组;
  const std::int32_t 妖石数 = 0;

  封包写入类 写入;
  写仓库列表头(写入, "pet_store", 1);
  写入.写字节(1);
  写入.写短整数(记录.integer("位置"), true);
  写入.写短整数(妖石数 + 3, true);

  写入.写十六进制("0001");
  写入.写短整数(static_cast<std::int32_t>(std::size(k基础组)), true);
  for (const 宠物字段& 字段 : k基础组) 写字段(写入, 记录, 字段);

  写入.写字节集(妖石组.取字节集());

  写入.写十六进制("1702");
  写入.写短整数(static_cast<std::int32_t>(std::size(k介数组)), true);
  for (const 宠物字段& 字段 : k介数组) 写字段(写入, 记录, 字段);

  // A group 26 of kind 02 without fields, then padding the client skips.
  写入.写十六进制("1A02");
  写入.写空白(27);
  写入.追加封包到(缓冲);
}
