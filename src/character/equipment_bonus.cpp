/*
 * Rebuilds a character's equipment bonuses from the items it wears. 计算装备增益 walks the worn slots
 * and hands each item's attribute groups to 属性组加成 and its soul group to 魂器加成, which add into one
 * 累加器. Points are then turned into combat values, the totals overwrite their keys in the document,
 * and 计算角色 runs on the result. The old bonuses must stay in the document until that write, because
 * 百分比加成 reads them. Soul properties are stored by name, so their ids come from an encrypted file
 * that 魂器密文 decrypts.
 */
#include "character/equipment_bonus.h"

#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string_view>

#include "character/computation.h"
#include "character/formula.h"
#include "core/config.h"
#include "core/text.h"
#include "core/trace.h"

namespace {

// The output keys, in the order they are written into the document.
enum 键 : std::uint8_t {
  // The position of each entry is also its index in kKeyNames, so a new key goes into both lists
  // at the same place, before 键数.
  附加气血, 附加法力, 附加速度, 附加防御, 附加物伤, 附加法伤,
  附加体质, 附加灵力, 附加敏捷, 附加力量,
  附加金, 附加木, 附加水, 附加火, 附加土,
  抗金, 抗木, 抗水, 抗火, 抗土,
  抗遗忘, 抗中毒, 抗冰冻, 抗昏睡, 抗混乱,
  忽视金, 忽视木, 忽视水, 忽视火, 忽视土, 忽视遗忘, 忽视中毒, 忽视冰冻, 忽视昏睡, 忽视混乱,
  物理必杀率, 物理连击率, 物理连击次, 法术必杀率,
  强力遗忘, 强力中毒, 强力冰冻, 强力昏睡, 强力混乱,
  强金法伤, 强木法伤, 强水法伤, 强火法伤, 强土法伤, 强物理,
  反震率, 反震度, 破防度, 破防率, 所有技能, 躲避率,
  键数,
};

// The compiler rejects too many names but not too few: a forgotten one shifts those after it and
// leaves a null pointer at the end.
constexpr std::array<const char*, 键数> kKeyNames = {
    "附加气血", "附加法力", "附加速度", "附加防御", "附加物伤", "附加法伤",
    "附加体质", "附加灵力", "附加敏捷", "附加力量",
    "附加金", "附加木", "附加水", "附加火", "附加土",
    "抗金", "抗木", "抗水", "抗火", "抗土",
    "抗遗忘", "抗中毒", "抗冰冻", "抗昏睡", "抗混乱",
    "忽视金", "忽视木", "忽视水", "忽视火", "忽视土", "忽视遗忘", "忽视中毒", "忽视冰冻", "忽视昏睡", "忽视混乱",
    "物理必杀率", "物理连击率", "物理连击次", "法术必杀率",
    "强力遗忘", "强力中毒", "强力冰冻", "强力昏睡", "强力混乱",
    "强金法伤", "强木法伤", "强水法伤", "强火法伤", "强土法伤", "强物理",
    "反震率", "反震度", "破防度", "破防率", "所有技能", "躲避率",
};

// Only the first 数量 entries of 目标 count. The rest are zero, which is the value of 附加气血, so a loop
// past 数量 would add to that key.
struct 属性去向 {
  std::int32_t 编号;
  bool 魂器可用;  // also accepted as a soul-weapon property
  std::uint8_t 数量;
  std::array<键, 5> 目标;
};

constexpr std::int32_t kDamageId = 3;        // also 法伤 in the white group "1"
constexpr std::int32_t kPercentageId = 202;  // value is an element id, see 百分比加成

// Ids 56-59 feed the status keys in ascending id order, not the keys their names suggest,
// while the strong statuses 144-148 feed the key of their own name. Every stored character
// was computed with this pairing; keep it.
constexpr 属性去向 kAttributes[] = {
    {2, true, 1, {附加力量}},
    {3, true, 1, {附加物伤}},
    {5, true, 1, {附加体质}},
    {7, true, 1, {附加气血}},
    {8, true, 1, {附加防御}},
    {9, true, 1, {附加灵力}},
    {10, true, 1, {附加法伤}},
    {12, true, 1, {附加法力}},
    {13, true, 1, {附加敏捷}},
    {14, true, 1, {附加速度}},
    {45, true, 1, {附加金}},
    {46, true, 1, {附加木}},
    {47, true, 1, {附加水}},
    {48, true, 1, {附加火}},
    {49, true, 1, {附加土}},
    {50, true, 1, {抗金}},
    {51, true, 1, {抗木}},
    {52, true, 1, {抗水}},
    {53, true, 1, {抗火}},
    {54, true, 1, {抗土}},
    {56, true, 1, {抗遗忘}},
    {57, true, 1, {抗中毒}},
    {58, true, 1, {抗冰冻}},
    {59, true, 1, {抗昏睡}},
    {60, true, 1, {抗混乱}},
    {67, true, 1, {物理连击次}},
    {78, true, 1, {物理连击率}},
    {79, true, 1, {物理必杀率}},
    {80, false, 1, {反震度}},
    {85, false, 1, {反震率}},
    {110, true, 1, {破防度}},
    {117, true, 1, {破防率}},
    {126, true, 1, {忽视金}},
    {127, true, 1, {忽视木}},
    {128, true, 1, {忽视水}},
    {129, true, 1, {忽视火}},
    {130, true, 1, {忽视土}},
    {144, false, 1, {强力中毒}},
    {145, false, 1, {强力昏睡}},
    {146, false, 1, {强力遗忘}},
    {147, false, 1, {强力混乱}},
    {148, false, 1, {强力冰冻}},
    {149, false, 1, {强金法伤}},
    {150, false, 1, {强木法伤}},
    {151, false, 1, {强水法伤}},
    {152, false, 1, {强火法伤}},
    {153, false, 1, {强土法伤}},
    {154, true, 1, {躲避率}},
    {168, true, 5, {忽视金, 忽视木, 忽视水, 忽视火, 忽视土}},
    {169, true, 5, {忽视遗忘, 忽视中毒, 忽视冰冻, 忽视昏睡, 忽视混乱}},
    {220, true, 4, {附加体质, 附加灵力, 附加敏捷, 附加力量}},
    {221, true, 5, {附加金, 附加木, 附加水, 附加火, 附加土}},
    {222, true, 5, {抗金, 抗木, 抗水, 抗火, 抗土}},
    {223, true, 5, {抗遗忘, 抗中毒, 抗冰冻, 抗昏睡, 抗混乱}},
    {224, true, 1, {所有技能}},
    {225, true, 1, {法术必杀率}},
    {405, false, 1, {强物理}},
    {808, true, 2, {附加法伤, 附加物伤}},
};

// Null for an id that is not in the table; callers skip such an attribute.
const 属性去向* 查属性(std::int32_t 编号) {
  for (const auto& 条目 : kAttributes) {
    if (条目.编号 == 编号) return &条目;
  }
  return nullptr;
}

// Groups that hold attribute sets; "0" (the base fields) and all others are not bonuses.
constexpr std::string_view kAttributeGroups[] = {"1", "2", "3", "4", "10", "8", "29", "12", "27"};
constexpr std::string_view kSoulGroup = "99";

constexpr std::string_view kDefaultSoulKey = "soul-weapon-id-table-key";

// Totals are whole numbers after every addition, so fractions do not build up across items.
class 累加器 {
 public:
  void 加(键 k, double 数) { 值_[k] = 截断取值(值_[k] + 数); }
  void 加到(const 属性去向& 去向, double 数) {
    for (std::uint8_t i = 0; i < 去向.数量; ++i) 加(去向.目标[i], 数);
  }
  void 置(键 k, double 数) { 值_[k] = 截断取值(数); }
  double 取(键 k) const { return 值_[k]; }

