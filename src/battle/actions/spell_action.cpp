// The spell of one fighter in a round: whether it may cast at all, the skill it casts
// with its cost, type, level and target count, what it does instead when it cannot pay
// (a 法玲珑 from the bag, else a physical attack), and the targets its family plays on.
//
// The skill id is the client's. A player casts from its own skill store or, lacking the
// skill there, from its fighting pet's; a pet from its own document; guardians and
// monsters from the skill table. Nobody else's data is read.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "battle/actions/action_class.h"
#include "battle/actions/damage_rules.h"
#include "battle/actions/round_packets.h"
#include "battle/actions/skill_helpers.h"
#include "battle/lineups/lineup_helpers.h"
#include "battle/round_resolution.h"
#include "character/bag_store.h"
#include "character/formula.h"
#include "character/skill_store.h"
#include "character/skills.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/bag_slots.h"
#include "session/client_table.h"
#include "net/tips.h"

namespace {

constexpr std::int32_t k力魄 = 501;
constexpr std::int32_t k养精蓄锐 = 805;
constexpr std::int32_t k满怒气 = 100;
constexpr std::int32_t k类型法术攻击 = 146;
constexpr std::int32_t k类型障碍 = 147;
constexpr std::int32_t k类型法宝障碍 = 530;
constexpr std::int32_t k类型辅助 = 138;
constexpr std::int32_t k类型法宝辅助 = 522;
// Guardians and monsters cast at 1.6 times their level.
constexpr double k怪物技能等级倍数 = 1.6;
// A 木 support and 舍身取义 can raise a fallen ally, so they keep one as their target.
constexpr std::int32_t k木 = 2;
constexpr std::string_view k舍身取义 = "舍身取义";
constexpr std::string_view k亲密无间 = "亲密无间";
constexpr std::array<std::string_view, 3> k补蓝道具{"法玲珑", "中级法玲珑", "高级法玲珑"};

constexpr std::string_view k怒气不足 = "#Y宠物怒气不足,无法释放养精蓄锐,改为普通攻击";
constexpr std::string_view k补蓝 = "#Y法力不足,无法释放技能,改为自动补篮";
constexpr std::string_view k宠物补蓝 = "#Y宠物法力不足,无法释放技能,改为自动补篮";
constexpr std::string_view k物理 = "#Y法力不足,无法释放技能,改为自动物理";
constexpr std::string_view k宠物物理 = "#Y宠物法力不足,无法释放技能,改为自动物理";

bool 列有技能(std::int32_t 技能, const 配置表& 文档) {
  const std::string 键 = std::to_string(技能);
  return 文档.has("//基础技能." + 键) || 文档.has("//天技技能." + 键);
}

// The first 法玲珑 of any grade the character carries, in the bag's order; 0 for none.
// Only a carried one can be used in battle: a stored or worn slot would make the item
// action refuse it.
std::int32_t 取法玲珑位置(std::int32_t 角色ID) {
  背包类 背包;
  if (!背包.打开背包(角色ID)) return 0;
  const boost::json::object* 物品 = 背包.背包内容().root().if_object();
  if (物品 == nullptr) return 0;
  for (const auto& 项 : *物品) {
    const std::int32_t 格 = core::text_to_int32(项.key());
    if (格 < k背包首格 || 格 > k背包末格) continue;
    const std::string 名字 = 基础文本(项.value(), "1");
    if (std::find(k补蓝道具.begin(), k补蓝道具.end(), 名字) != k补蓝道具.end()) return 格;
  }
  return 0;
}

// Takes a random entry out of the list and answers it.
std::int32_t 随机取出(std::vector<std::int32_t>& 列表) {
  const auto 数 = static_cast<std::int32_t>(列表.size());
  const std::int32_t 序 = std::clamp(外部_取随机数(1, 数), 1, 数);
  const std::int32_t id = 列表[static_cast<std::size_t>(序 - 1)];
  列表.erase(列表.begin() + (序 - 1));
  return id;
}

}  // namespace

战斗动作类::法术家族 战斗动作类::取法术家族(std::int32_t 类型, std::int32_t 技能) {
  switch (类型) {
    case k类型法术攻击:
      return 技能 == k力魄 ? 法术家族::力魄 : 法术家族::法术攻击;
    case k类型障碍:
    case k类型法宝障碍:
      return 法术家族::障碍;
    case k类型辅助:
    case k类型法宝辅助:
      return 法术家族::辅助;
    default:
      return 法术家族::无;
  }
}

