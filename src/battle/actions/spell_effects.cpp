// The spells that do not strike: the school obstacles on enemies (金 遗忘, 木 poison, 水
// 冰冻, 火 昏睡, 土 混乱, or a heavenly obstacle by name), and the school supports on one's
// own side (金 attack, 木 heal and regeneration, 水 defence, 火 speed, 土), the heavenly
// supports by name, 养精蓄锐 and 舍身取义. A stronger application replaces a weaker one; a
// weaker one never shortens what runs.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "battle/actions/action_class.h"
#include "battle/actions/attack_packets.h"
#include "battle/actions/damage_rules.h"
#include "battle/actions/heavenly_skills.h"
#include "battle/actions/round_packets.h"
#include "battle/actions/summons.h"
#include "battle/fighter_packets.h"
#include "battle/round_resolution.h"
#include "battle/start_packets.h"
#include "character/formula.h"
#include "character/skills.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

constexpr std::int32_t k法术动作码 = 3;
constexpr std::int32_t k门派金 = 1;
constexpr std::int32_t k门派木 = 2;
constexpr std::int32_t k门派水 = 3;
constexpr std::int32_t k门派火 = 4;
constexpr std::int32_t k门派土 = 5;
constexpr std::int32_t k养精蓄锐技能 = 805;
constexpr std::int32_t k蓄锐怒气 = 80;
constexpr std::string_view k只给自己 = "暂时只允许给自己使用该技能";
constexpr std::string_view k舍身取义名 = "舍身取义";

// The names of the magic-weapon supports, which the skill table does not give.
std::string 法宝技能名(std::int32_t 技能) {
  // An empty result makes 辅助法术 fall back on the name and school from the skill table.
  switch (技能) {
    case 471:
      return "颠倒乾坤";
    case 472:
      return "金刚圈";
    case 475:
      return "嘲讽";
    default:
      return {};
  }
}

// Decides whose bar is sent. In 障碍法术 the 法力 is subtracted from any caster, but the bar goes out
// just for a player or a pet.
bool 须付费(const 阵容成员记录& 成员) { return 成员.类别 == k类别玩家 || 成员.类别 == k类别宠物; }

}  // namespace