 private:
  std::array<std::int32_t, 键数> 值_{};
};

// Reads leading digits only. A name without them, or a number too large for 32 bits, leaves 0,
// which no table entry has.
std::int32_t 名字到编号(std::string_view 名字) {
  std::int32_t 编号 = 0;
  std::from_chars(名字.data(), 名字.data() + 名字.size(), 编号);
  return 编号;
}

const boost::json::value* 成员(const boost::json::value& 值, std::string_view 名字) {
  const auto* 对象 = 值.if_object();
  return 对象 ? 对象->if_contains(名字) : nullptr;
}

std::int32_t 成员整数(const boost::json::value& 值, std::string_view 名字) {
  const auto* v = 成员(值, 名字);
  return v ? core::JsonTable::value_integer(*v) : 0;
}

// Attribute 202 names an element; it adds a share of the character's current value (as
// the previous computation left it) to that value's bonus.
void 百分比加成(累加器& 和, std::int32_t 元素, const 角色文档& 文档) {
  // Works on the document, not on the running totals, so the order of the items does not change
  // the share. 气血 1000 with 附加气血 200 at 0.025 gives 30.
  const auto 份额 = [&](const char* 基础, const char* 附加, double 比例) {
    return (static_cast<double>(文档.integer(基础)) + 文档.integer(附加)) * 比例;
  };
  switch (元素) {
    case 45: 和.加(附加法伤, 份额("法伤", "附加法伤", 0.015)); break;
    case 46:
      和.加(附加气血, 份额("气血", "附加气血", 0.025));
      和.加(附加法力, 份额("法力", "附加法力", 0.025));
      break;
    case 47: 和.加(附加防御, 份额("防御", "附加防御", 0.03)); break;
    case 48: 和.加(附加速度, 份额("速度", "附加速度", 0.015)); break;
    case 49: 和.加(附加物伤, 份额("物伤", "附加物伤", 0.015)); break;
    default: break;
  }
}

void 属性组加成(累加器& 和, std::string_view 组名, const boost::json::object& 组, const 角色文档& 文档) {
  for (const auto& 成员项 : 组) {
    const std::int32_t 编号 = 名字到编号(成员项.key());
    const std::int32_t 数 = core::JsonTable::value_integer(成员项.value());
    if (编号 == kPercentageId) {
      百分比加成(和, 数, 文档);
      continue;
    }
    const 属性去向* 去向 = 查属性(编号);
    if (!去向) continue;
    和.加到(*去向, 数);
    // The table has already added the amount to 附加物伤. In group "1" an id 3 of 40 therefore gives
    // 40 to both damages, in another group to 附加物伤 alone.
    if (编号 == kDamageId && 组名 == "1") 和.加(附加法伤, 数);
  }
}

// Yang properties first, then yin, entry by entry ("1", "2", ... up to the group's size).
void 魂器加成(累加器& 和, const boost::json::value& 组, const core::JsonTable& id表) {
  const std::size_t 条数 = 组.is_object() ? 组.get_object().size() : 0;
  for (const auto& [属性名, 数值名] : {std::pair{"yang_prop", "yang_prop_value"}, std::pair{"ying_prop", "ying_prop_value"}}) {
    for (std::size_t k = 1; k <= 条数; ++k) {
      const auto* 条目 = 成员(组, std::to_string(k));
      if (!条目) continue;
      const auto* 属性 = 成员(*条目, 属性名);
      if (!属性) continue;
      // The item stores the property's name, and the id table turns it into a number. An unknown
      // name, or an empty table, gives 0 and the entry is skipped below.
      const std::int32_t 编号 = 成员整数(id表.root(), core::JsonTable::value_text(*属性));
      const 属性去向* 去向 = 查属性(编号);
      // Some ids count in attribute groups but not here, for instance 80 (反震度).
      if (!去向 || !去向->魂器可用) continue;
      和.加到(*去向, 成员整数(*条目, 数值名));
    }
  }
}

}  // namespace

