#include "battle/actions/heavenly_skills.h"

#include <algorithm>
#include <array>
#include <string>

#include "battle/actions/attack_packets.h"
#include "battle/actions/battle_settings.h"
#include "battle/actions/damage_rules.h"
#include "battle/actions/round_packets.h"
#include "battle/actions/round_upkeep.h"
#include "battle/actions/shields.h"
#include "battle/fighter_packets.h"
#include "battle/round_resolution.h"
#include "battle/start_packets.h"
#include "character/bonus_packet.h"
#include "character/computation.h"
#include "character/document.h"
#include "character/formula.h"
#include "character/panel_packet.h"
#include "core/random.h"
#include "core/trace.h"
#include "net/send.h"

namespace {

constexpr std::int32_t k天技回合 = 5;
// 游说之舌 takes 40 % of four values from a person, and 20 loyalty from a pet, which
// leaves at 20 or less.
constexpr double k游说比例 = 0.4;
constexpr std::int32_t k游说忠诚损失 = 20;
constexpr std::int32_t k游说离场忠诚 = 20;
constexpr std::int32_t k养精蓄锐怒气 = 80;
constexpr double k金系物伤基数 = 1000.0;
constexpr double k金系法伤基数 = 1700.0;

// The document keys 颠倒乾坤 may exchange: the layers of the four combat values. Any
// other name comes from the client and would reach keys a battle must not touch.
constexpr std::array<std::string_view, 24> k可颠倒属性{
    "速度", "附加速度", "悟道速度", "附加速度1", "附灵附加速度", "真灵附加速度",
    "防御", "附加防御", "悟道防御", "附加防御1", "附灵附加防御", "真灵附加防御",
    "物伤", "附加物伤", "悟道物伤", "附加物伤1", "附灵附加物伤", "真灵附加物伤",
    "法伤", "附加法伤", "悟道法伤", "附加法伤1", "附灵附加法伤", "真灵附加法伤"};

bool 可颠倒(const std::string& 名) {
  return std::find(k可颠倒属性.begin(), k可颠倒属性.end(), 名) != k可颠倒属性.end();
}

void 减去(std::int32_t& 值, std::int32_t 量) { 值 = 饱和取值(static_cast<double>(值) - 量); }

void 游说之舌(发送缓冲& 双方, 阵容成员记录& 目标, std::int32_t 回合) {
  战斗状态记录& 状态 = 目标.状态;
  if (目标.类别 == k类别玩家 || 目标.类别 >= k类别守护) {
    // A renewed persuasion only lasts longer: the values are cut once.
    const bool 已在 = 状态.游说之舌 != 0;
    状态.游说之舌 = k天技回合;
    if (已在) return;
    战斗属性记录& 属性 = 目标.属性;
    战斗属性记录& 附加 = 目标.附加属性;
    属性.游说物伤 = 饱和取值(属性.物伤 * k游说比例);
    属性.游说法伤 = 饱和取值(属性.法伤 * k游说比例);
    属性.游说防御 = 饱和取值(属性.防御 * k游说比例);
    属性.游说速度 = 饱和取值(属性.速度 * k游说比例);
    减去(附加.物伤, 属性.游说物伤);
    减去(附加.法伤, 属性.游说法伤);
    减去(附加.防御, 属性.游说防御);
    减去(附加.速度, 属性.游说速度);
    附加战斗面板(双方, 目标.成员ID, 附加);
  } else if (目标.类别 == k类别宠物) {
    状态.游说之舌 = k天技回合;
    减去(目标.忠诚, k游说忠诚损失);
    if (目标.离场 == 0 && 目标.忠诚 <= k游说离场忠诚) {
      开始出手(双方, 目标.成员ID, 目标.成员ID, 0, 0, 回合);
      取消失动画(双方, 目标.成员ID);
      结束出手(双方, 目标.成员ID);
      目标.离场 = 1;
      目标.存活 = 0;
    }
  }
}

void 漫天血舞(发送缓冲& 双方, 阵容成员记录& 出手者, 阵容成员记录& 目标, std::int32_t& 倒地, 阵容成员记录& 倒地目标) {
  战斗属性记录& 自身 = 出手者.属性;
  战斗属性记录& 属性 = 目标.属性;
  std::int32_t 伤害 = 属性.气血 / 5;
  自身.气血 = 饱和取值(static_cast<double>(自身.气血) + 伤害);
  更新血蓝条(双方, 出手者, 自身.气血);
  取加血动画(双方, 出手者.成员ID, 出手者.成员ID, 伤害);
  // The bar shows the heal before the cap.
  if (自身.气血 >= 自身.最大气血) 自身.气血 = 自身.最大气血;
  伤害 = std::max(伤害, 1);
  if (伤害 < 属性.气血) {
    属性.气血 -= 伤害;
    更新血蓝条(双方, 目标, 属性.气血);
    取掉血动画(双方, 目标.成员ID, 目标.成员ID, 伤害);
    return;
  }
  伤害 = 属性.气血;
  属性.气血 = 0;
  目标.存活 = 0;
  更新血蓝条(双方, 目标, 0);
  取掉血动画(双方, 目标.成员ID, 目标.成员ID, 伤害);
  取倒地动画(双方, 目标.成员ID);
  if (取几率(static_cast<float>(目标.几率.复活几率)) && 目标.几率.复活次数 > 0) {
    目标.存活 = 1;
    属性.气血 = 属性.最大气血;
    属性.法力 = 属性.最大法力;
    --目标.几率.复活次数;
    更新血蓝条(双方, 目标, 属性.气血, 属性.法力);
    取复活动画(双方, 目标.成员ID);
    战斗喊话(双方, 目标.成员ID, k复活喊话);
  } else if (目标.倒地消失 != 0) {
    目标.离场 = 1;
    目标.存活 = 0;
    取消失动画(双方, 目标.成员ID);
    if (目标.类别 == k类别宠物) 倒地 = 1;
  }
  倒地目标 = 目标;
}

// A player's values for the battle as if two of his attributes were exchanged, the two
// the caster named with its cast: his client is shown the panels of that copy, the
// stored document is left as it is.
void 颠倒乾坤(阵容成员记录& 目标, const 阵容成员记录& 出手者) {
  if (目标.类别 != k类别玩家) return;
  const std::string& 名A = 出手者.颠倒属性名A;
  const std::string& 名B = 出手者.颠倒属性名B;
  if (!可颠倒(名A) || !可颠倒(名B)) return;
  角色文档 文档 = 取角色(目标.成员ID);
  const double 值A = 文档.number(名A);
  文档.set_number(名A, 文档.number(名B));
  文档.set_number(名B, 值A);
  计算角色(文档, true);
  发送缓冲 面板;
  快速_角色面板(面板, 文档, 0);
  快速_角色增益(面板, 文档, false);
  服务_Send_快速(目标.连接ID, 面板);
  文档取战斗属性(文档, 目标.属性);
}

}  // namespace

