/*
 * Works out the category text an offer is filed under, and inserts, totals and counts a seller's
 * offers. 集市分类 sends equipment-like items to 取装备摆摊索引 and the rest to 道具分类, which knows cards by
 * the form of their name and other goods by fixed lists. 摆摊加入物品 draws a new key from 新集市键 for each
 * try; the last key made is the one piece of changing state here and is kept under a lock. The
 * database routines run on the caller's connection, and so inside a transaction it has open.
 */
#include "economy/market/market_table.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "core/config.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "items/item_use_effects.h"
#include "items/transformation_cards.h"

namespace economy {
namespace {

constexpr std::string_view k超 = "超";
constexpr std::string_view k卡 = "卡";

constexpr int kKeyTries = 5;

struct 定名表 {
  std::string_view 前缀;
  std::initializer_list<std::string_view> 名字;
};

// Each 名字 only refers to an array that lives as long as the table, so the table has to stay static
// for the returned lists to remain valid.
const std::array<定名表, 4>& 定名分类() {
  static const std::array<定名表, 4> 表 = {{
      {"其他道具_",
       {"血玲珑", "火眼金睛", "藏宝图", "法玲珑", "急急如律令", "超级仙风散", "宠风散", "紫气鸿蒙", "天神护佑",
        "改头换面卡", "神木鼎", "通天令牌", "钥匙串", "喇叭", "冥海神光"}},
      {"天书_",
       {"天书", "魔引", "狂暴", "怒击", "破天", "反击", "降魔斩", "修罗术", "云体", "仙风", "尽忠", "惊雷", "青木",
        "寒冰", "烈炎", "碎石"}},
      {"装备道具_",
       {"超级黑水晶", "混沌玉", "超级灵石", "超级晶石", "超级粉水晶", "黄水晶", "超级绿水晶", "超级圣水晶",
        "超级女娲石", "天星石", "装备共鸣石", "天倾石"}},
      {"魂器_",
       {"魂器·锋芒", "魂器·魂灯", "魂器·鬼步", "魂器·润泽", "魂器·薄暮", "魂器·轮回", "魂器·伏虎", "魂器·双极",
        "魂器·灵咒"}},
  }};
  return 表;
}

bool 是超级卡(std::string_view 名字) { return 名字.starts_with(k超) && 名字.ends_with(k卡); }

// The leading underscore is part of the result: 道具分类 appends it as it stands and 取法宝相 cuts it off.
// Values outside 1 to 5 give _无相性.
std::string 变身卡相性(std::int32_t 相性) {
  switch (相性) {
    case 1: return "_金相性";
    case 2: return "_木相性";
    case 3: return "_水相性";
    case 4: return "_火相性";
    case 5: return "_土相性";
    default: return "_无相性";
  }
}

std::string 变身卡种类(std::int32_t 种类) {
  switch (种类) {
    case 3: return "_变异变身卡";
    case 4: return "_神兽变身卡";
    default: return "_怪物变身卡";
  }
}

// Position 4 has no test of its own and falls to 玉佩. Level 80 already counts as high: position 5
// gives 低级首饰_项链_70 at level 70 and 高级首饰_项链_80 at level 80.
std::string 首饰分类(std::int32_t 位置, std::int32_t 等级, bool& 低级首饰) {
  const char* 部位 = 位置 == 6 ? "手镯_" : 位置 == 5 ? "项链_" : "玉佩_";
  低级首饰 = 等级 < 80;
  return std::string(低级首饰 ? "低级首饰_" : "高级首饰_") + 部位 + std::to_string(等级);
}

std::string 帽衣性别(std::int32_t 性别, std::string_view 男, std::string_view 女) {
  return 性别 == 1 ? std::string(男) : 性别 == 2 ? std::string(女) : std::string();
}

}  // namespace

std::string 取武器类型(std::int32_t 武器类型) {
  switch (武器类型) {
    case 1: return "枪";
    case 2: return "爪";
    case 3: return "剑";
    case 4: return "扇";
    default: return "锤";
  }
}

std::string 取法宝相(std::int32_t 相性) { return 变身卡相性(相性).substr(1); }

void 道具分类(std::string_view 名字, std::string& 分类) {
  if (是超级卡(名字)) {
    const std::string 宠物名 = 变身卡宠物名(名字);
    if (!有宠物配置(宠物名)) return;
    const core::TableSnapshot 宠物配置 = core::取数据表("宠物配置");
    const core::TableSnapshot 宠物类型 = core::取数据表("宠物类型");
    // A missing table counts as 0, which ends in _无相性 or _怪物变身卡. With 种类 3 and 相性 4 the result is
    // 变身卡_变异变身卡_火相性.
    const std::int32_t 相性 = 宠物配置 ? 宠物配置->integer("//" + 宠物名 + ".phase") : 0;
    const std::int32_t 种类 = 宠物类型 ? 宠物类型->integer(宠物名) : 0;
    分类 = "变身卡" + 变身卡种类(种类) + 变身卡相性(相性);
    return;
  }
  for (const 定名表& 表 : 定名分类()) {
    if (std::find(表.名字.begin(), 表.名字.end(), 名字) != 表.名字.end()) 分类 = 表.前缀;
  }
}

std::string 取装备摆摊索引(const core::JsonTable& 物品, bool& 低级首饰) {
  低级首饰 = false;
  const core::JsonTable 基础 = 物品.object("0");
  const std::int32_t 等级 = 基础.integer("205");
  const std::string 级 = std::to_string(等级);
  std::string 分类;
  // These codes pair with the positions of field 202 below: 1 weapon, 2 hat, 3 clothes, 10 shoes.
  // With 248 at 10 and 31 at 130 the text becomes 超级黑水晶_鞋_120.
  switch (基础.integer("248")) {
    case 1: 分类 = "超级黑水晶_武器_"; break;
    case 2: 分类 = "超级黑水晶_帽子_"; break;
    case 3: 分类 = "超级黑水晶_衣服_"; break;
    case 10: 分类 = "超级黑水晶_鞋_"; break;
    default: break;
  }
  if (!分类.empty()) {
    // Crystals of level-130 equipment are filed with the level-120 ones.
    const std::int32_t 来源等级 = 基础.integer("31");
    分类 += std::to_string(来源等级 == 130 ? 120 : 来源等级);
  }
  const std::int32_t 位置 = 基础.integer("202");
  // The position part is appended to what field 248 gave, so it stands alone only when that was
  // empty. Position 1 with field 44 at 3 and level 90 adds 装备_剑_90.
  switch (位置) {
    case 1: 分类 += "装备_" + 取武器类型(基础.integer("44")) + "_" + 级; break;
    case 2: 分类 += "装备_" + 帽衣性别(基础.integer("29"), "男帽", "女帽") + "_" + 级; break;
    case 3: 分类 += "装备_" + 帽衣性别(基础.integer("29"), "男衣", "女衣") + "_" + 级; break;
    case 10: 分类 += "装备_鞋_" + 级; break;
    case 9: 分类 += "法宝_" + 基础.text("1") + "_" + 取法宝相(基础.integer("899")); break;
    case 8: 分类 += "魂器_" + 基础.text("1"); break;
    case 4:
    case 5:
    case 6: 分类 += 首饰分类(位置, 等级, 低级首饰); break;
    default: break;
  }
  return 分类;
}

std::string 集市分类(const core::JsonTable& 物品, bool& 低级首饰) {
  低级首饰 = false;
  const core::JsonTable 基础 = 物品.object("0");
  const std::string 名字 = 基础.text("1");
  std::string 分类;
  if (基础.integer("202") != 0 || 基础.integer("248") != 0) {
    // Cards leave before the equipment rules and return the category without the name, unlike the
    // last line of this routine.
    if (是超级卡(名字)) {
      道具分类(名字, 分类);
      return 分类;
    }
    return 取装备摆摊索引(物品, 低级首饰);
  }
  道具分类(名字, 分类);
  // 藏宝图 becomes 其他道具_藏宝图; a name in no list is filed under the name alone.
  return 分类 + 名字;
}

std::string 新集市键() {
  static std::mutex 锁;
  static std::int64_t 上个键 = 0;
  // Digits 3 to 12 of the 13-digit millisecond stamp, read whole (not wrapped).
  const std::string 毫秒 = 取毫秒时间戳文本(false);
  std::int64_t 键 = 0;
  // Dropping the last digit makes the clock part advance once in 10 ms: 1712345678901 gives
  // 1234567890. The min keeps substr from throwing on a stamp shorter than two digits.
  for (char 字 : 毫秒.substr(std::min<std::size_t>(2, 毫秒.size()), 10)) 键 = 键 * 10 + (字 - '0');
  键 += 外部_取随机数(1, 999);
  {
    // Compare and update must happen under one lock, or two threads could leave with the same key.
    // If the last key was 1234568000 and this draw gives 1234567990, the key becomes 1234568001.
    std::lock_guard 守(锁);
    键 = std::max(键, 上个键 + 1);
    上个键 = 键;
  }
  // Ten digits can exceed 32 bits, so the key is handed over as a low and a high half.
  return 长整数到十六进制(static_cast<std::int32_t>(键 & 0xFFFFFFFF), static_cast<std::int32_t>(键 >> 32), false);
}

std::string 摆摊加入物品(core::DbLease& 连接, std::string_view 分类, const core::JsonTable& 物品, std::int32_t gid,
                        std::int32_t 类型, std::int32_t 价格, std::int32_t 公式) {
  TRACE_ROUTINE("摆摊加入物品");
  const std::string 属性 = 物品.dump();
  for (int 次 = 0; 次 < kKeyTries; ++次) {
    std::string 键 = 新集市键();
    const core::DbResult 结果 =
        连接.run(core::GameSql::insert_market_offer, {键, 分类, gid, 类型, 价格, 属性, 公式});
    if (结果.ok) return 键;
    // Only a taken key is worth another draw; another error would not be cured by a new key.
    if (结果.error_number != kDuplicateEntry) break;
  }
  return {};
}

std::int64_t 取当前摊位总价(core::DbLease& 连接, std::int32_t gid, bool 珍宝) {
  TRACE_ROUTINE("取当前摊位总价");
  const core::DbResult 结果 = 连接.run(core::GameSql::select_market_offers_of_seller, {gid});
  // Summed in 64 bits, since several 32-bit prices can pass that range. A sold row counts by 获利,
  // not 价格: one offer at 500 and one sold for 300 make 800.
  std::int64_t 总价 = 0;
  for (std::size_t 行 = 0; 结果.ok && 行 < 结果.rows.size(); ++行) {
    const std::int32_t 类型 = core::text_to_int32(结果.text(行, "类型"));
    const bool 在售 = 珍宝 ? (类型 == k珍宝物品在售 || 类型 == k珍宝宠物在售) : 类型 == k集市在售;
    const bool 已售 = 珍宝 ? (类型 == k珍宝物品已售 || 类型 == k珍宝宠物已售) : 类型 == k集市已售;
    if (在售) 总价 += core::text_to_int32(结果.text(行, "价格"));
    if (已售) 总价 += core::text_to_int32(结果.text(行, "获利"));
  }
  return 总价;
}

std::int32_t 摆摊取摊位数(core::DbLease& 连接, std::int32_t gid, std::int32_t 种类) {
  TRACE_ROUTINE("摆摊取摊位数");
  if (种类 < 1 || 种类 > 3) return 0;
  const core::DbResult 结果 = 连接.run(core::GameSql::select_market_offers_of_seller, {gid});
  std::int32_t 数 = 0;
  for (std::size_t 行 = 0; 结果.ok && 行 < 结果.rows.size(); ++行) {
    const std::int32_t 类型 = core::text_to_int32(结果.text(行, "类型"));
    // Sold rows hold 0, -2 or -3, so the test above 1 leaves them out along with market offers.
    if (种类 == 1 ? 类型 == k集市在售 : 类型 > 1) ++数;
  }
  return 数;
}

}  // namespace economy
