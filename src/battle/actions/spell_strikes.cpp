// The two damaging spells: the spell strike (one or more hits of 法伤 on up to the target
// count of enemies) and 力魄 (one swing of 物伤 on a main target and those standing around
// it); and what becomes of a fighter a spell fells: it stands up again on its revive
// chance, or vanishes, a pet giving its place to its reserve.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "battle/actions/action_class.h"
#include "battle/actions/attack_packets.h"
#include "battle/actions/battle_settings.h"
#include "battle/actions/damage_rules.h"
#include "battle/actions/reserve_pets.h"
#include "battle/actions/round_packets.h"
#include "battle/actions/shields.h"
#include "battle/actions/skill_helpers.h"
#include "battle/actions/soul_artefacts.h"
#include "battle/actions/summons.h"
#include "battle/fighter_packets.h"
#include "battle/round_resolution.h"
#include "battle/start_packets.h"
#include "character/formula.h"
#include "character/skills.h"
#include "core/random.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

constexpr std::int32_t k法术攻击码 = 2;
constexpr std::int32_t k力魄动作码 = 2;
constexpr std::int32_t k力魄技能 = 501;
constexpr std::int32_t k力魄攻击码 = 1;
// The hits 番天印 gives when the operator's setting is no sensible count.
constexpr std::int32_t k番天印默认连击 = 2;
constexpr std::int32_t k番天印最多连击 = 10;
constexpr std::int32_t k修罗术每击等级 = 20;
constexpr std::int32_t k修罗术最多连击 = 4;
// These bonuses are added to the multiplier, not multiplied into it: a player's tier 2 spell at
// 1.3 with 怒击 strikes at 1.8, and 养精蓄锐 on top makes it 3.8.
constexpr float k怒击加成 = 0.5f;
constexpr float k降魔斩加成 = 0.3f;
constexpr float k养精蓄锐加成 = 2.0f;
constexpr std::string_view k养精蓄锐提示 = "#Y养精蓄锐!宠物伤害加成2倍";
constexpr double k防御中加成 = 1.2;
constexpr double k法术破防度基数 = 200.0;
constexpr double k法术破天破防 = 100.0 / 200.0;
// Every 力魄 target after the main one takes the strike weakened by this.
constexpr double k力魄分摊 = 1.3;
constexpr std::int32_t k伏虎回合 = 5;
constexpr std::int32_t k法术鬼步回合 = 8;
constexpr std::int32_t k魂灯回合 = 5;
constexpr std::int32_t k法术润泽特效 = 1443;

// The multiplier of a spell strike by the skill's tier: players and pets have their own
// rows; every other fighter strikes at 1.
float 介数倍率(std::int32_t 类别, std::int32_t 介数) {
  static constexpr std::array<float, 5> k玩家{1.0f, 1.3f, 1.4f, 1.6f, 1.5f};
  static constexpr std::array<float, 5> k宠物{1.4f, 1.5f, 1.0f, 1.7f, 1.0f};
  // Guards the array index below, since the tier comes from the skill table: tier 4 reads index 3,
  // 1.7 for a pet, while tier 0 or 6 strikes at 1.
  if (介数 < 1 || 介数 > 5) return 1.0f;
  const auto 序 = static_cast<std::size_t>(介数 - 1);
  if (类别 == k类别玩家) return k玩家[序];
  if (类别 == k类别宠物) return k宠物[序];
  return 1.0f;
}

// 番天印's hits from the operator's text: anything outside 1 to 10 (a slip of the keyboard
// would write thousands of frames into one round) counts as the form's default.
std::int32_t 番天印连击() {
  const std::int32_t 次数 = 番天印连击次数();
  return 次数 >= 1 && 次数 <= k番天印最多连击 ? 次数 : k番天印默认连击;
}

float 法术几率(double 百分比) { return static_cast<float>(百分比); }

bool 付费者(const 阵容成员记录& 成员) { return 成员.类别 == k类别玩家 || 成员.类别 == k类别宠物; }