void 出手障碍天技(发送缓冲& 双方, std::string_view 技能名, 阵容成员记录& 出手者, 阵容成员记录& 目标, std::int32_t 回合,
              std::int32_t& 倒地, 阵容成员记录& 倒地目标) {
  TRACE_ROUTINE("出手障碍天技");
  战斗状态记录& 状态 = 目标.状态;
  if (技能名 == "游说之舌") {
    游说之舌(双方, 目标, 回合);
  } else if (技能名 == "神圣之光") {
    // The supports, the shields and the rings go; the defence mark and the rest stay.
    for (std::int32_t* 字 : {&状态.金辅助, &状态.木辅助, &状态.水辅助, &状态.火辅助, &状态.土辅助, &状态.神龙罩,
                             &状态.乾坤罩, &状态.如意圈, &状态.五色光环}) {
      *字 = 0;
    }
  } else if (技能名 == "舍命一击") {
    取掉血动画(双方, 出手者.成员ID, 出手者.成员ID, 出手者.属性.气血);
    取掉蓝动画(双方, 目标.成员ID, 目标.成员ID, 饱和取值(static_cast<double>(目标.属性.法力) - 1));
    出手者.属性.气血 = 1;
    目标.属性.法力 = 1;
    更新血蓝条(双方, 目标, 目标.属性.气血, 目标.属性.法力);
    更新血蓝条(双方, 出手者, 出手者.属性.气血, 出手者.属性.法力);
  } else if (技能名 == "翻转乾坤") {
    状态.翻转乾坤 = k天技回合;
  } else if (技能名 == "漫天血舞") {
    漫天血舞(双方, 出手者, 目标, 倒地, 倒地目标);
  }
  附加战斗状态(双方, 目标.成员ID, 状态);
}