// Works on the copies in 法术.目标记录: 道行计算 decides whether the spell lands and for how many rounds,
// the school's branch changes the statuses, and 置成员 stores each copy at the end of its pass. The
// caster is stored last.
void 战斗动作类::障碍法术(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者, 法术记录& 法术) {
  TRACE_ROUTINE("战斗动作类.障碍法术");
  const std::int32_t 回合 = 记录_.回合;
  const std::int32_t 出手ID = 出手者.成员ID;
  const 技能配置 配置 = 取技能配置(法术.技能);
  出手者.属性.法力 = 饱和取值(static_cast<double>(出手者.属性.法力) - 法术.耗蓝);
  开始出手(双方, 出手ID, 法术.主目标, k法术动作码, 法术.技能, 回合);
  if (须付费(出手者)) 更新血蓝条(双方, 出手者, 出手者.属性.气血, 出手者.属性.法力);
  取攻击动画(双方, 出手ID, 法术.主目标, 0, false, 2, false);
  std::vector<std::int32_t> 躲避;
  取技能动画(双方, 出手ID, 法术.目标列表, true, 0, false, 躲避);
  if (法术.有喊话) 战斗喊话(双方, 出手ID, 法术.喊话);

  for (阵容成员记录& 目标 : 法术.目标记录) {
    战斗状态记录& 状态 = 目标.状态;
    std::int32_t 回合数 = 0;
    bool 落下 = false;
    switch (配置.门派) {
      case k门派金:
        落下 = 道行计算(出手者, 目标, 回合数, k门派金) && 状态.冰冻 < 1;
        // The longer count wins: 遗忘 at 2 against a new 5 becomes 5 and ends 昏睡 and 防御中; at 6 it
        // stays 6 and those two are left as they are.
        if (落下 && 状态.遗忘 < 回合数) {
          状态.遗忘 = 回合数;
          状态.昏睡 = 0;
          状态.防御中 = 0;
        }
        break;
      case k门派木:
        // Nothing is changed here; a landed poison is handed to 施毒 after the switch, which also
        // sends the status.
        落下 = 道行计算(出手者, 目标, 回合数, k门派木) && 状态.冰冻 < 1;
        break;
      case k门派水:
        // 冰冻 renews itself, even on one already frozen.
        落下 = 道行计算(出手者, 目标, 回合数, k门派水);
        if (落下 && 状态.冰冻 < 回合数) {
          状态.冰冻 = 回合数;
          状态.遗忘 = 状态.中毒 = 状态.混乱 = 状态.昏睡 = 0;
        }
        // Outside the comparison, so a landed 冰冻 ends 防御中 even when the running count is longer
        // and stays.
        if (落下) 状态.防御中 = 0;
        break;
      case k门派火:
        落下 = 道行计算(出手者, 目标, 回合数, k门派火) && 状态.冰冻 < 1;
        if (落下 && 状态.昏睡 < 回合数) {
          状态.昏睡 = 回合数;
          状态.中毒 = 状态.混乱 = 状态.遗忘 = 0;
        }
        if (落下) 状态.防御中 = 0;
        break;
      case k门派土:
        落下 = 道行计算(出手者, 目标, 回合数, k门派土) && 状态.冰冻 < 1;
        if (落下 && 状态.混乱 < 回合数) {
          状态.混乱 = 回合数;
          状态.昏睡 = 0;
        }
        if (落下) 状态.防御中 = 0;
        break;
      default:
        // 落下 stays false on this path, so the status packet after the switch is not sent for a
        // named obstacle.
        if (!配置.名称.empty() && 道行计算(出手者, 目标, 回合数, 0) && 状态.冰冻 < 1) {
          std::int32_t 倒地 = 0;
          阵容成员记录 倒地者;
          出手障碍天技(双方, 配置.名称, 出手者, 目标, 回合, 倒地, 倒地者);
          // 法术掠阵 turns 倒地者 into the reserve in place, so the notice below carries the newcomer's
          // id.
          if (倒地 != 0 && 法术掠阵(阵营1, 阵营2, 倒地者, nullptr, false, false)) {
            发送缓冲 通知;
            掠阵(通知, 倒地者.成员ID);
            服务_Send_快速(客户表().ID取客户(倒地者.关联ID), 通知);
          }
        }
        break;
    }
    if (落下 && 配置.门派 == k门派木) {
      施毒(双方, 阵营1, 阵营2, 出手者, 目标, 法术, 回合数);
    } else if (落下) {
      附加战斗状态(双方, 目标.成员ID, 状态);
    }
    置成员(目标);
  }
  置成员(出手者);
  结束出手(双方, 出手ID);
}

