// The physical attack: one fighter's swing, or combo of swings, at one target. It settles
// the target (a taunter draws it, a fallen one is replaced), the rolls made once per
// attack (混元金斗, combo, critical hit, heavenly book), and for each hit the dodge, the
// shields, defence and armour break, the counters, the soul artefacts, the fall, revival
// and the reserve pet that takes a vanished pet's place.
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
#include "battle/start_packets.h"
#include "character/formula.h"
#include "core/random.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "social/chat/chat_packet.h"

namespace {

// The physical attack's code in its action frame, with its value.
constexpr std::int32_t k物理动作码 = 2;
// The swing's code when neither a book nor a critical strike shows.
constexpr std::int32_t k普通攻击码 = 1;
// Obstacles beyond this round stop or turn an action.
constexpr std::int32_t k障碍生效 = 1;
constexpr float k障碍几率 = 70.0f;
// A fighter's dodge counts four fifths against a swing.
constexpr double k躲避折算 = 0.8;
// A defender's defence counts this much more, unless an obstacle holds it.
constexpr double k防御加成 = 1.2;
constexpr double k天书加成 = 0.3;
constexpr double k破天破防 = 100.0 / 200.0;
constexpr double k破防度基数 = 200.0;
constexpr std::int32_t k鬼步回合 = 8;
constexpr std::int32_t k伏虎次数 = 5;
constexpr std::int32_t k魂灯次数 = 5;
constexpr std::int32_t k润泽特效 = 1443;

float 几率值(double 百分比) { return static_cast<float>(百分比); }

// The shout a fighter gives when it attacks: the first entry of type 1 of its list.
const boost::json::object* 攻击喊话(const 阵容成员记录& 成员) {
  for (const boost::json::value& 项 : 成员.喊话表) {
    const boost::json::object* 条 = 项.if_object();
    if (条 == nullptr) continue;
    const boost::json::value* 类型 = 条->if_contains("type");
    if (类型 != nullptr && 配置表::value_integer(*类型) == 1) return 条;
  }
  return nullptr;
}


}  // namespace

