/*
 * Checks the worn suit, adds or strips its resonance, and works out the numbers for its look. The
 * check walks the four slots twice: the first pass counts matches, the second rewrites pieces by
 * that total. The look helpers use only their arguments.
 */
#include "items/suit.h"

#include <array>
#include <charconv>
#include <limits>

#include "core/number_helpers.h"
#include "core/trace.h"
#include "items/item_packet.h"

namespace {

constexpr std::array<std::int32_t, 4> k套装格{1, 2, 3, 10};
constexpr std::int32_t k件数 = 4;
constexpr std::int32_t k武器格 = 1;

void 共鸣(物品文档& 件) {
  件.set_int("//0.269", 1);
  物品文档 加成 = 件.object("27");
  加成.set_int("208", 件.integer("//0.208"));
  件.set_object("29", 加成);
}

}  // namespace

std::int32_t 穿戴等级(const 物品文档& 物品) {
  return 封顶相加(物品.integer("//0.205"), 物品.integer("//0.881"), std::numeric_limits<std::int32_t>::max());
}

bool 是套装格(std::int32_t 格) {
  for (std::int32_t 套装格 : k套装格) {
    if (格 == 套装格) return true;
  }
  return false;
}

// The count adds to what 数量 already holds and must end at exactly 4, so callers pass it in as 0.
// 外观 keeps its incoming value when slot 1 is empty.
void 检测套装共鸣(背包类& 背包, const 物品文档& 参照, std::int32_t& 数量, std::int32_t& 外观, 发送缓冲& 缓冲) {
  TRACE_ROUTINE("检测套装共鸣");
  const std::int32_t 种类 = 参照.integer("//0.268");
  const std::int32_t 等级 = 穿戴等级(参照);
  for (std::int32_t 格 : k套装格) {
    const 物品文档 件 = 背包.取物品(格);
    if (件.text("//0.1").empty()) continue;
    const std::int32_t 件种类 = 件.integer("//0.268");
    if (件种类 != 0 && 件种类 == 种类 && 穿戴等级(件) == 等级) ++数量;
    if (格 == k武器格) 外观 = 件.integer("//0.40");
  }
  const bool 成套 = 数量 == k件数;
  for (std::int32_t 格 : k套装格) {
    物品文档 件 = 背包.取物品(格);
    if (成套) {
      if (!件.has("0")) continue;
      共鸣(件);
    } else {
      件.remove("29");
      // A piece that never resonated is left as it lies.
      if (!件.has("//0.269")) continue;
      // The field stays, set to 0, so later checks without a full suit rewrite and send this piece
      // again.
      件.set_int("//0.269", 0);
    }
    快速_道具包_单(缓冲, 格, 件);
    背包.置物品(格, 件);
  }
}

std::int32_t 取套装底座(std::int32_t 套装种类) {
  return 套装种类 >= 1 && 套装种类 <= 5 ? 7000 + 套装种类 : 0;
}

// For 等级 120, 性别 1 and 门派 1 the parts "86", "120" and "1" read as 861201.
std::int32_t 取套装外观(std::int32_t 等级, std::int32_t 性别, std::int32_t 门派) {
  std::string 文本;
  switch (门派) {
    case 1:
    case 4:
    case 5:
      文本 = 性别 == 1 ? "86" : "87";
      break;
    case 2:
      文本 = 性别 == 1 ? "87" : "86";
      break;
    // Differs from 门派 2 only for a 性别 other than 1 or 2, which gives "87" here and "86" there.
    case 3:
      文本 = 性别 == 2 ? "86" : "87";
      break;
    default:
      return 0;
  }
  文本 += 生成三位等级(等级);
  文本 += std::to_string(门派);
  std::int32_t 外观 = 0;
  const auto [尾, 错误] = std::from_chars(文本.data(), 文本.data() + 文本.size(), 外观);
  return 错误 == std::errc() && 尾 == 文本.data() + 文本.size() ? 外观 : 0;
}

std::string 生成三位等级(std::int32_t 等级) {
  std::string 文本 = std::to_string(外部_取绝对整(等级));
  if (文本.size() == 2) 文本.insert(0, "0");
  return 文本;
}