// Applies the poison and its first loss of 气血 at once. The statuses go out at the end, because the
// loss may fell the target and 法术倒地 may change the record.
void 战斗动作类::施毒(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, const 阵容成员记录& 出手者, 阵容成员记录& 目标,
                  法术记录& 法术, std::int32_t 回合数) {
  战斗状态记录& 状态 = 目标.状态;
  战斗属性记录& 附加 = 目标.附加属性;
  if (状态.中毒 < 回合数) 状态.中毒 = 回合数;
  // Poison ends the supports; those with a bonus show the panel again.
  bool 面板 = false;
  if (状态.金辅助 > 0) {
    状态.金辅助 = 0;
    附加.物伤 = 附加.法伤 = 0;
    面板 = true;
  }
  if (状态.水辅助 > 0) {
    状态.水辅助 = 0;
    附加.防御 = 0;
    面板 = true;
  }
  if (状态.火辅助 > 0) {
    状态.火辅助 = 0;
    附加.速度 = 0;
    面板 = true;
  }
  if (状态.土辅助 > 0) 状态.土辅助 = 0;
  // A fifth of the caster's 最大气血, scaled by spell level over 200: 10000 at level 100 gives 2000 *
  // 100 / 200 = 1000. The 5.0 keeps the arithmetic in double. 中毒量 takes the new value even when
  // the older round count stays.
  std::int32_t 毒 = 饱和取值(出手者.属性.最大气血 / 5.0 * 法术.等级 / 200.0);
  目标.属性.中毒量 = 毒;
  const std::int32_t 目标ID = 目标.成员ID;
  // Strictly less: poison equal to the remaining 气血 fells the target, and the loss shown is then
  // cut to what it had left.
  if (毒 < 目标.属性.气血) {
    目标.属性.气血 -= 毒;
    更新血蓝条(双方, 目标, 目标.属性.气血);
    取掉血动画(双方, 目标ID, 目标ID, 毒);
  } else {
    毒 = 目标.属性.气血;
    目标.属性.气血 = 0;
    目标.存活 = 0;
    取掉血动画(双方, 目标ID, 目标ID, 毒);
    取倒地动画(双方, 目标ID);
    更新血蓝条(双方, 目标, 0);
    // A reserve that comes in here starts without the fallen pet's statuses.
    法术倒地(双方, 阵营1, 阵营2, 目标, &法术.目标记录, true, true);
  }
  目标.状态.防御中 = 0;
  // Reads the id from the record, not from 目标ID: after 法术倒地 the record may hold a reserve pet with
  // another id.
  附加战斗状态(双方, 目标.成员ID, 目标.状态);
  if (面板) 附加战斗面板(双方, 目标.成员ID, 目标.附加属性);
}