void 战斗动作类::物理动作(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者) {
  TRACE_ROUTINE("战斗动作类.物理动作");
  // A fighter without 气血 does not even shout.
  if (出手者.属性.气血 <= 0) return;
  const std::int32_t 回合 = 记录_.回合;
  const std::int32_t 出手ID = 出手者.成员ID;
  if (const boost::json::object* 喊话 = 攻击喊话(出手者); 喊话 != nullptr) {
    开始出手(双方, 出手ID, 0, 0, 0, 回合);
    const boost::json::value* 话 = 喊话->if_contains("msg");
    组合喊话(双方, 喊话频道::战斗, 出手ID, 出手者.名字 + "(自动喊话中)", 出手者.等级,
             话 != nullptr && 话->is_string() ? std::string_view(话->get_string()) : std::string_view(), 出手者.头像);
    结束出手(双方, 出手ID);
  }

  // ---- the target
  std::int32_t 目标方 = 取阵营(出手ID, true);
  std::int32_t 目标ID = 出手者.目标ID;
  std::vector<std::int32_t> 存活;
  if (!取存活(目标方, 存活)) return;
  for (const std::int32_t id : 存活) {
    if (取成员(id, 目标方).状态.嘲讽 > 0) {
      目标ID = id;
      break;
    }
  }
  if (出手者.存活 == 0) return;
  const 战斗状态记录& 障碍 = 出手者.状态;
  if (障碍.中毒 > k障碍生效 || 障碍.冰冻 > k障碍生效 || 障碍.昏睡 > k障碍生效) return;
  if (障碍.遗忘 > k障碍生效 && 取几率(k障碍几率)) return;
  const bool 混乱 = 障碍.混乱 > k障碍生效;
  if (混乱 && 取几率(k障碍几率)) 目标方 = 取阵营(出手ID);

  阵容成员记录 目标 = 取成员(目标ID, 目标方);
  if (目标.存活 == 0) {
    // A fallen player's taunt passes to his pet before another target is drawn.
    if (目标.类别 == k类别玩家 && 目标.状态.嘲讽 > 0) {
      const std::int32_t 嘲讽 = 目标.状态.嘲讽;
      目标.状态.嘲讽 = 0;
      附加战斗状态(双方, 目标.成员ID, 目标.状态);
      置成员(目标);
      阵容成员记录 宠物 = 取成员(目标.关联ID, 目标方);
      if (宠物.成员ID != 0) {
        宠物.状态.嘲讽 = 嘲讽;
        附加战斗状态(双方, 宠物.成员ID, 宠物.状态);
        置成员(宠物);
      }
    }
    if (!取存活(目标方, 存活)) return;
    // A confused fighter turned on its own side never strikes itself.
    if (混乱) {
      const auto 自己 = std::find(存活.begin(), 存活.end(), 出手ID);
      if (自己 != 存活.end()) 存活.erase(自己);
    }
    if (存活.empty()) return;
    const std::int32_t 序 = 取快速随机数(1, static_cast<std::int32_t>(存活.size()));
    目标ID = 存活[static_cast<std::size_t>(std::clamp<std::int32_t>(序, 1, static_cast<std::int32_t>(存活.size())) - 1)];
    目标 = 取成员(目标ID, 目标方);
  }
  if (目标ID == 出手ID) return;

  // ---- the rolls of the attack: 混元金斗, a combo and a critical strike exclude each other
  发送缓冲 预备;
  float 倍率 = 1.0f;
  std::int32_t 连击数 = 1;
  bool 必杀 = false;
  std::int32_t 必杀码 = 0;
  const 战斗几率记录& 几率 = 出手者.几率;
  if (出手者.法宝 == "混元金斗" && 取几率(几率.出法宝)) {
    取法宝动画(预备, 出手ID, 出手者.法宝);
    天书文本动画(预备, 出手ID, 出手者.法宝);
    倍率 = 几率值(1.0 + 混元金斗加成系数());
  } else if (取几率(几率值(几率.物理连击率)) && 几率.物理连击次 > 1) {
    连击数 = 取快速随机数(2, 几率.物理连击次);
  } else if (取几率(几率值(几率.物理必杀率))) {
    必杀 = true;
    必杀码 = k攻击必杀码;
    倍率 = 几率值(1.0 + 物理必杀伤害系数());
  }
  std::string 书名;
  std::int32_t 天书效果 = 0;
  几率出现天书(出手者.天书, k天书物理, 书名, 天书效果, 出手者);
  bool 破天 = false;
  if (!书名.empty()) {
    天书文本动画(预备, 出手ID, 书名);
    if (书名 == "破天") {
      破天 = true;
    } else {
      倍率 = 几率值(倍率 + k天书加成);
    }
  }
  开始出手(双方, 出手ID, 目标ID, k物理动作码, k物理动作码, 回合);
  双方.追加(预备.取内容());

  // ---- the hits
  const bool 同方 = 取阵营(出手ID) == 取阵营(目标ID);
  const bool 选定目标 = 目标ID == 出手者.目标ID;
  for (std::int32_t 第 = 1; 第 <= 连击数; ++第) {
    战斗状态记录& 状态 = 目标.状态;
    战斗属性记录& 属性 = 目标.属性;
    // 定海珠 is ready again once a round, whoever strikes first.
    if (回合 > 状态.定海珠回合) 状态.定海珠就绪 = 1;
    状态.定海珠回合 = 回合;

    std::int32_t 伤害 = 饱和取值((static_cast<double>(出手者.属性.物伤) + 出手者.附加属性.物伤) * 倍率);
    伤害 = 饱和取值(static_cast<double>(伤害) + 战斗强力伤害(出手者, 伤害, true));
    if (第 > 1) 天书文本动画(双方, 出手ID, "连击");
    const bool 躲避 = 取几率(几率值(目标.几率.躲避率 * k躲避折算)) || 取几率(几率值(目标.几率.闪避率 * k躲避折算));
    取攻击动画(双方, 出手ID, 目标ID, 天书效果, 必杀, k普通攻击码, 躲避);

    // A frozen fighter takes no physical hit; a shield or 定海珠 may swallow it, even one
    // that would have been dodged.
    bool 落空 = 状态.冰冻 > 0 || 目标免伤天技(双方, 目标, 必杀码, k物理伤害);
    if (!落空 && 目标.法宝 == "定海珠" && 取几率(目标.几率.出法宝) && 状态.定海珠就绪 >= 1) {
      状态.定海珠就绪 = 0;
      取法宝动画(双方, 目标ID, 目标.法宝);
      天书文本动画(双方, 目标ID, 目标.法宝);
      落空 = true;
    }
    if (!落空 && 躲避) {
      if (目标.魂器 == "魂器·伏虎" && 取几率(几率值(目标.几率.出魂器))) {
        状态.伏虎 = k伏虎次数;
        附加战斗状态(双方, 目标ID, 状态, 目标.魂器);
      }
      if (目标.魂器 == "魂器·鬼步" && 状态.鬼步 <= 0) {
        状态.鬼步 = k鬼步回合;
        附加战斗状态(双方, 目标ID, 状态, "魂器·鬼步");
        天书文本动画(双方, 目标ID, "鬼步");
        目标.附加属性.防御 = 饱和取值(static_cast<double>(目标.附加属性.防御) +
                                      魂器附加属性(目标.魂器, 目标.魂器等级).取(6));
        附加战斗面板(双方, 目标ID, 目标.附加属性);
      }
      落空 = true;
    }
    if (落空) {
      if (目标.存活 == 0 || 出手者.存活 == 0) break;
      continue;
    }

    // The hit lands: a sleeping fighter wakes.
    if (状态.昏睡 > 0) {
      状态.昏睡 = 0;
      附加战斗状态(双方, 目标ID, 状态);
    }
    std::int32_t 防御 = 饱和取值(static_cast<double>(属性.防御) + 目标.附加属性.防御);
    if (状态.防御中 == 1 && 检测障碍状态(目标) == 0) 防御 = 饱和取值(防御 * k防御加成);
    // Only confusion strikes a friend for real: any other hit on one's own side is a
    // token 1.
    if (同方 && 出手者.状态.混乱 < 1) 伤害 = 0;
    if (防御 > 伤害) 防御 /= 2;
    if (取几率(几率值(static_cast<double>(几率.破防率) + 出手者.附加属性.破防加成)) || 破天) {
      天书文本动画(双方, 目标ID, "破防");
      if (破天) {
        防御 = 饱和取值(防御 * k破天破防);
        破天 = false;
      } else if (防御 > 伤害) {
        防御 = 饱和取值(static_cast<double>(防御) * 几率.破防度 / k破防度基数);
      }
    }
    伤害 = 饱和取值(static_cast<double>(伤害) - 防御);
    伤害 = 连击伤害递减(伤害, 第);

    // A counter may fell the striker; a pet that vanishes is replaced by its reserve.
    std::int32_t 倒地宠物 = 0;
    阵容成员记录 攻击者副本;
    if (目标反伤天技(双方, 出手者, 目标, 伤害, 第, 倒地宠物, 攻击者副本, k物理伤害) && 倒地宠物 != 0 &&
        取掠阵信息(攻击者副本)) {
      掠阵替换(出手ID, 攻击者副本);
      const std::int32_t 新方 = 取阵营(攻击者副本.成员ID);
      快速_掠阵包A(新方 == 1 ? 阵营1 : 阵营2, 攻击者副本);
      快速_掠阵包B(新方 == 1 ? 阵营2 : 阵营1, 攻击者副本);
      发送缓冲 通知;
      掠阵(通知, 攻击者副本.关联ID);
      服务_Send_快速(客户表().ID取客户(攻击者副本.关联ID), 通知);
    }

    if (出手者.状态.魂灯 > 0) {
      出手者.状态.魂灯 = 0;
      附加战斗状态(双方, 出手ID, 出手者.状态);
      天书文本动画(双方, 出手ID, "魂灯");
      const std::int32_t 回复 = 魂器附加属性(出手者.魂器, 出手者.魂器等级).取(1);
      出手者.属性.气血 = 饱和取值(static_cast<double>(出手者.属性.气血) + 回复);
      取加血动画(双方, 出手ID, 出手ID, 回复);
      更新血蓝条(双方, 出手者, 出手者.属性.气血);
    }

    // The striker's soul bonus P: 伏虎's charge, or 双极 (at a cost) and 灵咒 (with a heal).
    bool 魂用 = false;
    bool 分开 = false;
    std::int32_t 魂伤 = 0;
    const 魂器附加值 魂值 = 魂器附加属性(出手者.魂器, 出手者.魂器等级);
    if (出手者.状态.伏虎 > 0 && 选定目标) {
      出手者.状态.伏虎 = 0;
      附加战斗状态(双方, 出手ID, 出手者.状态);
      魂用 = true;
      魂伤 = 魂值.取(2);
    } else if (出手者.魂器 == "魂器·双极" ||
               (出手者.魂器 == "魂器·灵咒" && 取几率(几率值(几率.出魂器)) && 选定目标)) {
      魂用 = true;
      魂伤 = 魂值.取(2);
      if (选定目标 && 出手者.魂器 == "魂器·双极") {
        战斗属性记录& 自身 = 出手者.属性;
        std::int32_t 代价 = 魂值.取(5);
        const bool 倒下 = 代价 >= 自身.气血;
        if (倒下) {
          代价 = 自身.气血;
          自身.气血 = 0;
          出手者.存活 = 0;
        } else {
          自身.气血 -= 代价;
        }
        更新血蓝条(双方, 出手者, 自身.气血);
        if (倒下) 取倒地动画(双方, 出手ID);
        取掉血动画(双方, 出手ID, 出手ID, 代价);
      } else if (选定目标) {
        const std::int32_t 回复 = 魂值.取(1);
        取加血动画(双方, 出手ID, 出手ID, 回复);
        出手者.属性.气血 = 饱和取值(std::min(static_cast<double>(出手者.属性.气血) + 回复,
                                             static_cast<double>(出手者.属性.最大气血)));
        更新血蓝条(双方, 出手者, 出手者.属性.气血);
      }
    }
    if (魂用) {
      if (static_cast<double>(伤害) + 魂伤 - 属性.气血 >= -k战斗计算误差) {
        伤害 = 饱和取值(static_cast<double>(伤害) + 魂伤);
      } else {
        分开 = true;
      }
    }
    伤害 = std::max(伤害, 1);

    if (伤害 < 属性.气血) {
      属性.气血 -= 伤害;
      更新血蓝条(双方, 目标, 属性.气血);
      取掉血动画(双方, 出手ID, 目标ID, 伤害);
      if (目标.魂器 == "魂器·魂灯" && 取几率(几率值(目标.几率.出魂器))) {
        状态.魂灯 = k魂灯次数;
        附加战斗状态(双方, 目标ID, 状态, 目标.魂器);
      }
      if (目标.魂器 == "魂器·润泽" && 取几率(几率值(目标.几率.出魂器))) {
        战斗头顶特效(双方, 目标ID, k润泽特效, "润泽");
        const std::int32_t 回复 = 魂器附加属性(目标.魂器, 目标.魂器等级).取(1);
        取加血动画(双方, 目标ID, 目标ID, 回复);
        属性.气血 = 饱和取值(std::min(static_cast<double>(属性.气血) + 回复, static_cast<double>(属性.最大气血)));
        更新血蓝条(双方, 目标, 属性.气血);
      }
      if (分开 && 魂用 && 选定目标) {
        魂器附加特效(双方, 出手者);
        属性.气血 = 饱和取值(static_cast<double>(属性.气血) - 魂伤);
        更新血蓝条(双方, 目标, 属性.气血);
        取掉血动画(双方, 目标ID, 目标ID, 魂伤);
      }
    } else {
      伤害 = 属性.气血;
      属性.气血 = 0;
      目标.存活 = 0;
      更新血蓝条(双方, 目标, 0);
      if (!分开 && 魂用 && 选定目标) {
        魂器附加特效(双方, 出手者);
        取掉血动画(双方, 目标ID, 目标ID, 饱和取值(static_cast<double>(伤害) - 魂伤));
        取掉血动画(双方, 目标ID, 目标ID, 魂伤);
      } else {
        取掉血动画(双方, 出手ID, 目标ID, 伤害);
      }
      取倒地动画(双方, 目标ID);
      if (取几率(几率值(目标.几率.复活几率)) && 目标.几率.复活次数 > 0) {
        属性.气血 = 属性.最大气血;
        属性.法力 = 属性.最大法力;
        --目标.几率.复活次数;
        目标.存活 = 1;
        更新血蓝条(双方, 目标, 属性.气血, 属性.法力);
        取复活动画(双方, 目标ID);
        战斗喊话(双方, 目标ID, k复活喊话);
      } else if (目标.倒地消失 != 0) {
        目标.存活 = 0;
        目标.离场 = 1;
        取消失动画(双方, 目标ID);
        if (目标.类别 == k类别宠物 && 取掠阵信息(目标)) {
          掠阵替换(目标ID, 目标);
          const std::int32_t 新方 = 取阵营(目标.成员ID);
          快速_掠阵包A(新方 == 1 ? 阵营1 : 阵营2, 目标);
          快速_掠阵包B(新方 == 1 ? 阵营2 : 阵营1, 目标);
        }
        break;
      }
    }
    if (目标.存活 == 0 || 出手者.存活 == 0) break;
  }
  结束出手(双方, 出手ID);
  置成员(出手者);
  置成员(目标);
}