bool 是穿戴格子(std::int32_t 格子) { return (格子 >= 1 && 格子 <= 10) || (格子 >= 21 && 格子 <= 25); }

void 计算装备增益(const 穿戴物品来源& 取物品, 角色文档& 文档) {
  TRACE_ROUTINE("计算装备增益");
  累加器 和;
  // Read at most once a computation, so a replaced file counts from the next one.
  std::optional<core::JsonTable> id表;

  for (std::int32_t 格子 = 1; 格子 <= 30; ++格子) {
    if (!是穿戴格子(格子)) continue;
    const 物品文档 物品 = 取物品(格子);
    // A slot whose document is not a JSON object adds nothing.
    const auto* 各组 = 物品.root().if_object();
    if (!各组) continue;
    for (const auto& 组 : *各组) {
      const std::string_view 组名 = 组.key();
      if (组名 == kSoulGroup) {
        // Tests whether a load was tried, not whether it found anything: an empty table is not
        // loaded again for the next item.
        if (!id表) id表 = 载入魂器id表();
        魂器加成(和, 组.value(), *id表);
      } else if (组.value().is_object() &&
                 std::find(std::begin(kAttributeGroups), std::end(kAttributeGroups), 组名) != std::end(kAttributeGroups)) {
        属性组加成(和, 组名, 组.value().get_object(), 文档);
      }
    }
  }

  // Points the equipment gives turn into combat values; the raw points stay in their keys.
  const double 转气血 = 截断取值(和.取(附加体质) * 61 + 和.取(附加木) * 113);
  // 附加木 feeds two values: 10 points give 1130 气血 above and 520 法力 here.
  const double 转法力 = 截断取值(和.取(附加灵力) * 51 + 和.取(附加木) * 52);
  const double 转物伤 = 截断取值(和.取(附加力量) * 50 + 和.取(附加土) * 100);
  const double 转法伤 = 截断取值(和.取(附加灵力) * 70 + 和.取(附加金) * 100);
  const double 转速度 = 截断取值(和.取(附加敏捷) * 2 + 和.取(附加火) * 10);
  const double 转防御 = 截断取值(和.取(附加体质) * 51 + 和.取(附加水) * 20);
  和.置(附加气血, 和.取(附加气血) + 转气血);
  和.置(附加法力, 和.取(附加法力) + 转法力);
  和.置(附加速度, 和.取(附加速度) + 转速度);
  // 防御 and 法伤 are damped as a whole: flat values and the percentage rule alike.
  和.置(附加防御, (和.取(附加防御) + 转防御) * 0.5);
  和.置(附加物伤, 和.取(附加物伤) + 转物伤);
  // A flat 100 and 10 points of 附加灵力 make (100 + 700) * 0.62 = 496.
  和.置(附加法伤, (和.取(附加法伤) + 转法伤) * 0.62);

  // Zero totals are written too, which is what clears the bonus of an item taken off.
  for (std::size_t i = 0; i < 键数; ++i) 文档.set_int(kKeyNames[i], static_cast<std::int32_t>(和.取(static_cast<键>(i))));
  计算角色(文档, true);
}

