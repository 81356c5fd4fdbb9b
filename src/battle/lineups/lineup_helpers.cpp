/*
 * Answers the small questions the line-up builders ask about looks, schools and pets. Table and
 * store data come in as loose JSON, so a missing table or a malformed entry ends in 0 or is passed
 * over instead of stopping a battle. 取武器外观 relies on 取门派ID to turn the table's school text into
 * the number it compares.
 */
#include "battle/lineups/lineup_helpers.h"

#include <array>
#include <limits>

#include "character/pet_store.h"
#include "core/config.h"

std::int32_t 取武器外观(std::int32_t 等级, std::int32_t 门派) {
  const core::TableSnapshot 装备 = core::取数据表("装备配置");
  const boost::json::object* 条目表 = 装备->root().if_object();
  if (条目表 == nullptr) return 0;
  for (const auto& 条目 : *条目表) {
    const boost::json::object* 装备项 = 条目.value().if_object();
    if (装备项 == nullptr) continue;
    auto 读 = [&](std::string_view 键) -> const boost::json::value* { return 装备项->if_contains(键); };
    const boost::json::value* 种类 = 读("index");
    const boost::json::value* 级 = 读("level");
    const boost::json::value* 系 = 读("phase");
    // Each failed test moves on to the next entry, so the table's own order decides between two
    // weapons that fit.
    if (种类 == nullptr || 配置表::value_text(*种类) != "武器") continue;
    if (级 == nullptr || 配置表::value_integer(*级) != 等级) continue;
    if (取门派ID(系 == nullptr ? std::string() : 配置表::value_text(*系)) != 门派) continue;
    const boost::json::value* 图标 = 读("icon");
    return 图标 == nullptr ? 0 : 配置表::value_integer(*图标);
  }
  return 0;
}

std::int32_t 取门派ID(std::string_view 名字) {
  static constexpr std::array<std::string_view, 5> 门派名{"金", "木", "水", "火", "土"};
  for (std::size_t i = 0; i < 门派名.size(); ++i) {
    if (门派名[i] == 名字) return static_cast<std::int32_t>(i) + 1;
  }
  return 0;
}

void 亲密取宠物几率(战斗几率记录& 几率, std::int32_t 亲密, std::int32_t 类型) {
  if (类型 < 3) return;
  // Type 3 with intimacy 6,000,000 is cut to 3,000,000 and gets 50 and 4 for revival; type 4 keeps
  // 6,000,000 and gets 70 and 5.
  if (类型 == 3 && 亲密 > 3'000'000) 亲密 = 3'000'000;
  struct 档 {
    std::int32_t 下限;
    std::int32_t 必杀率, 连击率, 连击次, 复活几率, 复活次数;
  };
  // From the highest band down: the first whose lower end the intimacy reaches.
  static constexpr std::array<档, 8> 档表{{
      {5'000'000, 30, 30, 4, 70, 5},
      {3'000'000, 30, 30, 4, 50, 4},
      {2'000'000, 30, 30, 4, 40, 3},
      {1'000'000, 25, 25, 3, 30, 2},
      {500'000, 20, 20, 3, 20, 1},
      {300'000, 15, 15, 2, 15, 1},
      {100'000, 10, 10, 2, 10, 1},
      {std::numeric_limits<std::int32_t>::min(), 5, 5, 2, 1, 1},
  }};
  // The last band starts at the smallest int32, so even a negative intimacy finds a row.
  for (const 档& 行 : 档表) {
    if (亲密 < 行.下限) continue;
    几率.物理必杀率 = 行.必杀率;
    几率.物理连击率 = 行.连击率;
    几率.物理连击次 = 行.连击次;
    几率.复活几率 = 行.复活几率;
    几率.复活次数 = 行.复活次数;
    return;
  }
}

void 宠物成员外观(阵容成员记录& 成员, const 配置表& 宠物) {
  成员.名字 = 宠物.text("名字");
  const std::int32_t 变色 = 宠物.integer("变色");
  成员.头像 = 变色 != 0 ? 变色 : 宠物.integer("头像");
  成员.时装 = 宠物.integer("时装");
  成员.门派 = 宠物.integer("门派");
  成员.等级 = 宠物.integer("等级");
  成员.道行 = 宠物.integer("武学");
}

bool 取宠物(std::int32_t 角色ID, std::int32_t 宠物ID, 配置表& 宠物) {
  宠物 = 配置表();
  宠物仓库类 仓库;
  // The store must be opened before it is asked for the pet; the short circuit keeps that order.
  if (!仓库.打开宠物(角色ID) || !仓库.有宠物(宠物ID)) return false;
  宠物 = 仓库.取宠物(宠物ID);
  return true;
}
