// The random encounter of a walk: when the step count of 客户类.置步伐 falls due on a map
// with wild monsters, whether a battle starts, who fights on the walker's side and whom
// they meet. The decision is a plain value built from what the session, its team and
// the data say (遇怪情形), so it can be read and tested apart from the battle it starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/client_slot.h"
#include "net/connection_id.h"

// The escort task: its carrier walks into robbers, 驱魔 or not.
inline constexpr std::string_view k押镖任务 = "押送镖银";
// The battle kind of every walking encounter, robbers and wild monsters alike.
inline constexpr std::string_view k遇怪战斗类型 = "巡逻";

// One member of the walker's team as the team table lists it, with the level the line-up
// needs.
struct 遇怪队员 {
  net::ConnectionId 连接 = 0;
  std::int32_t 角色ID = 0;
  std::int32_t 队长 = 0;  // 1 for the team's leader
  std::int32_t 暂离 = 0;  // 1 while temporarily away from the team
  std::int32_t 等级 = 0;

  bool operator==(const 遇怪队员&) const = default;
};

// What the check looks at when an encounter falls due.
struct 遇怪情形 {
  net::ConnectionId 连接 = 0;
  std::int32_t 角色ID = 0;
  std::int32_t 等级 = 0;
  std::string 地图名;
  bool 有野怪 = false;  // the map's name is a member of "出没信息"
  std::int32_t 战斗索引 = 0;  // the battle the connection is in, 0 for none
  状态记录 状态;
  std::int32_t 队伍索引 = 0;  // 0 outside a team
  bool 暂离 = false;  // the walker is temporarily away from its team
  // The team's members not away who stand on the walker's map, in the team's order.
  std::vector<遇怪队员> 队员;
  bool 押镖 = false;  // the walker carries k押镖任务
};

enum class 遇怪敌方 { 巡逻, 押镖 };

// The battle to start.
struct 遇怪决定 {
  // The walker fights alone (away from its team, leader or not: 生成阵容_A_单人), or the side
  // is built from 成员 (生成阵容_A): the team's present members, or the walker alone as a
  // team of one.
  bool 单人 = false;
  std::vector<遇怪队员> 成员;
  // The battle is registered with this connection: the walker's when alone, else the
  // first listed member's.
  net::ConnectionId 登记连接 = 0;
  // Robbers at the side's highest level (生成阵容_押镖), or the map's wild monsters for
  // the side's number of players (生成阵容_巡逻).
  遇怪敌方 敌方 = 遇怪敌方::巡逻;
  std::string 地图名;
  std::int32_t 最高等级 = 1;  // never below 1
  std::int32_t 玩家数 = 0;
  std::string 战斗类型{k遇怪战斗类型};

  bool operator==(const 遇怪决定&) const = default;
};

// No battle (nullopt) on a map without wild monsters, for a connection in a battle or
// marked as fighting, and for a team side with nobody present.
std::optional<遇怪决定> 决定遇怪(const 遇怪情形& 情形);

// The situation of a connection on a map as the session, the team, the documents and
// "出没信息" give it now.
遇怪情形 取遇怪情形(net::ConnectionId 连接, std::int32_t 地图);

// The encounter check of a walk whose step count fell due on the map. Nothing is sent
// when no battle starts; the step count has been reset all the same.
void 地图_检测遇怪(net::ConnectionId 连接, std::int32_t 地图);