void 回复气血(战斗属性记录& 属性, std::int32_t 数值) {
  // Added in double so that the sum cannot overflow, then capped: 950 plus 100 with a maximum of
  // 1000 gives 1000.
  属性.气血 = 饱和取值(std::min(static_cast<double>(属性.气血) + 数值, static_cast<double>(属性.最大气血)));
}

// The reserve notice to the owner of a pet that just came in.
void 通知掠阵(std::int32_t 主人ID, std::int32_t 新宠物ID) {
  发送缓冲 通知;
  掠阵(通知, 新宠物ID);
  服务_Send_快速(客户表().ID取客户(主人ID), 通知);
}

}  // namespace

// Turns the record of a fallen pet into its reserve in place and puts it into the battle lists.
// False means no reserve came in. With 关联记录 null, no copies are relinked and no notice is sent
// from here.
bool 战斗动作类::法术掠阵(发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 宠物, std::vector<阵容成员记录>* 关联记录,
                      bool 通知主人, bool 清空状态) {
  // Saved first, because the record carries the newcomer's id once 取掠阵信息 has succeeded, and the
  // old id is still needed to find the place and the links.
  const std::int32_t 旧ID = 宠物.成员ID;
  if (!取掠阵信息(宠物)) return false;
  // Before 掠阵替换, which copies the record into the side's list; cleared later, the list would keep
  // the old statuses.
  if (清空状态) 宠物.状态 = 战斗状态记录{};
  掠阵替换(旧ID, 宠物);
  const std::int32_t 阵营 = 取阵营(宠物.成员ID);
  快速_掠阵包A(阵营 == 1 ? 阵营1 : 阵营2, 宠物);
  快速_掠阵包B(阵营 == 1 ? 阵营2 : 阵营1, 宠物);
  if (关联记录 == nullptr) return true;
  for (阵容成员记录& 记录 : *关联记录) {
    // 掠阵替换 relinks the owner in the side's list, but not in the caller's copies. Left alone, such
    // a copy would bring the old pet's id back when it is stored.
    if (记录.关联ID != 旧ID || 记录.成员ID == 宠物.成员ID) continue;
    记录.关联ID = 宠物.成员ID;
    if (通知主人) {
      发送缓冲 通知;
      掠阵(通知, 宠物.成员ID);
      服务_Send_快速(记录.连接ID, 通知);
    }
  }
  return true;
}

// Expects a fighter whose 气血 is already 0. It stands up again, stays lying, or vanishes, and a
// vanished pet may be replaced within the same record, so callers must not assume the id is
// unchanged.
void 战斗动作类::法术倒地(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 倒地者,
                      std::vector<阵容成员记录>* 关联记录, bool 通知主人, bool 清空状态) {
  const std::int32_t id = 倒地者.成员ID;
  if (取几率(法术几率(倒地者.几率.复活几率)) && 倒地者.几率.复活次数 > 0) {
    倒地者.存活 = 1;
    倒地者.属性.气血 = 倒地者.属性.最大气血;
    倒地者.属性.法力 = 倒地者.属性.最大法力;
    --倒地者.几率.复活次数;
    更新血蓝条(双方, 倒地者, 倒地者.属性.气血, 倒地者.属性.法力);
    取复活动画(双方, id);
    战斗喊话(双方, id, k复活喊话);
    return;
  }
  // Without this mark the fighter stays on the field as fallen, with the values the caller has
  // set.
  if (倒地者.倒地消失 != 1) return;
  倒地者.存活 = 0;
  倒地者.离场 = 1;
  取消失动画(双方, id);
  if (倒地者.类别 == k类别宠物) 法术掠阵(阵营1, 阵营2, 倒地者, 关联记录, 通知主人, 清空状态);
}

