/*
 * Settles the target's answer to a hit by changing the status counters and 气血 of the records
 * passed in. One function picks a shield by damage kind and spends or breaks it. The other takes
 * the first counter that applies and sizes it from the damage; a shared helper then deducts it
 * from the attacker and settles its fall.
 */
#include "battle/actions/shields.h"

#include <algorithm>
#include <array>

#include "battle/actions/attack_packets.h"
#include "battle/actions/damage_rules.h"
#include "battle/actions/round_packets.h"
#include "battle/actions/soul_artefacts.h"
#include "battle/fighter_packets.h"
#include "character/formula.h"
#include "core/random.h"

namespace {

constexpr std::int32_t k轮回特效 = 1445;

// A counter to the attacker: at least 1, and never more than it has.
void 反伤攻击者(发送缓冲& 缓冲, 阵容成员记录& 攻击者, std::int32_t 反伤, std::int32_t& 倒地宠物,
             阵容成员记录& 攻击者副本) {
  反伤 = std::max(反伤, 1);
  战斗属性记录& 属性 = 攻击者.属性;
  if (反伤 < 属性.气血) {
    属性.气血 = 饱和取值(static_cast<double>(属性.气血) - 反伤);
    更新血蓝条(缓冲, 攻击者, 属性.气血);
    取掉血动画(缓冲, 攻击者.成员ID, 攻击者.成员ID, 反伤);
    return;
  }
  // A felling counter is cut to the 气血 left: 500 against 120 shows a loss of 120.
  反伤 = 属性.气血;
  属性.气血 = 0;
  攻击者.存活 = 0;
  更新血蓝条(缓冲, 攻击者, 0);
  取掉血动画(缓冲, 攻击者.成员ID, 攻击者.成员ID, 反伤);
  取倒地动画(缓冲, 攻击者.成员ID);
  // Revival comes before 倒地消失, so a fighter that stands up again neither leaves the field nor sets
  // 倒地宠物.
  if (取几率(static_cast<float>(攻击者.几率.复活几率)) && 攻击者.几率.复活次数 > 0) {
    攻击者.存活 = 1;
    属性.气血 = 属性.最大气血;
    属性.法力 = 属性.最大法力;
    --攻击者.几率.复活次数;
    更新血蓝条(缓冲, 攻击者, 属性.气血, 属性.法力);
    取复活动画(缓冲, 攻击者.成员ID);
    战斗喊话(缓冲, 攻击者.成员ID, k复活喊话);
  } else if (攻击者.倒地消失 != 0) {
    攻击者.离场 = 1;
    攻击者.存活 = 0;
    取消失动画(缓冲, 攻击者.成员ID);
    if (攻击者.类别 == k类别宠物) 倒地宠物 = 1;
  }
  攻击者副本 = 攻击者;
}

}  // namespace

bool 目标免伤天技(发送缓冲& 缓冲, 阵容成员记录& 目标, std::int32_t 必杀码, std::string_view 类型) {
  战斗状态记录& s = 目标.状态;
  std::int32_t* 护盾 = nullptr;
  if (类型 == k法术伤害) {
    护盾 = s.如意圈 > 0 ? &s.如意圈 : s.金刚圈 > 0 ? &s.金刚圈 : nullptr;
  } else if (s.神龙罩 > 0) {
    护盾 = &s.神龙罩;
  }
  if (护盾 == nullptr) return false;
  if (必杀码 == k攻击必杀码) {
    *护盾 = 0;
  } else if (--*护盾 > 0) {
    return true;
  }
  // Reached only with the shield at 0: a count of 3 blocks two ordinary hits and ends on the
  // third. Round end lowers the same count.
  附加战斗状态(缓冲, 目标.成员ID, 目标.状态, 目标.魂器);
  return false;
}

bool 目标反伤天技(发送缓冲& 缓冲, 阵容成员记录& 攻击者, 阵容成员记录& 目标, std::int32_t 伤害, std::int32_t 连击,
              std::int32_t& 倒地宠物, 阵容成员记录& 攻击者副本, std::string_view 类型) {
  const bool 法术 = 类型 == k法术伤害;
  std::int32_t 反伤 = 0;
  if (!法术 && 取几率(static_cast<float>(目标.几率.反震率)) && 目标.存活 != 0) {
    if (目标.魂器 == "魂器·轮回") {
      const std::int32_t 回复 = 魂器附加属性(目标.魂器, 目标.魂器等级).取(1);
      战斗头顶特效(缓冲, 目标.成员ID, k轮回特效, "轮回");
      取加血动画(缓冲, 目标.成员ID, 目标.成员ID, 回复);
      // The bar stops at 最大气血, though the number shown above is the whole heal.
      目标.属性.气血 = 饱和取值(std::min(static_cast<double>(目标.属性.气血) + 回复,
                                       static_cast<double>(目标.属性.最大气血)));
      更新血蓝条(缓冲, 目标, 目标.属性.气血);
    }
    // A hit of 300 with 反震度 50 returns 100.
    反伤 = 饱和取值(static_cast<double>(伤害) * 目标.几率.反震度 / 150);
  } else if (目标.法宝 == "阴阳镜" && 取几率(目标.几率.出法宝)) {
    取法宝动画(缓冲, 目标.成员ID, "阴阳镜");
    反伤 = 连击伤害递减(伤害, 连击);
  } else {
    std::int32_t& 反伤盾 = 法术 ? 目标.状态.五色光环 : 目标.状态.乾坤罩;
    if (反伤盾 <= 0) return false;
    反伤盾 = 0;
    附加战斗状态(缓冲, 目标.成员ID, 目标.状态, 目标.魂器);
    反伤 = 连击伤害递减(伤害, 连击);
  }
  反伤攻击者(缓冲, 攻击者, 反伤, 倒地宠物, 攻击者副本);
  return true;
}