void 出手辅助天技(发送缓冲& 双方, std::string_view 技能名, std::int32_t 持续, 阵容成员记录& 目标,
              const 阵容成员记录& 出手者, bool 标志) {
  TRACE_ROUTINE("出手辅助天技");
  (void)标志;
  战斗状态记录& 状态 = 目标.状态;
  struct 护持 {
    std::string_view 名;
    std::int32_t 战斗状态记录::*字;
  };
  static constexpr std::array<护持, 8> k护持{{{"如意圈", &战斗状态记录::如意圈},
                                              {"嘲讽", &战斗状态记录::嘲讽},
                                              {"神龙罩", &战斗状态记录::神龙罩},
                                              {"金刚圈", &战斗状态记录::金刚圈},
                                              {"乾坤罩", &战斗状态记录::乾坤罩},
                                              {"五色光环", &战斗状态记录::五色光环},
                                              {"法力护盾", &战斗状态记录::法力护盾},
                                              {"移花接木", &战斗状态记录::移花接木}}};
  // A support renews to five rounds only while it holds fewer than the skill's duration.
  auto 续上 = [&](std::int32_t& 字) {
    if (字 < 持续) 字 = k天技回合;
  };
  for (const 护持& 项 : k护持) {
    if (项.名 == 技能名) 续上(状态.*项.字);
  }
  if (技能名 == "养精蓄锐") {
    状态.养精蓄锐 = k天技回合;
    // 怒气 runs from 0 to 100.
    目标.属性.怒气 = std::max(0, 目标.属性.怒气 - k养精蓄锐怒气);
  } else if (技能名 == "颠倒乾坤") {
    续上(状态.颠倒乾坤);
    颠倒乾坤(目标, 出手者);
  }
  附加战斗状态(双方, 目标.成员ID, 状态);
}

std::int32_t 取辅助持续回合数(std::int32_t 等级) {
  if (等级 >= 151) return 6;
  if (等级 >= 101) return 5;
  if (等级 >= 80) return 4;
  return 3;
}

void 计算战斗辅助属性(阵容成员记录& 目标, std::int32_t 等级, std::int32_t 门派) {
  战斗属性记录& 属性 = 目标.属性;
  战斗属性记录& 附加 = 目标.附加属性;
  switch (门派) {
    case 1: {
      const double 系数 = static_cast<double>(等级) + 金系拉刀加成系数();
      附加.物伤 = 饱和取值(属性.物伤 * 系数 / k金系物伤基数);
      附加.法伤 = 饱和取值(属性.物伤 * 系数 / k金系法伤基数);
      break;
    }
    case 2: {
      const double 回复 = 属性.最大气血 / 5.0 * 等级 / 200.0 * 木系拉心加成系数();
      属性.气血 = 饱和取值(属性.气血 + 回复);
      属性.回复量 = 饱和取值(回复);
      if (属性.气血 + 回复 - 属性.最大气血 > k战斗计算误差) 属性.气血 = 属性.最大气血;
      break;
    }
    case 3:
      附加.防御 = 饱和取值(static_cast<double>(等级) * 水系拉防加成基数());
      break;
    case 4:
      附加.速度 = 饱和取值(static_cast<double>(等级) * 火系拉速加成基数());
      break;
    default:
      break;
  }
}