void 战斗动作类::法术动作(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者) {
  TRACE_ROUTINE("战斗动作类.法术动作");
  法术记录 法术;
  法术.技能 = 出手者.动作参数;

  // ---- who may cast: 冰冻 and 昏睡 stop the caster, 遗忘 and 混乱 turn the spell into a
  // swing, and a poisoned caster cannot use 力魄.
  const 战斗状态记录& 状态 = 出手者.状态;
  if (出手者.属性.气血 <= 0) return;
  if (状态.冰冻 > 0 || 状态.昏睡 > 0) return;
  if (状态.遗忘 > 0 || 状态.混乱 > 0) {
    物理动作(双方, 阵营1, 阵营2, 出手者);
    return;
  }
  if (状态.中毒 > 0 && 法术.技能 == k力魄) return;

  for (const boost::json::value& 项 : 出手者.喊话表) {
    const boost::json::object* 条 = 项.if_object();
    if (条 == nullptr) continue;
    const boost::json::value* 技能 = 条->if_contains("para");
    if (技能 == nullptr || 配置表::value_integer(*技能) != 法术.技能) continue;
    const boost::json::value* 话 = 条->if_contains("msg");
    法术.有喊话 = true;
    法术.喊话 = 话 != nullptr ? 配置表::value_text(*话) : std::string();
    break;
  }

  // ---- the skill
  // The cost, type and level of a skill entry of a store or a pet.
  auto 取条目 = [&法术](const 配置表& 条) {
    法术.耗蓝 = 条.integer("耗蓝");
    法术.类型 = 条.integer("类型");
    法术.等级 = 条.integer("等级");
  };
  std::int32_t 法宝目标 = 0;
  if (出手者.类别 == k类别玩家) {
    技能类 技能库;
    技能库.打开(出手者.成员ID);
    bool 存在 = false;
    const 技能记录 条 = 技能库.取技能(法术.技能, 存在);
    if (出手法宝技能(出手者, 法术.耗蓝, 法术.类型, 法宝目标, 法术.等级)) {
      // A magic-weapon skill needs the skill or a magic weapon.
      if (!存在 && 出手者.法宝.empty()) return;
      法术.目标数 = 法宝目标;
    } else {
      取条目(条);
      if (出手者.所有技能 < 1) {
        法术.目标数 = 条.integer("目标");
      } else {
        const 技能配置 配置 = 取技能配置(法术.技能);
        法术.目标数 = 技能等级取目标数(法术.等级, 配置.名称, 配置.介数);
      }
      配置表 宠物;
      配置表 宠物条;
      if (!存在 && 取宠物(出手者.成员ID, 出手者.关联ID, 宠物) && 技能判断(法术.技能, 宠物条, 宠物)) {
        取条目(宠物条);
        法术.目标数 = 宠物条.integer("目标");
        天书文本动画(双方, 出手者.成员ID, k亲密无间);
      }
    }
  } else if (出手者.类别 == k类别宠物) {
    配置表 宠物;
    配置表 条;
    取宠物(出手者.关联ID, 出手者.成员ID, 宠物);
    if (!技能判断(法术.技能, 条, 宠物)) return;
    if (出手法宝技能(出手者, 法术.耗蓝, 法术.类型, 法宝目标, 法术.等级)) {
      // Every pet would otherwise cast 471 without having it.
      if (!列有技能(法术.技能, 宠物)) return;
      法术.目标数 = 法宝目标;
    } else {
      取条目(条);
      法术.目标数 = 条.integer("目标");
    }
  } else {
    const 配置表 条 = 取怪物技能(法术.技能);
    法术.类型 = 条.integer("类型");
    法术.目标数 = 条.integer("目标");
    法术.等级 = 饱和取值(出手者.等级 * k怪物技能等级倍数);
  }

  // ---- what a pet or player does when it cannot cast
  const bool 宠物 = 出手者.类别 == k类别宠物;
  const bool 付费 = 宠物 || 出手者.类别 == k类别玩家;
  // A pet's tips go to its owner.
  auto 提示 = [&](std::string_view 自己, std::string_view 宠物的) {
    if (宠物) {
      文本提示(客户表().ID取客户(出手者.关联ID), 宠物的);
    } else {
      文本提示(出手者.连接ID, 自己);
    }
  };
  if (宠物 && 法术.技能 == k养精蓄锐 && 出手者.属性.怒气 < k满怒气) {
    提示(k怒气不足, k怒气不足);
    物理动作(双方, 阵营1, 阵营2, 出手者);
    return;
  }
  if (付费 && 出手者.属性.法力 < 法术.耗蓝) {
    const std::int32_t 格 = 取法玲珑位置(宠物 ? 出手者.关联ID : 出手者.成员ID);
    if (格 != 0) {
      出手者.目标ID = 出手者.成员ID;
      出手者.动作参数 = 格;
      提示(k补蓝, k宠物补蓝);
      置成员(出手者);
      道具动作(双方, 阵营1, 阵营2, 出手者);
    } else {
      提示(k物理, k宠物物理);
      物理动作(双方, 阵营1, 阵营2, 出手者);
    }
    return;
  }

  if (法术.目标数 <= 0) return;
  法术.家族 = 取法术家族(法术.类型, 法术.技能);
  if (法术.家族 == 法术家族::无) return;
  // A support opens with an empty frame in which it is paid for, whether or not it finds
  // a target.
  if (法术.家族 == 法术家族::辅助) {
    开始出手(双方, 0, 0, 0, 0, 记录_.回合);
    出手者.属性.法力 = 饱和取值(static_cast<double>(出手者.属性.法力) - 法术.耗蓝);
    结束出手(双方, 0);
    置成员(出手者);
  }
  if (!法术选目标(出手者, 法术)) return;
  施放法术(双方, 阵营1, 阵营2, 出手者, 法术);
}

