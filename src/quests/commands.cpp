#include "quests/commands.h"

#include "economy/welfare/welfare_panel.h"
#include "net/commands.h"
#include "net/f908.h"
#include "net/send.h"
#include "quests/activities/achievements.h"
#include "quests/activities/activity_lottery.h"
#include "quests/activities/activity_panel.h"
#include "quests/activities/demon_record.h"
#include "quests/activities/dream_entry.h"
#include "quests/activities/fireworks.h"
#include "quests/activities/heaven_tower.h"
#include "quests/activities/nine_heavens.h"
#include "quests/activities/quiz_star.h"
#include "quests/activities/seven_kill.h"
#include "quests/activities/team_dungeons.h"
#include "quests/activities/underworld_window.h"
#include "quests/activities/team_vote.h"
#include "quests/activities/transformation_pen.h"
#include "quests/bounty_quest.h"
#include "quests/magic_treasure.h"
#include "quests/main_quest.h"
#include "quests/npc_walk.h"
#include "quests/sect_quest.h"
#include "quests/story_steps.h"
#include "quests/task_tracking.h"
#include "quests/treasure_digging.h"
#include "quests/treasure_maps.h"

namespace quests {

void register_commands() {
  命令表类& 表 = 封包命令表();
  命令表类& 二级 = 二级封包命令表();

  // The walk to the bounty target; the request carries nothing the server reads.
  表.注册(0xD2A0, [](net::ConnectionId 连接, 封包读取类&) { 任务类寻路(连接, "悬赏任务"); });
  // The answer of a reward-choice panel (bounty, sky tower).
  表.注册(0xB173, 奖励选择类型);
  // Dropping a task from the panel.
  二级.注册(2, 任务_放弃任务);

  // The story dialog's next line, skip and close.
  表.注册(0xB001, NPC_剧情对话);
  // The newbie guide: starter gear, the starter pet, divine-beast chests.
  二级.注册(20004, 任务_完成指引);
  二级.注册(20005, 任务_完成指引);
  // The end of a dig's or a chest's bar, and a piece of jewellery handed in for the
  // magic-treasure task.
  二级.注册(20023, 任务_完成挖宝);
  // The bag window's treasure maps and bonus books.
  表.注册(0x5006, 连续挖宝);
  二级.注册(20024, 读删首饰);

  // The amount offered in the sect quest's donation window.
  表.注册(0x8022, 读捐助金额);
  // The walk to the sect-change option; the request carries nothing the server reads.
  表.注册(0x5292, [](net::ConnectionId 连接, 封包读取类&) {
    发送缓冲 批;
    取自动寻npc(批, "活动大使", "天墉城(109,75)", "门派转换#R    【消耗积分588】");
    服务_Send_快速(连接, 批);
  });

  // Team dungeons: the choice on the dungeon panel, the team vote's answers (the last, the
  // client's report that nobody agreed, needs nothing), and leaving a dungeon for town.
  // The choice and each answer show every member the vote.
  二级.注册(30000, 副本_选择副本, 配额类::发给他人);
  二级.注册(30030, 投票_同意, 配额类::发给他人);
  二级.注册(30031, 投票_拒绝, 配额类::发给他人);
  二级.注册(30037, 副本无人同意);
  表.注册(0x6002, 副本按钮离开);

  // The tower of heaven: the next floor, the fly-over's quote and leaving the tower (its
  // confirmation comes as 40 CE with member id 0, routed by the team summons).
  二级.注册(40006, 更新下一层);
  二级.注册(40002, 飞越通天塔);
  二级.注册(40007, [](net::ConnectionId 连接, 封包读取类&) { 通天塔_出塔(连接); });

  // The eight-immortals dream: the next stage's entry and leaving the dream.
  二级.注册(11002, 八仙_进入梦境);
  表.注册(0x6000, 八仙离开按钮);

  // The firework event: its window, setting one off and crafting one.
  表.注册(0xD368, 烟花大会);
  表.注册(0xD362, 烟花燃放);
  表.注册(0xD364, 烟花材料合成);

  // The daily activity panel and its rewards, the activity lottery and the underworld
  // training window.
  二级.注册(32, 简单_活动查询);
  二级.注册(33, 简单_活动奖励);
  二级.注册(20029, [](net::ConnectionId 连接, 封包读取类& 读取) {
    活跃抽奖程序(连接, 读取);
    // The welfare window follows every request.
    economy::福利_打开福利(连接);
  });
  表.注册(0xD304, [](net::ConnectionId 连接, 封包读取类&) { 地府历练_INFO(连接); });

  // The quiz star: an answer, the next stage and the settlement (the first question comes
  // from the star's option).
  表.注册(0x51F1, 文曲星_答题结果);
  表.注册(0x51F5, 文曲星_下一阶段);
  表.注册(0x51F3, 文曲星_结算奖励);

  // The team boss challenges: the seven-kill window's hand-in and the nine-heavens ladder.
  表.注册(0x5026, 七杀_七杀任务, 配额类::发给他人);
  表.注册(0x8228, 九天真君_挑战, 配额类::发给他人);

  // The achievements panel with its first-kill boards.
  表.注册(0x80B4, 成就);
  // The demon record: a search, the claim of its find, purification of cores, tokens.
  表.注册(0xB35C, 镇魔录_寻魔);
  表.注册(0xB35D, 镇魔录_领取内丹);
  表.注册(0xB35E, 镇魔录_提交内丹);
  表.注册(0xB362, 镇魔录_购买镇魔令);

  // The transformation pen on oneself or on another player.
  表.注册(0xB104, 变身笔);
}

}  // namespace quests
