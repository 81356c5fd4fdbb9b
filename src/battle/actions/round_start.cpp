// Round start: the upkeep every member gets before the round's actions play, side 1 first,
// each side in list order. It works on the side lists' elements themselves, so whatever
// the upkeep changes stays for the round.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "battle/action_intake.h"
#include "battle/actions/action_class.h"
#include "battle/actions/damage_rules.h"
#include "battle/actions/reserve_pets.h"
#include "battle/actions/round_packets.h"
#include "battle/actions/round_upkeep.h"
#include "battle/actions/shields.h"
#include "battle/actions/soul_artefacts.h"
#include "battle/fighter_packets.h"
#include "battle/round_timer.h"
#include "battle/start_packets.h"
#include "character/formula.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/random.h"
#include "core/trace.h"

namespace {

// Regeneration and side 1's poison keep 70 % of their pool each round.
constexpr double k每回合留存 = 0.7;
constexpr std::int32_t k薄暮回合 = 5;
constexpr std::int32_t k锋芒回合 = 2;
constexpr std::int32_t k怒气增量 = 20;
constexpr std::int32_t k怒气上限 = 100;
constexpr std::string_view k星神战斗 = "十二星神";

void 空帧(发送缓冲& 缓冲, std::int32_t 成员ID, std::int32_t 回合) {
  开始出手(缓冲, 成员ID, 成员ID, 0, 0, 回合);
  结束出手(缓冲, 成员ID);
}

// The factor of side 2's poison: the operator's text as a float, read when the poison
// bites so that an edit counts from the next round.
double 木系障碍减血系数() {
  return static_cast<float>(
      core::ConsoleModel::instance().setting(k木系障碍减血系数, static_cast<float>(k木系障碍减血默认)));
}

}  // namespace

struct 战斗动作类::回合初始缓冲 {
  发送缓冲& 公共;
  发送缓冲* 预览[2];  // what only side 1, side 2 sees before the round
  发送缓冲* 掠阵[2];  // what only side 1, side 2 sees after the common part
  发送缓冲 延后;      // the empty frames that close the common part
  bool 火眼 = false;  // the operator shows both sides' 气血 in round 1, once
};

void 星神战斗喊话(发送缓冲& 缓冲, std::int32_t 成员ID, std::int32_t 回合, std::string_view 名字, std::int32_t 道行) {
  const std::int32_t 令 = core::取数据表("怪物出手配置")->integer("//十二星神." + std::to_string(回合) + "回合");
  if (令 < 1 || 令 > 3) return;
  const std::string 神名 = "#Y" + std::string(名字) + "#n:";
  std::string 喊话;
  if (名字 == "星神卫") {
    喊话 = "得令！";
  } else if (令 == 1) {
    喊话 = 神名 + "集火攻击！";
  } else if (令 == 2) {
    char 年[32];
    std::snprintf(年, sizeof 年, "%.13g", 道行 / 360.0);
    喊话 = 神名 + "集火障碍！\r\n本神道行:#R" + 年 + "#n年！";
  } else {
    喊话 = 神名 + "集火拉状态！";
  }
  战斗喊话(缓冲, 成员ID, 喊话);
}

void 战斗动作类::回合初始(战斗记录& 记录, 发送缓冲& 公共, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 发送缓冲& 掠阵1,
                    发送缓冲& 掠阵2) {
  TRACE_ROUTINE("战斗动作类.回合初始");
  std::swap(记录_, 记录);
  阵营表_.clear();
  for (const std::int32_t 号 : {1, 2}) {
    for (const 阵容成员记录& 成员 : 记录_.阵营(号)) 置阵营(成员.成员ID, 号);
  }
  回合初始缓冲 缓冲{公共, {&阵营1, &阵营2}, {&掠阵1, &掠阵2}, {}, false};
  缓冲.火眼 = 记录_.回合 == 1 && core::ConsoleModel::instance().check(k开局火眼开关);
  for (const std::int32_t 号 : {1, 2}) {
    // By index: a reserve pet takes its fallen pet's element in place.
    阵容列表& 列表 = 记录_.阵营(号);
    for (std::size_t i = 0; i < 列表.size(); ++i) 回合保养(列表[i], 号, 缓冲);
  }
  公共.追加(缓冲.延后.取内容());
}