bool 战斗动作类::法术选目标(const 阵容成员记录& 出手者, 法术记录& 法术, bool 重选) const {
  法术.目标列表.clear();
  法术.目标记录.clear();
  const bool 辅助 = 法术.家族 == 法术家族::辅助;
  const std::int32_t 阵营 = 取阵营(出手者.成员ID, !辅助);
  std::vector<std::int32_t>& 存活 = 法术.存活;
  if (!取存活(阵营, 存活)) return false;
  const 阵容列表& 一方 = 记录_.阵营(阵营);

  std::int32_t 主目标 = 重选 ? 法术.主目标 : 出手者.目标ID;
  if (法术.家族 == 法术家族::法术攻击 && !重选) {
    for (const std::int32_t id : 存活) {
      const 阵容成员记录* 成员 = 一方.查找(id);
      if (成员 != nullptr && 成员->状态.嘲讽 > 0) {
        主目标 = id;
        break;
      }
    }
  }
  if (const auto 在 = std::find(存活.begin(), 存活.end(), 主目标); 在 != 存活.end()) {
    存活.erase(在);
  } else {
    bool 保留 = false;
    if (辅助) {
      // Only a fighter still on the field can be raised: one that vanished or left stays
      // out.
      const 阵容成员记录* 倒地 = 一方.查找(主目标);
      const 技能配置 配置 = 取技能配置(法术.技能);
      保留 = 倒地 != nullptr && 倒地->离场 == 0 && (配置.门派 == k木 || 配置.名称 == k舍身取义);
    }
    if (!保留) 主目标 = 随机取出(存活);
  }
  法术.主目标 = 主目标;
  法术.目标列表.push_back(主目标);
  法术.目标记录.push_back(取成员(主目标, 阵营));

  const auto 目标数 = static_cast<std::size_t>(std::max(法术.目标数, 0));
  if (法术.家族 == 法术家族::力魄) {
    std::vector<std::int32_t> 站位;
    if (法术.目标数 - 1 > 0) 取力魄目标站位(法术.目标记录.front().站位, 法术.目标数 - 1, 站位);
    for (const std::int32_t 位 : 站位) {
      if (法术.目标列表.size() >= 目标数) break;
      阵容成员记录 成员;
      if (!位置取成员(位, 阵营, 成员) || 成员.成员ID == 主目标) continue;
      法术.目标列表.push_back(成员.成员ID);
      法术.目标记录.push_back(std::move(成员));
    }
  } else {
    while (法术.目标列表.size() < 目标数 && !存活.empty()) {
      const std::int32_t id = 随机取出(存活);
      法术.目标列表.push_back(id);
      法术.目标记录.push_back(取成员(id, 阵营));
    }
  }
  return true;
}

void 战斗动作类::施放法术(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者, 法术记录& 法术) {
  switch (法术.家族) {
    case 法术家族::法术攻击:
      法术攻击(双方, 阵营1, 阵营2, 出手者, 法术);
      break;
    case 法术家族::力魄:
      力魄攻击(双方, 阵营1, 阵营2, 出手者, 法术);
      break;
    case 法术家族::障碍:
      障碍法术(双方, 阵营1, 阵营2, 出手者, 法术);
      break;
    case 法术家族::辅助:
      辅助法术(双方, 阵营1, 阵营2, 出手者, 法术);
      break;
    case 法术家族::无:
      break;
  }
}
