#include "battle/settlement/battle_return.h"

#include <algorithm>
#include <string>

#include "arena/entry.h"
#include "arena/tournament.h"
#include "battle/action_intake.h"
#include "battle/auto_battle.h"
#include "battle/battle_end.h"
#include "battle/battle_manager.h"
#include "battle/monsters/registry.h"
#include "battle/round_timer.h"
#include "battle/settlement/after_battle.h"
#include "battle/settlement/boss_settlement.h"
#include "battle/settlement/death_penalty.h"
#include "battle/settlement/demon_tower.h"
#include "battle/settlement/diy_bosses.h"
#include "battle/settlement/earth_calamity.h"
#include "battle/settlement/guardian_gods.h"
#include "battle/settlement/heaven_tower.h"
#include "battle/settlement/patrol_settlement.h"
#include "battle/settlement/quest_handoffs.h"
#include "battle/settlement/settlement_rows.h"
#include "battle/settlement/statue_settlement.h"
#include "battle/settlement/underworld.h"
#include "battle/settlement/world_boss_settlement.h"
#include "battle/start_packets.h"
#include "character/appearance.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/ascension.h"
#include "quests/gang_daily.h"
#include "quests/ten_arrays.h"
#include "world/story_dialogs.h"

namespace {

// What the end check told one client about its battle.
struct 战斗结果 {
  bool 结束 = false;
  std::int32_t 索引 = 0;
  net::ConnectionId 胜者 = 0;
  net::ConnectionId 败者 = 0;
  std::string 类型;
  std::int32_t 战斗值 = 0;
  std::int32_t 回合 = 0;
  std::vector<std::int32_t> 离场表;
};

// A side with someone still standing (not fallen, not fled).
bool 有站立(const 阵容列表& 阵营) {
  for (const 阵容成员记录& 成员 : 阵营) {
    if (成员.存活 != 0 && 成员.离场 == 0) return true;
  }
  return false;
}

// The players of the connection's side who stand there to the end: a team settlement
// pays them, not a member who fled or a player who never fought.
std::vector<std::int32_t> 本方在场玩家(const 战斗记录& 记录, std::int32_t 阵营号) {
  std::vector<std::int32_t> 玩家;
  if (阵营号 != 1 && 阵营号 != 2) return 玩家;
  for (const 阵容成员记录& 成员 : 记录.阵营(阵营号)) {
    if (成员.类别 == k类别玩家 && 成员.离场 == 0) 玩家.push_back(成员.成员ID);
  }
  return 玩家;
}

// Runs the row for the connection, of side 阵营号. 胜方ID are the players a team
// settlement pays (or, for a tournament side, those who fought for it).
void 执行结算(net::ConnectionId 连接, const 结算行& 行, const 战斗结果& 结果, std::int32_t 阵营号,
          const std::vector<std::int32_t>& 胜方ID) {
  using enum 结算例程;
  const std::string& 类型 = 结果.类型;
  const std::int32_t 值 = 结果.战斗值;
  switch (行.例程) {
    case 无: break;
    case 提示: 文本提示(连接, 行.文本); break;
    case 竞技场_战斗结算: ::竞技场_战斗结算(连接, 行.数); break;
    case 打开剧情对话: ::打开剧情对话(连接, 行.数, 行.文本); break;
    case 队伍结算_十二星神: ::队伍结算_十二星神(连接, 胜方ID); break;
    case 增加_十绝阵任务: ::增加_十绝阵任务(连接, 0, 1, 胜方ID); break;
    case 剧情战斗处理: 剧情战斗处理XXXX(连接, 类型); break;
    case 日常战斗处理: 日常战斗处理XXXX(连接, 类型, 值, 胜方ID); break;
    case 八仙战斗处理: 八仙战斗处理XXXX(连接, 类型); break;
    case 副本战斗处理: 副本战斗处理XXXX(连接, 类型, 胜方ID); break;
    case 地劫结算: ::地劫结算(连接, 行.数, 胜方ID); break;
    case 法宝战斗处理: 法宝战斗处理XXXX(连接, 类型); break;
    case 战斗结算_挑战掌门: ::战斗结算_挑战掌门(连接, 值, 行.数, 类型); break;
    case 战斗结算_巡逻: ::战斗结算_巡逻(连接, 胜方ID); break;
    case 试道结算: 试道().试道结算(结果.索引, 阵营号, 行.数, 胜方ID); break;
    case 更新飞升任务: ::更新飞升任务(连接, 行.数); break;
    case BOSS_结算: ::BOSS_结算(连接, 类型, 值, 胜方ID); break;
    case 战斗结算_整体: ::战斗结算_整体(连接, 行.文本, 胜方ID); break;
    case 战斗结算_上古万年: ::战斗结算_上古万年(连接, 值, 胜方ID); break;
    case 战斗结算_天星地星: ::战斗结算_天星地星(连接, 值, 行.数, 胜方ID); break;
    case 试道元魔奖励: ::试道元魔奖励(连接, 行.数, 胜方ID); break;
    case 战斗_海盗结算:
      // The beaten pirate goes first: the settlement's notice counts the others.
      怪物注册表().删除怪物(值);
      ::战斗_海盗结算(连接, 值, 胜方ID);
      break;
    case 战斗_战神结算: ::战斗_战神结算(连接, 胜方ID); break;
    case 帮派日常结算:
      // The round is paid first; the next challenge (or, at the day's count, the end) follows.
      ::帮派日常结算(连接, 1, 1);
      帮派日常挑战(连接, 1);
      break;
    case 战斗结算_挑战守护神: ::战斗结算_挑战守护神(连接, 值, 行.数, 胜方ID); break;
    case 妖塔奖励: ::妖塔奖励(连接, 类型, 胜方ID); break;
    case 战斗结算_探寻地府: ::战斗结算_探寻地府(连接); break;
    case 战斗结算_深入地府: ::战斗结算_深入地府(连接); break;
    case 战斗结算_引魂恶鬼: ::战斗结算_引魂恶鬼(连接); break;
    case 战斗结算_地府抓鬼: ::战斗结算_地府抓鬼(连接, 胜方ID); break;
    case 战斗diy结算: ::战斗diy结算(连接, 行.数, 胜方ID); break;
    case 更新_通天塔: ::更新_通天塔(连接, 0); break;
    case 战斗结算死亡: ::战斗结算死亡(连接, 结果.离场表); break;
  }
}

// Whether the connection's own player of the side fought on to the end: it did not flee.
bool 仍在战斗(const 阵容列表& 阵营, net::ConnectionId 连接) {
  return std::ranges::any_of(阵营, [&](const 阵容成员记录& 成员) {
    return 成员.类别 == k类别玩家 && 成员.连接ID == 连接 && 成员.离场 == 0;
  });
}

// Every player of the side, fled or not: those who fought for it.
std::vector<std::int32_t> 本方参战玩家(const 战斗记录& 记录, std::int32_t 阵营号) {
  std::vector<std::int32_t> 玩家;
  for (const 阵容成员记录& 成员 : 记录.阵营(阵营号)) {
    if (成员.类别 == k类别玩家) 玩家.push_back(成员.成员ID);
  }
  return 玩家;
}

// Whether a player of the side is still in the battle, and so will report its end.
bool 本方有人在战(std::int32_t 索引, const 阵容列表& 阵营) {
  for (const 阵容成员记录& 成员 : 阵营) {
    if (成员.类别 == k类别玩家 && 战斗表().成员在战斗(索引, 成员)) return true;
  }
  return false;
}

// A winner that left its team in the fight is paid as a player in no team, to whom the
// team settlements give nothing: while a player of its side who is still in a team is in
// the battle, its report leaves the pay to that one's, which pays those who stayed.
bool 留给队伍(std::int32_t 索引, const 阵容列表& 阵营, net::ConnectionId 连接) {
  if (客户表().取状态(连接).在队伍 != 0) return false;
  return std::ranges::any_of(阵营, [&](const 阵容成员记录& 成员) {
    return 成员.类别 == k类别玩家 && 成员.连接ID != 连接 && 战斗表().成员在战斗(索引, 成员) &&
           客户表().取状态(成员.连接ID).在队伍 != 0;
  });
}

// A tournament fight is settled once for each side, by its team, at the first report of
// one of its players: the one who led it in may have fled or logged out, and the team
// fights on and reports without him. A side none of whose players is left in the battle
// (logged out, taken out) reports nothing: it is settled with the other side's report,
// as a loss.
void 试道各方结算(net::ConnectionId 连接, const 战斗结果& 结果, const 战斗记录& 记录, std::int32_t 阵营号) {
  if ((阵营号 != 1 && 阵营号 != 2) || 结果.胜者 == 0) return;
  const net::ConnectionId 本方队长 = 阵营号 == 1 ? 记录.队长1 : 记录.队长2;
  const bool 胜 = 结果.胜者 == 本方队长;
  执行结算(连接, 选择结算(结果.类型, 胜), 结果, 阵营号, 本方参战玩家(记录, 阵营号));
  const std::int32_t 对方 = 阵营号 == 1 ? 2 : 1;
  if (!本方有人在战(结果.索引, 记录.阵营(对方))) {
    执行结算(0, 选择结算(结果.类型, false), 结果, 对方, 本方参战玩家(记录, 对方));
  }
}

// The winner's row for the connection's side; a world monster the row beat leaves the map.
void 胜方结算(net::ConnectionId 连接, const 战斗结果& 结果, const 战斗记录& 记录, std::int32_t 阵营号) {
  const 结算行 行 = 选择结算(结果.类型, true);
  执行结算(连接, 行, 结果, 阵营号, 本方在场玩家(记录, 阵营号));
  if (行.怪物 == 怪物处理::删除) 怪物注册表().删除怪物(结果.战斗值);
}

// The battle is over for the connection, which 清理战斗 has just taken out of it.
void 结束结算(net::ConnectionId 连接, const 战斗结果& 结果, const 战斗记录& 记录, std::int32_t 阵营号) {
  const bool 一方倒下 = !有站立(记录.阵营1) || !有站立(记录.阵营2);
  // A fighter who fled while both sides still stand leaves alone: the battle, its
  // watchers and its monster stay with the others.
  const bool 独自离开 = 结果.回合 < k最大回合 && !一方倒下;
  if (!独自离开 && 战斗表().首次结束(结果.索引)) {
    战斗表().观战结束(结果.索引);
    // The world monster the battle holds is free again once, whoever reports first,
    // when it still stands (the battle lost, or a draw at the round limit): the loser the
    // manager names may have fled already and never report. One that fell goes with the
    // winner's settlement. A battle that took no lock frees nothing: the monster its
    // value names may be another team's.
    if (有站立(记录.阵营2)) 战斗表().放开锁定怪物(结果.索引);
  }
  离开战斗画面(连接);
  if (!独自离开 && 一方倒下) {
    if (结果.类型 == "试道") {
      试道各方结算(连接, 结果, 记录, 阵营号);
    } else if (锁定怪物类型(结果.类型) && 有站立(记录.阵营(阵营号))) {
      // A monster fought under its lock is paid for once, at the first report of a player
      // of the winning side still in the battle: the one who led the team in may have
      // fled or logged out, and his team reports without him. It pays, and leaves the map,
      // only for the battle the registry names as its holder: any other battle of its kind
      // and id beat nothing that was its to beat. A winner that left its team waits for one
      // that stayed.
      if (仍在战斗(记录.阵营(阵营号), 连接) && !留给队伍(结果.索引, 记录.阵营(阵营号), 连接) &&
          战斗表().交出锁定(结果.索引, 结果.战斗值)) {
        胜方结算(连接, 结果, 记录, 阵营号);
      }
    } else if (连接 == 结果.胜者) {
      胜方结算(连接, 结果, 记录, 阵营号);
    } else if (连接 == 结果.败者) {
      执行结算(连接, 选择结算(结果.类型, false), 结果, 阵营号, {});
    }
  }
  蓝血忠诚消减(连接);
  战斗结束返还颠倒属性(连接);
  战斗_还原参战宠物(连接);
}

}  // namespace