// Order matters: the caster's own changes are made and stored first, then each target is changed
// and stored. 落下 marks the schools whose status and panel are sent together after the switch.
void 战斗动作类::辅助法术(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者, 法术记录& 法术) {
  TRACE_ROUTINE("战斗动作类.辅助法术");
  const std::int32_t 回合 = 记录_.回合;
  const std::int32_t 出手ID = 出手者.成员ID;
  const 技能配置 配置 = 取技能配置(法术.技能);
  const std::string 法宝名 = 法宝技能名(法术.技能);
  const std::string 名称 = 法宝名.empty() ? 配置.名称 : 法宝名;
  // A magic-weapon name forces school 0, so skill 471 reaches the default branch and is handled by
  // name, whatever school the table gives it.
  const std::int32_t 门派 = 法宝名.empty() ? 配置.门派 : 0;
  const std::int32_t 回合数 = 取辅助持续回合数(法术.等级);

  开始出手(双方, 出手ID, 法术.主目标, k法术动作码, 法术.技能, 回合);
  if (须付费(出手者)) 更新血蓝条(双方, 出手者, 出手者.属性.气血, 出手者.属性.法力, 出手者.属性.怒气);
  取攻击动画(双方, 出手ID, 法术.主目标, 0, false, 2, false);
  std::vector<std::int32_t> 躲避;
  取技能动画(双方, 出手ID, 法术.目标列表, false, 0, false, 躲避);
  if (法术.有喊话) 战斗喊话(双方, 出手ID, 法术.喊话);

  // ---- what the caster does to itself
  if (出手者.类别 == k类别宠物 && 法术.技能 == k养精蓄锐技能) {
    if (法术.主目标 != 出手ID) 文本提示(客户表().ID取客户(出手者.关联ID), k只给自己);
    出手者.属性.怒气 -= k蓄锐怒气;
    更新血蓝条(双方, 出手者, 出手者.属性.气血, 0, 出手者.属性.怒气);
    法术.主目标 = 出手ID;
    法术.目标列表.assign(1, 出手ID);
    // Copied after the 怒气 is taken. The target loop stores this copy over the caster, so an
    // earlier copy would give the 80 back.
    法术.目标记录.assign(1, 出手者);
  }
  if (名称 == k舍身取义名) {
    const std::int32_t 最大气血 = 出手者.属性.最大气血;
    出手者.属性.气血 = 0;
    出手者.存活 = 0;
    更新血蓝条(双方, 出手者, 0);
    取掉血动画(双方, 出手ID, 出手ID, 最大气血);
    取倒地动画(双方, 出手ID);
    法术倒地(双方, 阵营1, 阵营2, 出手者, nullptr, false);
  }
  // Must come before the target loop: a caster who is also a target is stored again there with the
  // support, and storing him afterwards would wipe it out.
  置成员(出手者);

  // ---- the targets
  for (阵容成员记录& 目标 : 法术.目标记录) {
    战斗状态记录& 状态 = 目标.状态;
    战斗属性记录& 附加 = 目标.附加属性;
    const std::int32_t 目标ID = 目标.成员ID;
    // Poison or 冰冻 blocks four of the schools; the 木 branch tests 冰冻 alone, so a poisoned target
    // can still be healed.
    const bool 无障碍 = 状态.中毒 < 1 && 状态.冰冻 < 1;
    bool 落下 = false;
    switch (门派) {
      case k门派金:
        if ((落下 = 无障碍)) {
          状态.金辅助 = std::max(状态.金辅助, 回合数);
          // 金 and 火 exclude each other, as do 水 and 土: the branch clears the rival's rounds and
          // any bonus it holds before its own is worked out.
          附加.速度 = 0;
          状态.火辅助 = 0;
          计算战斗辅助属性(目标, 法术.等级, k门派金);
        }
        break;
      case k门派木:
        if (状态.冰冻 < 1) {
          状态.木辅助 = std::max(状态.木辅助, 回合数);
          // Kept to show the real gain: 300 raised to 800 shows 500. This branch sends its own
          // status frame, so 落下 stays false.
          const std::int32_t 原有 = 目标.属性.气血;
          计算战斗辅助属性(目标, 法术.等级, k门派木);
          更新血蓝条(双方, 目标, 目标.属性.气血);
          取加血动画(双方, 目标ID, 目标ID, 饱和取值(static_cast<double>(目标.属性.气血) - 原有));
          if (目标.存活 == 0) {
            目标.存活 = 1;
            取复活动画(双方, 目标ID);
          }
          开始出手(双方, 0, 0, 0, 0, 回合);
          附加战斗状态(双方, 目标ID, 状态);
          结束出手(双方, 0);
        }
        break;
      case k门派水:
        if ((落下 = 无障碍)) {
          状态.水辅助 = std::max(状态.水辅助, 回合数);
          状态.土辅助 = 0;
          计算战斗辅助属性(目标, 法术.等级, k门派水);
        }
        break;
      case k门派火:
        if ((落下 = 无障碍)) {
          状态.火辅助 = std::max(状态.火辅助, 回合数);
          状态.金辅助 = 0;
          附加.物伤 = 附加.法伤 = 0;
          计算战斗辅助属性(目标, 法术.等级, k门派火);
        }
        break;
      case k门派土:
        if ((落下 = 无障碍)) {
          状态.土辅助 = std::max(状态.土辅助, 回合数);
          if (状态.水辅助 > 0) {
            状态.水辅助 = 0;
            附加.防御 = 0;
          }
        }
        break;
      default:
        if (名称 == k舍身取义名) {
          // Only the fallen target the caster picked is raised, at half its 最大气血 in whole numbers:
          // 1001 gives 500.
          if (目标ID == 出手者.目标ID && 目标.存活 == 0) {
            目标.存活 = 1;
            目标.属性.气血 = 目标.属性.最大气血 / 2;
            更新血蓝条(双方, 目标, 目标.属性.气血, 目标.属性.法力);
            取复活动画(双方, 目标ID);
          }
        } else if (!名称.empty()) {
          出手辅助天技(双方, 名称, 回合数, 目标, 出手者, true);
        }
        break;
    }
    if (落下) {
      开始出手(双方, 0, 0, 0, 0, 回合);
      附加战斗状态(双方, 目标ID, 状态);
      附加战斗面板(双方, 目标ID, 附加);
      结束出手(双方, 0);
    }
    置成员(目标);
  }
  结束出手(双方, 出手ID);
}