void 战斗动作类::回合保养(阵容成员记录& 成员, std::int32_t 阵营, 回合初始缓冲& 缓冲) {
  发送缓冲& 公共 = 缓冲.公共;
  const std::int32_t id = 成员.成员ID;
  const std::int32_t 回合 = 记录_.回合;
  const std::size_t 本方 = 阵营 == 1 ? 0 : 1;
  战斗状态记录& 状态 = 成员.状态;
  战斗属性记录& 属性 = 成员.属性;

  // A fallen enemy pet no longer belongs to anybody, nor anybody to it.
  if (阵营 == 2 && 成员.类别 == k类别宠物 && 成员.存活 == 0) {
    成员.关联ID = 0;
    for (阵容成员记录& 其他 : 记录_.阵营2) {
      if (其他.关联ID == id) {
        其他.关联ID = 0;
        break;
      }
    }
  }

  if (成员.魂器 == "魂器·薄暮" && 状态.薄暮 <= 0 && 取几率(static_cast<float>(成员.几率.出魂器))) {
    状态.薄暮 = k薄暮回合;
    天书文本动画(公共, id, "薄暮");
    附加战斗状态(公共, id, 状态, 成员.魂器);
    成员.附加属性.防御 = 饱和取值(static_cast<double>(成员.附加属性.防御) +
                                  魂器附加属性(成员.魂器, 成员.魂器等级).取(6));
    附加战斗面板(公共, id, 成员.附加属性);
  }
  if (成员.魂器 == "魂器·锋芒" && 状态.锋芒 <= 0 && 取几率(static_cast<float>(成员.几率.出魂器))) {
    状态.锋芒 = k锋芒回合;
    天书文本动画(公共, id, "锋芒");
    附加战斗状态(公共, id, 状态, 成员.魂器);
    成员.附加属性.破防加成 = 饱和取值(static_cast<double>(成员.附加属性.破防加成) +
                                    魂器附加属性(成员.魂器, 成员.魂器等级).取(7));
  }

  if (成员.类别 < k类别守护) {
    选择目标动画(*缓冲.预览[本方], 成员);
    // The player has acted (or the round timer acted for it): its own timer is done.
    if (成员.类别 == k类别玩家) 删除计时({core::计时类别::自动战斗, id});
  }
  if (成员.动作类型 == k动作不攻击) {
    状态.防御中 = 1;
    空帧(缓冲.延后, id, 回合);
  }
  if (成员.存活 == 0 && 成员.类别 >= k类别宠物) 空帧(缓冲.延后, id, 回合);

  开始出手(公共, id, id, 0, 0, 回合);
  if (阵营 == 2 && 记录_.类型 == k星神战斗) 星神战斗喊话(公共, id, 回合, 成员.名字, 成员.道行);

  if (状态.木辅助 > 0) {
    double 回复 = 属性.回复量 * k每回合留存;
    属性.回复量 = 饱和取值(回复);
    const double 缺口 = static_cast<double>(属性.最大气血) - 属性.气血;
    if (回复 - 缺口 > k战斗计算误差) 回复 = 缺口;
    if (回复 > k战斗计算误差) {
      属性.气血 = 饱和取值(属性.气血 + 回复);
      取加血动画(公共, id, id, 饱和取值(回复));
      更新血蓝条(公共, 成员, 属性.气血);
      // Only a member still on the field stands up: a fled player or a vanished pet
      // would act again.
      if (成员.存活 == 0 && 成员.离场 == 0) {
        成员.存活 = 1;
        取复活动画(公共, id);
        状态.木辅助 = 0;
        附加战斗状态(公共, id, 状态);
      }
    }
  }

  开始出手(公共, id, id, 0, 0, 回合);
  if (状态.中毒 > 0) {
    const double 伤害 = 属性.中毒量 * (阵营 == 1 ? k每回合留存 : 木系障碍减血系数());
    属性.中毒量 = 饱和取值(伤害);
    if (成员.存活 != 0) {
      if (属性.气血 - 伤害 > k战斗计算误差) {
        属性.气血 = 饱和取值(属性.气血 - 伤害);
        取掉血动画(公共, id, id, 饱和取值(伤害));
        更新血蓝条(公共, 成员, 属性.气血);
      } else {
        const std::int32_t 失去 = 属性.气血;
        属性.气血 = 0;
        成员.存活 = 0;
        取掉血动画(公共, id, id, 失去);
        取倒地动画(公共, id);
        更新血蓝条(公共, 成员, 0);
        if (取几率(static_cast<float>(成员.几率.复活几率)) && 成员.几率.复活次数 > 0) {
          --成员.几率.复活次数;
          战斗喊话(公共, id, k复活喊话);
          取复活动画(公共, id);
          更新血蓝条(公共, 成员, 属性.最大气血, 属性.最大法力);
          属性.气血 = 属性.最大气血;
          属性.法力 = 属性.最大法力;
          成员.存活 = 1;
        } else if (成员.倒地消失 != 0) {
          取消失动画(公共, id);
          成员.离场 = 1;
          成员.存活 = 0;
          if (成员.类别 == k类别宠物 && 取掠阵信息(成员)) {
            掠阵替换(id, 成员);
            快速_掠阵包A(*缓冲.掠阵[本方], 成员);
            快速_掠阵包B(*缓冲.掠阵[1 - 本方], 成员);
            成员.状态 = {};
          }
        }
      }
    }
  }

  if (属性.怒气 != 0) {
    属性.怒气 = std::min(属性.怒气 + k怒气增量, k怒气上限);
    置成员(成员);
    if (属性.怒气 < k怒气上限) 天书文本动画(公共, id, "怒气增加");
  }
  更新血蓝条(公共, 成员, 属性.气血, 属性.法力, 属性.怒气);

  if (阵营 == 2 && 缓冲.火眼) {
    缓冲.火眼 = false;
    火眼测试(公共, 记录_.阵营2);
    火眼测试(公共, 记录_.阵营1);
  }
  结束出手(公共, id);
  结束出手(公共, id);
}