void 战斗_返回检测(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("战斗_返回检测");
  战斗结果 结果;
  结果.结束 = 战斗表().检测战斗(连接, 结果.索引, 结果.胜者, 结果.败者, 结果.类型, 结果.战斗值, 结果.回合, 结果.离场表);
  if (!结果.结束 && 结果.回合 < k最大回合) {
    回合回放完毕(结果.索引);
    加入个人计时(连接);
    发送缓冲 缓冲;
    快速_回合标志(缓冲, 结果.回合);
    快速_战斗控制(缓冲, 结果.回合);
    服务_Send_快速(连接, 缓冲);
    return;
  }
  // A battle is settled once per client: a second report, or one from a client in no
  // battle, finds nothing to take out and changes nothing.
  const std::int32_t 阵营号 = 战斗表().取阵营(连接);
  战斗记录 记录;
  if (!战斗表().取成员(结果.索引, 记录) || !战斗表().清理战斗(连接)) return;
  结束结算(连接, 结果, 记录, 阵营号);
}

void 回放超时(std::int32_t 索引) {
  TRACE_ROUTINE("回放超时");
  战斗记录 记录;
  if (!战斗表().取成员(索引, 记录)) return;
  std::vector<net::ConnectionId> 玩家;
  for (const std::int32_t 号 : {1, 2}) {
    for (const 阵容成员记录& 成员 : 记录.阵营(号)) {
      if (成员.类别 == k类别玩家 && 战斗表().成员在战斗(索引, 成员)) 玩家.push_back(成员.连接ID);
    }
  }
  // Each report may end the battle for the reporter: the ones after it ask again.
  for (const net::ConnectionId 连接 : 玩家) {
    if (战斗表().取索引(连接) != 索引) continue;
    封包读取类 空读取;
    战斗_返回检测(连接, 空读取);
  }
}

void 战斗_战斗逃跑(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("战斗_战斗逃跑");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  出手数据 数据;
  数据.出手ID = 角色ID;
  数据.目标ID = 角色ID;
  数据.动作 = k动作逃跑;
  出手(连接, 数据);
}

void 竞技场_战斗结算(net::ConnectionId 连接, std::int32_t) {
  TRACE_ROUTINE("竞技场_战斗结算");
  获得声望(连接, 5, "");
}
