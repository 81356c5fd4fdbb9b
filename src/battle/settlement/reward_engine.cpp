/*
 * Pays out a reward document by walking its categories in stored order. 读给奖励类型 packs the
 * connection, character id and level into one 奖励对象, which the category routines all receive.
 * character::给共有类 is offered each category first, and what it declines is matched by name here.
 * The routines in this file roll 条目中签 before giving anything, so a failed roll skips the whole
 * entry.
 */
#include "battle/settlement/reward_engine.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "character/document.h"
#include "character/reward_groups.h"
#include "character/store.h"
#include "core/config.h"
#include "core/random.h"
#include "core/trace.h"
#include "items/generation/equipment.h"
#include "items/generation/jewellery.h"
#include "items/generation/soul_weapons.h"
#include "items/item_grant.h"
#include "session/client_table.h"
#include "pets/grant.h"

namespace {

using character::奖励对象;

// The magic weapons a random entry draws from, in the draw's order.
constexpr std::array<std::string_view, 4> k随机法宝 = {"混元金斗", "番天印", "定海珠", "阴阳镜"};

// Goes by the fixed level table, not by the entry's own order: an entry with "50级" at 2 gives two
// pieces of level 50. A count of 0 or less gives none.
void 给首饰类(const 奖励对象& 对象, const 配置表& 条目) {
  if (!character::条目中签(条目)) return;
  static constexpr std::pair<std::string_view, std::int32_t> 等级们[] = {
      {"35级", 35}, {"50级", 50}, {"60级", 60}, {"70级", 70}};
  for (const auto& [键, 等级] : 等级们) {
    // Each piece a name of its own, drawn at the entry's level; unbound.
    for (std::int32_t 次 = 条目.integer(键); 次 > 0; --次) 获得首饰(对象.连接, "", 等级);
  }
}

void 给装备类(const 奖励对象& 对象, const 配置表& 条目) {
  if (!character::条目中签(条目)) return;
  const auto 等级 = static_cast<std::int32_t>(对象.等级);
  for (const std::string& 键 : 条目.member_names()) {
    // Made anew for each key, so 未鉴定 or 满属性 does not carry over to the pieces of the next key.
    装备选项 选项;
    if (键 == "未鉴定") {
      选项.未鉴定 = true;
    } else if (键 == "满属性") {
      选项.满属性 = true;
    } else if (键 != "不满属性") {
      // The chance key and unknown keys drop out here, while "不满属性" goes on with the default
      // options.
      continue;
    }
    for (std::int32_t 次 = 条目.integer(键); 次 > 0; --次) 获得装备(对象.连接, "", 等级, 选项);
  }
}

void 给法宝类(const 奖励对象& 对象, const 配置表& 条目) {
  if (!character::条目中签(条目)) return;
  for (const std::string& 键 : 条目.member_names()) {
    if (键 == "随机法宝") {
      // Any count gives one weapon.
      if (条目.integer(键) == 0) continue;
      // The 4 must follow the size of k随机法宝: a draw of 4 reads index 3, the last name.
      const std::string_view 名字 = k随机法宝[static_cast<std::size_t>(外部_取随机数(1, 4) - 1)];
      获得道具(对象.连接, 名字, 1, 0, 1, false, 0, 0);
    } else if (键 == "指定法宝") {
      const std::string 名字 = 条目.text(键);
      if (名字.empty()) continue;
      // Level and affinity are sibling keys of the name; met on their own in the loop, they match
      // no branch.
      获得道具(对象.连接, 名字, 1, 0, 条目.integer("指定等级"), false, 0, 条目.integer("指定相性"));
    }
  }
}

void 给魂器类(const 奖励对象& 对象, const 配置表& 条目) {
  if (!character::条目中签(条目)) return;
  for (const std::string& 键 : 条目.member_names()) {
    if (键 == "随机魂器") {
      // Any count gives one.
      if (条目.integer(键) != 0) 获得魂器(对象.连接, 抽取魂器名());
    } else if (键 == "指定魂器") {
      const std::string 名字 = 条目.text(键);
      if (!名字.empty()) 获得魂器(对象.连接, 名字);
    }
  }
}

// The pet object rolls its chance once; every member naming a pet of the pet table gives
// that many pets, any other name is passed over.
void 给宠物类(const 奖励对象& 对象, const 配置表& 组) {
  if (!character::条目中签(组) || 组.size() < 2) return;
  const core::TableSnapshot 宠物配置 = core::取数据表("宠物配置");
  for (const std::string& 名字 : 组.member_names()) {
    // The chance sits among the pet names, so it is excluded before its value could be taken for a
    // count.
    if (名字 == "几率掉落" || !宠物配置->is_object(名字)) continue;
    for (std::int32_t n = 组.integer(名字); n > 0; --n) 获得宠物(对象.连接, 名字);
  }
}

}  // namespace

void 读给奖励类型(net::ConnectionId 连接, const 配置表& 奖励) {
  TRACE_ROUTINE("读给奖励类型");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || !奖励.root().is_object()) return;
  // The level is read once, so experience paid by an earlier category does not alter 对象.等级 for a
  // later one.
  const 奖励对象 对象{.连接 = 连接, .角色ID = 角色ID, .等级 = static_cast<double>(看角色(角色ID)->integer("等级"))};
  using character::逐条给;
  for (const std::string& 类名 : 奖励.member_names()) {
    const 配置表 组 = character::member_of(奖励, 类名);
    if (character::给共有类(对象, 类名, 组)) continue;
    if (类名 == "首饰类") {
      逐条给(对象, 组, 给首饰类);
    } else if (类名 == "装备类") {
      逐条给(对象, 组, 给装备类);
    } else if (类名 == "宠物类") {
      给宠物类(对象, 组);
    } else if (类名 == "法宝类") {
      逐条给(对象, 组, 给法宝类);
    } else if (类名 == "魂器类") {
      逐条给(对象, 组, 给魂器类);
    }
  }
}
