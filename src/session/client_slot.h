// One slot of the client table: what the server keeps about a session outside the
// cached character documents. It lives in memory only; logout replaces the whole record
// by a fresh one, so nothing here survives a reconnection. The accessors are methods of
// 客户类 (session/client_table.h); the per-field ones are defined in client_slot.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/position.h"
#include "net/connection_id.h"

// The account of a session, built by the login from its login entry.
struct 账号记录 {
  std::string sid;
  std::string 账号;
  std::int32_t 权限 = 0;  // 1000 = game master
  std::string 代理;       // invite or agent code

  bool operator==(const 账号记录&) const = default;
};

// The session's state flags. The team handlers set 在队伍, 是队长, 队伍满 and 是队员, the
// battle code 在战斗, the spectator requests 观战索引 and 观战中; this table only stores
// and copies the record whole. 状态7 and 状态9 belong to whoever fills them.
struct 状态记录 {
  std::int32_t 在队伍 = 0;
  std::int32_t 是队长 = 0;
  std::int32_t 队伍满 = 0;  // the leader's team has five members
  std::int32_t 在战斗 = 0;
  std::int32_t 是队员 = 0;  // in a team and not its leader
  std::int32_t 观战索引 = 0;  // battle being watched, 0 = none
  std::int32_t 状态7 = 0;
  std::int32_t 观战中 = 0;
  std::int32_t 状态9 = 0;

  bool operator==(const 状态记录&) const = default;
};

// A pending yes/no question. The three numbers mean what the asking feature puts there
// (character ids, connection ids); 类型 names the kind of request ("删除角色", "召唤归队",
// "request_team_leader", ...). Empty (all 0, empty text) when nothing is pending.
struct 确定记录 {
  std::int32_t 参数1 = 0;
  std::int32_t 参数2 = 0;
  std::int32_t 参数3 = 0;
  std::string 类型;

  bool operator==(const 确定记录&) const = default;
};

// The options one NPC's last dialog offered this session, as the client sends them back.
struct 对话选项记录 {
  std::int32_t NPC = 0;
  std::vector<std::string> 选项;

  bool operator==(const 对话选项记录&) const = default;
};

// A fly-over of the tower quoted to the player (FD 0A) and not yet confirmed: the floors
// to fly and the floor the quote named, so a confirmation only flies from where it was
// asked and pays what was quoted.
struct 飞跃记录 {
  std::int32_t 层数 = 0;  // 0 when none is pending
  std::int32_t 目标层 = 0;

  bool operator==(const 飞跃记录&) const = default;
};

// The quiz question last sent (51 F0): its stage label and number. An answer counts only
// under these, once; number 0 once the stage it belongs to has ended.
struct 所问记录 {
  std::string 标签;
  std::int32_t 题号 = 0;

  bool operator==(const 所问记录&) const = default;
};

struct 客户槽记录 {
  net::ConnectionId 连接 = 0;  // 0 in a free slot
  账号记录 账号;
  std::int32_t 角色ID = 0;  // 0 until the client enters the game
  坐标记录 坐标;
  状态记录 状态;
  确定记录 确定;
  core::clock::time_point 确定到期{};  // when the pending confirmation's box has closed
  std::int32_t 喊话时间 = 0;  // timestamp of the last 喊话
  std::int32_t 接入时间 = 0;  // timestamp at which 置ID bound the character
  std::int32_t 驱魔 = 0;      // 1 = no random encounters while walking
  std::int32_t 自动开关 = 0;  // 1 = the server acts for the player in battle
  std::int32_t 后台 = 0;
  std::int32_t 对话步 = 0;  // step of the scripted dialog in progress
  std::int32_t 对话NPC = 0;  // the NPC it was opened for (0: a one-off script)
  bool 对话末步已执行 = false;  // its last step's action ran
  // The last dialog of each NPC that spoke to this session, the latest last; the option
  // dispatch acts only on what these offered.
  std::vector<对话选项记录> 对话选项;
  // A fresh record holds one all-zero target; 客户上线 empties the list.
  std::vector<坐标记录> 寻路{坐标记录{}};
  std::int32_t 步伐 = 0;      // steps since the last encounter
  core::clock::time_point 入图时间{};  // of the last map entry
  std::int32_t 心跳次数 = 0;  // early heartbeats in a row
  std::string 答题;
  std::int32_t 引魂事件ID = 0;  // the soul-leading mini-game opened and not yet reported
  std::int32_t 引魂待结 = 0;    // 1 while the square of the last throw waits to be resolved
  std::int32_t 答对数 = 0;
  std::int32_t 答题奖励 = 0;
  std::int32_t 答题进度 = 0;
  所问记录 答题所问;
  std::int32_t 是否宝箱 = 0;
  std::int32_t 宝箱值 = 0;
  std::int32_t 改造状态 = 0;
  std::int32_t 自动挖宝 = 0;
  std::string 挖宝类型;
  std::int32_t 还原宠物1 = 0;
  std::int32_t 还原宠物2 = 0;
  std::int32_t 魂器引动 = 0;
  std::int32_t 脱机效验 = 0;
  std::string 正道殿ID;  // the statue being talked to
  std::string 自选魂器;
  std::int32_t 怪物数量 = 0;  // monsters of the current 刷道 battle
  std::int32_t 镇魔类型 = 0;
  飞跃记录 通天塔飞跃;

  // Set when a logout of this slot has begun, so a logout reached again from inside it
  // (the disconnect raises the close event) returns instead of freeing the slot twice.
  bool 下线中 = false;
};

// The connection's age as the TCP server reports it, in whole minutes: 999999999 when
// the server does not know the connection (no age), 0 under one minute.
std::int32_t 在线分钟(std::optional<std::int64_t> 毫秒);
