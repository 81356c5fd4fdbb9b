// The team round families taken at an NPC and fought by the leader's team:
//   "地府抓鬼" ghost catching: a ghost the monster registry spawns for the leader, no daily
//     limit; the won fight turns the task into a report to 阎罗王, whose option gives the
//     next ghost;
//   "为民除暴" the bandit hunt: a bandit spawned for the leader (or a player alone), ten
//     rounds a day (除暴任务);
//   "修行" cultivation: the next of five gods, thirty rounds a day (修行任务), no time limit.
// Ghost and bandit tasks run out 900 s after giving (任务时间). Team routines act on the
// members present (not away); members at the day's limit are named to the team and lose
// the family's task. A bandit or cultivation title names the round the member plays, its
// count of rounds won today plus one: only the won fight counts a round.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "net/connection_id.h"

// One god of the cultivation chain.
struct 修行神仙 {
  std::int32_t NPC = 0;
  std::string_view 名字;
  std::string_view 山名;
  std::string_view 坐标;
  std::string_view 战斗类型;
};

// The god after the one with that NPC id; any id not among the first four (山神, or 0 for
// a team without a task) gives the first, 雷神.
const 修行神仙& 取修行信息(std::int32_t 当前NPC);
// The god with that NPC id; nullopt for any other NPC.
std::optional<修行神仙> 查修行神仙(std::int32_t NPC);

// Option "抓鬼任务": the leader of a team gets a ghost; every member present the task.
void 置队伍抓鬼任务(net::ConnectionId 连接);
// The ghost's option: the fight, when the clicked monster is the ghost of the own task.
void 战斗进入_抓鬼任务(net::ConnectionId 连接, std::int32_t 怪物ID);

// Option "【除暴】除暴安良", and the settlement's next round: a team leader gives the team
// its round (a member in a team does nothing), a player alone takes one of his own.
void 添加_除暴任务(net::ConnectionId 连接);
// The bandit's option: the fight, when the clicked monster is the bandit of the own task.
void 战斗进入_除暴任务(net::ConnectionId 连接, std::int32_t 怪物ID);

// Option "【修行】修行历练", and the settlement's next round: the leader's team gets the next
// god; refusals are dialogs of 柳如尘.
void 添加_修行任务(net::ConnectionId 连接);
// A god's option: the leader starts the fight with the clicked god's kind, when the god of
// the team's task stands on the leader's map.
void 战斗进入_修行历练(net::ConnectionId 连接, std::int32_t NPC);