void 战斗动作类::法术攻击(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者, 法术记录& 法术) {
  TRACE_ROUTINE("战斗动作类.法术攻击");
  const std::int32_t 回合 = 记录_.回合;
  const std::int32_t 出手ID = 出手者.成员ID;
  float 倍率 = 介数倍率(出手者.类别, 取技能配置(法术.技能).介数);
  std::int32_t 连击数 = 1;
  // Collects the animations drawn before the first frame is opened; they are appended inside that
  // frame once 开始出手 has been written.
  发送缓冲 预备;

  // ---- what the strike draws once
  if (出手者.法宝 == "番天印" && 取几率(出手者.几率.出法宝)) {
    取法宝动画(预备, 出手ID, 出手者.法宝);
    天书文本动画(预备, 出手ID, 出手者.法宝);
    连击数 = 番天印连击();
  }
  std::string 书名;
  std::int32_t 书效果 = 0;
  几率出现天书(出手者.天书, k天书法术, 书名, 书效果, 出手者);
  bool 破天 = false;
  if (书名 == "修罗术") {
    // Replaces a count drawn from 番天印. Level 59 gives 2 hits, level 100 gives 5 cut to 4.
    连击数 = std::min(出手者.等级 / k修罗术每击等级, k修罗术最多连击);
  } else if (书名 == "怒击") {
    倍率 += k怒击加成;
  } else if (书名 == "降魔斩") {
    倍率 += k降魔斩加成;
  } else if (书名 == "破天") {
    破天 = true;
  }
  if (!书名.empty()) 天书文本动画(预备, 出手ID, 书名);
  // 修罗术 below level 20 strikes no time at all: nothing is shown and nothing paid.
  if (连击数 <= 0) return;
  // Tested after the return above, so a strike of no hits does not use the status up.
  if (出手者.状态.养精蓄锐 > 0) {
    文本提示(客户表().ID取客户(出手者.关联ID), k养精蓄锐提示);
    出手者.状态.养精蓄锐 = 0;
    附加战斗状态(双方, 出手ID, 出手者.状态);
    倍率 += k养精蓄锐加成;
  }

  // ---- the hits
  std::int32_t 效果 = 0;
  bool 有倒地 = false;
  bool 出手者消失 = false;
  for (std::int32_t 第 = 1; 第 <= 连击数 && (!法术.存活.empty() || !法术.目标列表.empty()); ++第) {
    // Before each later hit the first fallen target found triggers a new choice of targets; 有倒地
    // then stays set, so the hits after it choose again too.
    if (第 > 1) {
      for (阵容成员记录& 倒下 : 法术.目标记录) {
        if (倒下.存活 != 0) continue;
        有倒地 = true;
        // A fallen player's taunt passes to its pet.
        if (倒下.类别 == k类别玩家 && 倒下.状态.嘲讽 > 0) {
          const std::int32_t 嘲讽 = 倒下.状态.嘲讽;
          倒下.状态.嘲讽 = 0;
          附加战斗状态(双方, 倒下.成员ID, 倒下.状态);
          置成员(倒下);
          auto 在列 = std::find_if(法术.目标记录.begin(), 法术.目标记录.end(),
                                  [&](const 阵容成员记录& 记录) { return 记录.成员ID == 倒下.关联ID; });
          阵容成员记录 宠物 = 取成员(倒下.关联ID, 取阵营(倒下.成员ID));
          if (宠物.成员ID != 0) {
            宠物.状态.嘲讽 = 嘲讽;
            附加战斗状态(双方, 宠物.成员ID, 宠物.状态);
            置成员(宠物);
            // The copy in the target list needs the taunt as well, or storing the targets below
            // would overwrite the pet with its old value.
            if (在列 != 法术.目标记录.end()) 在列->状态.嘲讽 = 嘲讽;
          }
        }
        break;
      }
      if (有倒地) {
        // Stored before choosing again, because a successful choice replaces 法术 and with it the
        // copies that hold the damage so far.
        置成员(出手者);
        for (const 阵容成员记录& 目标 : 法术.目标记录) 置成员(目标);
        // The choice works on a copy, so when it fails the strike goes on with the old targets.
        法术记录 重选 = 法术;
        if (法术选目标(出手者, 重选, true)) 法术 = std::move(重选);
      }
    }
    const std::int32_t 主目标 = 法术.主目标;
    开始出手(双方, 出手ID, 主目标, 出手者.动作类型, 法术.技能, 回合);
    if (第 == 1) {
      双方.追加(预备.取内容());
      if (付费者(出手者)) {
        // Paid on the first hit alone, however many hits follow.
        出手者.属性.法力 = 饱和取值(static_cast<double>(出手者.属性.法力) - 法术.耗蓝);
        更新血蓝条(双方, 出手者, 出手者.属性.气血, 出手者.属性.法力);
      }
    }
    取攻击动画(双方, 出手ID, 主目标, 0, false, k法术攻击码, false);
    if (取几率(法术几率(出手者.几率.法术必杀率))) {
      倍率 = static_cast<float>(倍率 + 法术必杀伤害系数());
      效果 = k攻击必杀码;
    }
    std::vector<std::int32_t> 躲避;
    取技能动画(双方, 出手ID, 法术.目标列表, true, 效果, true, 躲避);

    for (阵容成员记录& 目标 : 法术.目标记录) {
      const std::int32_t 目标ID = 目标.成员ID;
      战斗状态记录& 状态 = 目标.状态;
      战斗属性记录& 属性 = 目标.属性;
      // 定海珠 is ready again once a round, whoever strikes first.
      if (状态.定海珠回合 < 回合) 状态.定海珠就绪 = 1;
      状态.定海珠回合 = 回合;
      // Tested after the 定海珠 marks, so these are kept up even for a frozen or fallen target that
      // takes no damage.
      if (状态.冰冻 >= 1 || 目标.存活 != 1) continue;

      const std::int32_t 法伤 = 饱和取值(static_cast<double>(出手者.属性.法伤) + 出手者.附加属性.法伤);
      std::int32_t 伤害 = 饱和取值(static_cast<double>(法伤) + 战斗强力伤害(出手者, 法伤, false));
      伤害 = 饱和取值(伤害 * static_cast<double>(倍率));
      // Comes before the shield and dodge checks, so a sleeper wakes even when the hit does
      // nothing; in 力魄攻击 it wakes only when really struck.
      if (状态.昏睡 > 0) {
        状态.昏睡 = 0;
        附加战斗状态(双方, 目标ID, 状态);
      }
      // Stops one hit a round: the first block clears 定海珠就绪, so a second hit in the same round
      // goes through.
      if (目标.法宝 == "定海珠" && 取几率(目标.几率.出法宝) && 状态.定海珠就绪 >= 1) {
        状态.定海珠就绪 = 0;
        取法宝动画(双方, 目标ID, 目标.法宝);
        天书文本动画(双方, 目标ID, 目标.法宝);
        continue;
      }
      if (目标免伤天技(双方, 目标, 效果, k法术伤害)) continue;
      if (std::find(躲避.begin(), 躲避.end(), 目标ID) != 躲避.end()) {
        if (目标.魂器 == "魂器·伏虎" && 取几率(法术几率(目标.几率.出魂器))) {
          // Set on the dodger and spent when it strikes its own picked target, where it adds the
          // soul damage.
          状态.伏虎 = k伏虎回合;
          附加战斗状态(双方, 目标ID, 状态, 目标.魂器);
        }
        // Only while 鬼步 is not running, otherwise each further dodge would add the 防御 bonus again.
        if (目标.魂器 == "魂器·鬼步" && 状态.鬼步 <= 0) {
          目标.附加属性.防御 = 饱和取值(static_cast<double>(目标.附加属性.防御) +
                                        魂器附加属性(目标.魂器, 目标.魂器等级).取(6));
          状态.鬼步 = k法术鬼步回合;
          附加战斗面板(双方, 目标ID, 目标.附加属性);
          附加战斗状态(双方, 目标ID, 状态, "魂器·鬼步");
          天书文本动画(双方, 目标ID, "鬼步");
        }
        continue;
      }

      // ---- the defence
      std::int32_t 防御 = 饱和取值(static_cast<double>(属性.防御) + 目标.附加属性.防御);
      if (状态.防御中 == 1 && 检测障碍状态(目标) == 0) 防御 = 饱和取值(防御 * k防御中加成);
      // A strike weaker than the defence meets half of it: 100 against 150 meets 75 and leaves 25.
      if (伤害 < 防御) 防御 /= 2;
      if (取几率(法术几率(static_cast<double>(出手者.几率.破防率) + 出手者.附加属性.破防加成)) || 破天) {
        天书文本动画(双方, 目标ID, "破防");
        // 破天 halves the defence of one target and is then used up. An ordinary break counts only
        // if the damage is still below the defence: 60 against 100 with 破防度 100 meets 100 * 100 /
        // 200 = 50 and leaves 10.
        if (破天) {
          防御 = 饱和取值(防御 * k法术破天破防);
          破天 = false;
        } else if (伤害 < 防御) {
          防御 = 饱和取值(static_cast<double>(防御) * 出手者.几率.破防度 / k法术破防度基数);
        }
      }
      伤害 = 饱和取值(static_cast<double>(伤害) - 防御);
      伤害 = 连击伤害递减(伤害, 第);

      // A reflection may fell the striker; a pet that vanishes is replaced by its reserve
      // and the strike ends after this hit.
      std::int32_t 倒地宠物 = 0;
      阵容成员记录 出手者副本;
      if (目标反伤天技(双方, 出手者, 目标, 伤害, 第, 倒地宠物, 出手者副本, k法术伤害) && 倒地宠物 != 0) {
        出手者消失 = true;
        if (法术掠阵(阵营1, 阵营2, 出手者副本, nullptr, false, false)) {
          通知掠阵(出手者副本.关联ID, 出手者副本.成员ID);
        }
      }

      // Left by an earlier hit the striker survived; it heals him once, at the first target he
      // reaches here.
      if (出手者.状态.魂灯 > 0) {
        出手者.状态.魂灯 = 0;
        附加战斗状态(双方, 出手ID, 出手者.状态);
        天书文本动画(双方, 出手ID, "魂灯");
        const std::int32_t 回复 = 魂器附加属性(出手者.魂器, 出手者.魂器等级).取(1);
        取加血动画(双方, 出手ID, 出手ID, 回复);
        回复气血(出手者.属性, 回复);
        更新血蓝条(双方, 出手者, 出手者.属性.气血);
      }

      // ---- the striker's soul extra
      const bool 选定 = 出手者.目标ID == 目标ID;
      const 魂器附加值 魂值 = 魂器附加属性(出手者.魂器, 出手者.魂器等级);
      bool 魂用 = false;
      std::int32_t 魂伤 = 0;
      if (出手者.状态.伏虎 > 0 && 选定) {
        出手者.状态.伏虎 = 0;
        附加战斗状态(双方, 出手ID, 出手者.状态);
        魂用 = true;
        魂伤 = 魂值.取(2);
      } else if (出手者.魂器 == "魂器·双极" ||
                 (出手者.魂器 == "魂器·灵咒" && 取几率(法术几率(出手者.几率.出魂器)) && 选定)) {
        魂用 = true;
        魂伤 = 魂值.取(2);
        战斗属性记录& 自身 = 出手者.属性;
        if (出手者.魂器 == "魂器·双极" && 选定) {
          const std::int32_t 代价 = 魂值.取(5);
          // A price equal to the remaining 气血 already fells the striker, and the loss shown is
          // what he had left.
          if (代价 >= 自身.气血) {
            const std::int32_t 原有 = 自身.气血;
            自身.气血 = 0;
            出手者.存活 = 0;
            更新血蓝条(双方, 出手者, 0);
            取倒地动画(双方, 出手ID);
            取掉血动画(双方, 出手ID, 出手ID, 原有);
          } else {
            自身.气血 -= 代价;
            更新血蓝条(双方, 出手者, 自身.气血);
            取掉血动画(双方, 出手ID, 出手ID, 代价);
          }
        } else if (选定) {
          const std::int32_t 回复 = 魂值.取(1);
          取加血动画(双方, 出手ID, 出手ID, 回复);
          回复气血(自身, 回复);
          更新血蓝条(双方, 出手者, 自身.气血);
        }
      }
      // The soul damage joins the strike only when both together fell the target. With 700 and
      // 400, a target at 1000 falls at once; one at 1500 loses 700 and then, if it is the picked
      // one, 400 as a separate loss, leaving 400 before any healing.
      const bool 合并 = 魂用 && static_cast<double>(伤害) + 魂伤 >= 属性.气血;
      bool 击倒 = false;
      if (合并) 伤害 = 饱和取值(static_cast<double>(伤害) + 魂伤);
      伤害 = std::max(伤害, 1);

      if (伤害 < 属性.气血) {
        属性.气血 -= 伤害;
        更新血蓝条(双方, 目标, 属性.气血);
        取掉血动画(双方, 目标ID, 目标ID, 伤害);
        if (目标.魂器 == "魂器·魂灯" && 取几率(法术几率(目标.几率.出魂器))) {
          状态.魂灯 = k魂灯回合;
          附加战斗状态(双方, 目标ID, 状态, 目标.魂器);
        }
        if (目标.魂器 == "魂器·润泽" && 取几率(法术几率(目标.几率.出魂器))) {
          战斗头顶特效(双方, 目标ID, k法术润泽特效, "润泽");
          const std::int32_t 回复 = 魂器附加属性(目标.魂器, 目标.魂器等级).取(1);
          取加血动画(双方, 目标ID, 目标ID, 回复);
          回复气血(属性, 回复);
          更新血蓝条(双方, 目标, 属性.气血);
        }
        if (魂用 && !合并 && 选定) {
          魂器附加特效(双方, 出手者);
          属性.气血 = 饱和取值(static_cast<double>(属性.气血) - 魂伤);
          更新血蓝条(双方, 目标, 属性.气血);
          取掉血动画(双方, 目标ID, 目标ID, 魂伤);
        }
      } else {
        伤害 = 属性.气血;
        属性.气血 = 0;
        目标.存活 = 0;
        击倒 = true;
        更新血蓝条(双方, 目标, 0);
        if (合并 && 选定) {
          魂器附加特效(双方, 出手者);
          // The loss is shown in two parts that add up to what the target had: 1000 with 400 soul
          // damage shows 600 and 400.
          取掉血动画(双方, 目标ID, 目标ID, 饱和取值(static_cast<double>(伤害) - 魂伤));
          取掉血动画(双方, 目标ID, 目标ID, 魂伤);
        } else {
          取掉血动画(双方, 目标ID, 目标ID, 伤害);
        }
        取倒地动画(双方, 目标ID);
        // Passes the whole target list, so an owner hit by the same spell is relinked to the
        // reserve and told of it.
        法术倒地(双方, 阵营1, 阵营2, 目标, &法术.目标记录, true);
      }
      // A fallen id leaves the animations, also when a reserve took its place; one that
      // stood up again stays.
      if (击倒 && (目标.存活 == 0 || 目标.成员ID != 目标ID)) std::erase(法术.目标列表, 目标ID);
    }
    if (第 == 1 && 法术.有喊话) 战斗喊话(双方, 出手ID, 法术.喊话);
    结束出手(双方, 出手ID);
    // Leaves after the frame is closed, so the remaining targets of this hit are still struck.
    if (出手者消失) break;
  }
  置成员(出手者);
  for (const 阵容成员记录& 目标 : 法术.目标记录) 置成员(目标);
}