std::string 魂器密钥() {
  std::string 密钥 = core::主配置()->text("//gs.魂器密钥");
  return 密钥.empty() ? std::string(kDefaultSoulKey) : 密钥;
}

// Gives an empty table when the file cannot be opened; soul weapons then add nothing, while other
// bonuses still count.
core::JsonTable 载入魂器id表() {
  core::JsonTable 表;
  std::ifstream 文件(core::run_path("/data/装备/魂器id.json"), std::ios::binary);
  if (!文件) return 表;
  const std::string 密文((std::istreambuf_iterator<char>(文件)), std::istreambuf_iterator<char>());
  // The cipher works on the key's bytes, so the encoding matters: a key with Chinese characters
  // has other bytes in UTF-8 than in GBK.
  const std::string 密钥 = core::utf8_to_gbk(魂器密钥());
  const 字节集 明文 = 魂器密文::asdsfdg(
      std::span(reinterpret_cast<const std::uint8_t*>(密文.data()), 密文.size()),
      std::span(reinterpret_cast<const std::uint8_t*>(密钥.data()), 密钥.size()));
  表.parse(core::decode_data_file(std::string_view(reinterpret_cast<const char*>(明文.data()), 明文.size())));
  return 表;
}

namespace 魂器密文 {

namespace {
constexpr std::uint32_t kDelta = 0x9E3779B9u;
}

// The mask keeps the count within 0 to 31, since shifting a 32-bit value by 32 or more is
// undefined in C++.
std::uint32_t _无符号右移(std::uint32_t 值, std::int32_t 位数) {
  return 值 >> (static_cast<std::uint32_t>(位数) & 31u);
}

// Packs bytes low byte first and fills the last word with zeros: 01 02 03 04 05 becomes
// 0x04030201, 0x00000005, followed by 5 when the length is asked for.
std::vector<std::uint32_t> _bin2long(std::span<const std::uint8_t> 字节, bool 带长度) {
  std::vector<std::uint32_t> 字((字节.size() + 3) / 4, 0);
  for (std::size_t i = 0; i < 字节.size(); ++i) 字[i / 4] |= static_cast<std::uint32_t>(字节[i]) << (8 * (i % 4));
  if (带长度) 字.push_back(static_cast<std::uint32_t>(字节.size()));
  return 字;
}

// The reverse of _bin2long. With 带长度 the last word is the byte count, which cuts off the padding;
// a count that does not fit gives nullopt.
std::optional<字节集> _long2bin(std::span<const std::uint32_t> 字, bool 带长度) {
  字节集 字节;
  字节.reserve(字.size() * 4);
  for (std::uint32_t w : 字) {
    for (int i = 0; i < 4; ++i) 字节.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
  }
  if (!带长度) return 字节;
  if (字.empty()) return std::nullopt;
  // The count may not reach into the length word itself, let alone past the data.
  const std::uint64_t 长度 = 字.back();
  // Three words leave two for data, so a count above 8 is refused.
  if (长度 > (字.size() - 1) * 4) return std::nullopt;
  字节.resize(static_cast<std::size_t>(长度));
  return 字节;
}

// XXTEA decryption. The result is empty for empty input and when the decrypted length word does
// not fit, as a wrong key will usually cause.
字节集 asdsfdg(std::span<const std::uint8_t> 密文, std::span<const std::uint8_t> 密钥) {
  if (密文.empty()) return {};
  std::vector<std::uint32_t> v = _bin2long(密文, false);
  std::vector<std::uint32_t> k = _bin2long(密钥, false);
  // A key shorter than 16 bytes acts as if padded with zeros.
  k.resize(std::max<std::size_t>(k.size(), 4), 0);
  const std::size_t n = v.size();
  // Short data gets more rounds: 10 words take 11, 52 take 7, and more than 52 take 6. The
  // division needs the empty check above.
  const std::uint32_t 轮数 = 6 + 52 / static_cast<std::uint32_t>(n);
  std::uint32_t sum = 轮数 * kDelta;
  std::uint32_t y = v[0];
  std::uint32_t z = 0;
  // Sees z, y and sum by reference, so z must be set before each call and y after it. The key
  // index stays within 0 to 3, so key bytes past the sixteenth have no effect.
  const auto MX = [&](std::size_t p, std::uint32_t e) {
    return ((_无符号右移(z, 5) ^ (y << 2)) + (_无符号右移(y, 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
  };
  // sum began as 轮数 times kDelta, modulo 2^32, so it reaches exactly 0 after that many rounds.
  while (sum != 0) {
    const std::uint32_t e = _无符号右移(sum, 2) & 3;
    // Runs from the last word down, undoing encryption in reverse: each step needs its left
    // neighbour not yet changed in this round and its right one already done. A single word skips
    // this loop.
    for (std::size_t p = n - 1; p >= 1; --p) {
      z = v[p - 1];
      v[p] -= MX(p, e);
      y = v[p];
    }
    // The words form a ring: the left neighbour of the first is the last, already changed in this
    // round.
    z = v[n - 1];
    v[0] -= MX(0, e);
    y = v[0];
    sum -= kDelta;
  }
  return _long2bin(v, true).value_or(字节集{});
}

}  // namespace 魂器密文

// Wraps the bag as an item source, so both overloads share one computation.
void 计算装备增益(const 背包类& 背包, 角色文档& 文档) {
  计算装备增益([&背包](std::int32_t 格子) { return 背包.取物品1(格子); }, 文档);
}
