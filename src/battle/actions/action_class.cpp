#include "battle/actions/action_class.h"

#include <algorithm>
#include <string>

#include "battle/action_intake.h"
#include "battle/lineups/lineup_helpers.h"
#include "battle/round_resolution.h"
#include "character/formula.h"
#include "character/skill_store.h"
#include "core/trace.h"

namespace {

// Skills whose user acts before everybody: its speed counts ten thousand times.
constexpr std::int32_t k先手技能1 = 258;
constexpr std::int32_t k先手技能2 = 265;
constexpr double k先手倍数 = 10000.0;
// A skill every fighter knows, whatever its skills document holds.
constexpr std::int32_t k通用技能 = 471;

// Whether the fighter has the skill it casts, as the spell action finds it: a player in
// its skill store or on its fighting pet, a pet in its own document. A monster's action
// is the server's choice.
bool 会此技能(const 阵容成员记录& 成员, std::int32_t 技能) {
  配置表 宠物;
  配置表 条;
  if (成员.类别 == k类别玩家) {
    技能类 技能库;
    技能库.打开(成员.成员ID);
    bool 存在 = false;
    技能库.取技能(技能, 存在);
    return 存在 || (取宠物(成员.成员ID, 成员.关联ID, 宠物) && 战斗动作类::技能判断(技能, 条, 宠物));
  }
  if (成员.类别 == k类别宠物) return 取宠物(成员.关联ID, 成员.成员ID, 宠物) && 战斗动作类::技能判断(技能, 条, 宠物);
  return true;
}

// The first-strike skills speed up only their own cast: an attack, an item or a flight
// that names the skill's number in its argument gets nothing, nor a skill the fighter
// does not have.
bool 先手施法(const 阵容成员记录& 成员) {
  if (成员.动作参数 != k先手技能1 && 成员.动作参数 != k先手技能2) return false;
  if (成员.动作类型 != k动作法术 && 成员.动作类型 != k动作法术别名) return false;
  return 会此技能(成员, 成员.动作参数);
}

std::int32_t 出手速度(const 阵容成员记录& 成员, bool 先手) {
  std::int32_t 速度 = 饱和取值(static_cast<double>(成员.属性.速度) + 成员.附加属性.速度);
  if (先手) 速度 = 饱和取值(速度 * k先手倍数);
  return 速度;
}

}  // namespace

战斗动作类::战斗动作类(战斗记录 记录) : 记录_(std::move(记录)) {
  for (const std::int32_t 号 : {1, 2}) {
    for (const 阵容成员记录& 成员 : 记录_.阵营(号)) 置阵营(成员.成员ID, 号);
  }
}

std::int32_t 战斗动作类::取阵营(std::int32_t 成员ID, bool 对方) const {
  std::int32_t 阵营 = 0;
  for (const auto& [id, 号] : 阵营表_) {
    if (id == 成员ID) {
      阵营 = 号;
      break;
    }
  }
  if (对方) return 阵营 == 1 ? 2 : 1;
  return 阵营;
}

void 战斗动作类::置阵营(std::int32_t 成员ID, std::int32_t 阵营) {
  for (auto& [id, 号] : 阵营表_) {
    if (id == 成员ID) {
      号 = 阵营;
      return;
    }
  }
  阵营表_.emplace_back(成员ID, 阵营);
}

void 战斗动作类::删阵营(std::int32_t 成员ID) {
  std::erase_if(阵营表_, [&](const auto& 项) { return 项.first == 成员ID; });
}

阵容列表* 战斗动作类::阵营列表(std::int32_t 阵营) {
  if (阵营 == 1) return &记录_.阵营1;
  if (阵营 == 2) return &记录_.阵营2;
  return nullptr;
}

bool 战斗动作类::正在出手(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2) {
  TRACE_ROUTINE("战斗动作类.正在出手");
  if (记录_.阵营1.empty() || 记录_.阵营2.empty()) return false;
  // The choice looks neither at 存活 nor at 离场: the action decides whether its fighter
  // can still act.
  阵容成员记录* 选中 = nullptr;
  std::int32_t 最快 = 0;
  for (const std::int32_t 号 : {1, 2}) {
    for (阵容成员记录& 成员 : 记录_.阵营(号)) {
      if (成员.待出手 == 0) continue;
      const std::int32_t 速度 = 出手速度(成员, 先手施法(成员));
      if (速度 > 最快) {
        选中 = &成员;
        最快 = 速度;
      }
    }
  }
  if (选中 == nullptr) return false;
  选中->待出手 = 0;
  阵容成员记录 出手者 = *选中;
  switch (出手者.动作类型) {
    case k动作不攻击:
      // Forgetting (遗忘) or confusion (混乱) beyond this round turns a defence into an
      // attack.
      if (出手者.状态.遗忘 > 1 || 出手者.状态.混乱 > 1) {
        物理动作(双方, 阵营1, 阵营2, 出手者);
      } else {
        开始出手(双方, 出手者.成员ID, 出手者.成员ID, 0, 0, 记录_.回合);
        结束出手(双方, 出手者.成员ID);
      }
      break;
    case k动作物理:
      物理动作(双方, 阵营1, 阵营2, 出手者);
      break;
    case k动作法术:
    case k动作法术别名:
      法术动作(双方, 阵营1, 阵营2, 出手者);
      break;
    case k动作道具:
      道具动作(双方, 阵营1, 阵营2, 出手者);
      break;
    case k动作逃跑:
      逃跑动作(双方, 阵营1, 阵营2, 出手者);
      break;
    // A summon or recall that is refused ends only its fighter's turn: the others still
    // act this round.
    case k动作召唤:
      召唤动画(双方, 阵营1, 阵营2, 出手者);
      break;
    case k动作召回:
      召回动作(双方, 阵营1, 阵营2, 出手者);
      break;
    case k动作捕捉:
      捕捉动作(双方, 出手者);
      break;
    default:
      // 9 (a capture already shown) and kinds without an action play nothing.
      break;
  }
  return true;
}

bool 战斗动作类::技能判断(std::int32_t 技能, 配置表& 技能对象, const 配置表& 技能文档) {
  for (const char* 组 : {"//基础技能.", "//天技技能."}) {
    const std::string 路径 = 组 + std::to_string(技能);
    if (技能文档.has(路径)) {
      技能对象 = 技能文档.object(路径);
      return true;
    }
  }
  return 技能 == k通用技能;
}

void 战斗动作类::捕捉动作(发送缓冲& 双方, 阵容成员记录& 出手者) {
  // A capture plays nothing in the round.
  (void)双方, (void)出手者;
}