// One frame and one pass over the targets. The multiplier is settled before the loop, while
// shield, dodge and defence are worked out for each target.
void 战斗动作类::力魄攻击(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者, 法术记录& 法术) {
  TRACE_ROUTINE("战斗动作类.力魄攻击");
  const std::int32_t 出手ID = 出手者.成员ID;
  const 战斗几率记录& 几率 = 出手者.几率;
  float 倍率 = 1.0f;
  发送缓冲 预备;
  if (出手者.法宝 == "混元金斗" && 取几率(几率.出法宝)) {
    倍率 = static_cast<float>(倍率 + 混元金斗加成系数());
    取法宝动画(预备, 出手ID, 出手者.法宝);
    天书文本动画(预备, 出手ID, 出手者.法宝);
  }
  // A combo roll rules the critical out; 力魄 strikes once either way.
  bool 必杀 = false;
  if (!(取几率(法术几率(几率.物理连击率)) && 几率.物理连击次 > 1) && 取几率(法术几率(几率.物理必杀率))) {
    必杀 = true;
    倍率 = static_cast<float>(倍率 + 物理必杀伤害系数());
  }

  开始出手(双方, 出手ID, 法术.主目标, k力魄动作码, k力魄技能, 记录_.回合);
  双方.追加(预备.取内容());
  // Subtracted for any striker; just the bar is limited to players and pets.
  出手者.属性.法力 = 饱和取值(static_cast<double>(出手者.属性.法力) - 法术.耗蓝);
  if (付费者(出手者)) 更新血蓝条(双方, 出手者, 出手者.属性.气血, 出手者.属性.法力);
  if (法术.有喊话) 战斗喊话(双方, 出手ID, 法术.喊话);
  取攻击动画(双方, 出手ID, 法术.主目标, 0, 必杀, k力魄攻击码, false);
  std::vector<std::int32_t> 躲避;
  取技能动画(双方, 出手ID, 法术.目标列表, true, 必杀 ? k攻击必杀码 : 0, true, 躲避);
  取力魄连击(双方, 出手ID, 法术.目标列表);

  const std::int32_t 物伤 = 饱和取值(static_cast<double>(出手者.属性.物伤) + 出手者.附加属性.物伤);
  // Counted by index because position 0 is the main target, which takes the full strike.
  for (std::size_t 序 = 0; 序 < 法术.目标记录.size(); ++序) {
    阵容成员记录& 目标 = 法术.目标记录[序];
    const std::int32_t 目标ID = 目标.成员ID;
    战斗属性记录& 属性 = 目标.属性;
    if (目标.状态.冰冻 > 0) continue;
    std::int32_t 伤害 = 饱和取值(物伤 * static_cast<double>(倍率));
    if (目标.法宝 == "定海珠" && 取几率(目标.几率.出法宝)) {
      取法宝动画(双方, 目标ID, 目标.法宝);
      天书文本动画(双方, 目标ID, 目标.法宝);
      continue;
    }
    if (std::find(躲避.begin(), 躲避.end(), 目标ID) != 躲避.end()) continue;
    // 伤害 is worked out afresh for each target, so the weakening does not pile up: 130 becomes 100
    // for the second target and for the third.
    if (序 > 0) 伤害 = 饱和取值(伤害 / k力魄分摊);
    if (目标.状态.昏睡 > 0) {
      目标.状态.昏睡 = 0;
      附加战斗状态(双方, 目标ID, 目标.状态);
    }
    std::int32_t 防御 = 饱和取值(static_cast<double>(属性.防御) + 目标.附加属性.防御);
    // Guarding needs more here than in 法术攻击: the target's 动作类型 must also be 1.
    if (检测障碍状态(目标) == 0 && 目标.动作类型 == 1 && 目标.状态.防御中 > 0) 防御 = 饱和取值(防御 * k防御中加成);
    if (伤害 < 防御) 防御 /= 2;
    if (取几率(法术几率(几率.破防率)) && 伤害 < 防御) 防御 = 饱和取值(static_cast<double>(防御) * 几率.破防度 / k法术破防度基数);
    // At least 1, so a target that is neither shielded nor dodging loses something even behind a
    // higher defence.
    伤害 = std::max(饱和取值(static_cast<double>(伤害) - 防御), 1);

    if (伤害 < 属性.气血) {
      属性.气血 -= 伤害;
      更新血蓝条(双方, 目标, 属性.气血);
      取掉血动画(双方, 出手ID, 目标ID, 伤害);
    } else {
      伤害 = 属性.气血;
      属性.气血 = 0;
      目标.存活 = 0;
      更新血蓝条(双方, 目标, 0);
      取掉血动画(双方, 出手ID, 目标ID, 伤害);
      取倒地动画(双方, 目标ID);
      法术倒地(双方, 阵营1, 阵营2, 目标, &法术.目标记录, true);
      // A fighter that has left is stored at once, before the next target is handled, and not just
      // in the final loop.
      if (目标.离场 != 0) 置成员(目标);
    }
  }
  结束出手(双方, 出手ID);
  置成员(出手者);
  for (const 阵容成员记录& 目标 : 法术.目标记录) 置成员(目标);
}
