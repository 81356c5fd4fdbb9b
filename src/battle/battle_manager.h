// 战斗类: the battle manager, the one owner of every battle of the server. It keeps 10000
// battle records addressed by an index from 1 to 10000 and, for each player connection
// that fights, the battle and side it fights in. Battle starters register a battle with
// 加入战斗; the round code takes a record out (取出战斗) and puts it back with the round's
// bytes (放回战斗); the settlement asks 检测战斗 and removes the connection (清理战斗).
//
// Like the client table it belongs to the logic executor: no lock, call it only from
// logic tasks. Nothing outside a record points into it: timers and callers hold ids
// (connection, index), and every operation takes an id that has gone as "none".
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "battle/lineups/member_record.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

struct 战斗记录 {
  std::string 类型;  // the battle kind text; the settlement is chosen by it
  // The leading player's connection of each side: the first of the starter's team, or the
  // single player. 0 for a side of monsters.
  net::ConnectionId 队长1 = 0;
  net::ConnectionId 队长2 = 0;
  阵容列表 阵营1;  // the starter's side
  阵容列表 阵营2;
  std::int32_t 回合 = 0;  // 1 at registration, one up at the end of each round
  // Connections watching each side; they get every round that side gets.
  std::set<net::ConnectionId> 观战1;
  std::set<net::ConnectionId> 观战2;
  // What the starter passed with the kind: the enemy level, or the id of the world
  // monster fought; 0 when none.
  std::int32_t 战斗值 = 0;
  // The world monster whose fight lock this battle took at its start; 0 when it took none
  // or has given it back. Only such a battle, and only while the registry names it as the
  // holder, is paid for its monster.
  std::int32_t 锁定怪物 = 0;

  // Side 1 or 2; any other number names side 2's list, as callers check the side first.
  阵容列表& 阵营(std::int32_t 阵营号) { return 阵营号 == 1 ? 阵营1 : 阵营2; }
  const 阵容列表& 阵营(std::int32_t 阵营号) const { return 阵营号 == 1 ? 阵营1 : 阵营2; }
};

class 战斗类 {
 public:
  static constexpr std::int32_t k记录数 = 10000;

  // Sizes the 10000 records, every one empty (its sides hold nothing until registered),
  // with the index rotation at 1. Called once by the start-up job.
  void 创建();
  std::int32_t 取记录数() const { return static_cast<std::int32_t>(记录_.size()); }

  // The battle and side a connection fights in; 0 when it fights in none.
  std::int32_t 取索引(net::ConnectionId 连接) const;
  std::int32_t 取阵营(net::ConnectionId 连接) const;

  // Registers a battle: copies of both sides, the leaders, the kind and value, round 1,
  // empty spectator tables; maps every player member (kind 1 with a connection) to it,
  // an older battle of the same connection losing it; arms the round timer. Indexes go
  // round 1, 2, …, 10000, 1, …, but an index whose battle still has a mapped connection
  // is passed over: false, with nothing registered, when every index is such a one. The
  // callers find the index through a member's connection (取索引).
  bool 加入战斗(const 阵容列表& 阵营1, const 阵容列表& 阵营2, net::ConnectionId 队长1, net::ConnectionId 队长2,
             std::string_view 类型, std::int32_t 战斗值);

  // The bytes to one side: its players and its spectators. A player of a team who has
  // left the fight gets the end-of-battle packet instead. Only members whose connection
  // is still mapped to this battle get anything: a settled, logged-out or removed player,
  // or one fighting elsewhere now, hears no more of it.
  void 战斗Send(std::int32_t 索引, std::int32_t 阵营, const 发送缓冲& 字节);

  // A round's lease: 取出战斗 exchanges the caller's (empty) record with the battle's, and
  // 放回战斗 exchanges it back and sends each side its bytes. Nothing for a bad index.
  void 取出战斗(std::int32_t 索引, 战斗记录& 记录);
  void 放回战斗(std::int32_t 索引, 战斗记录& 记录, const 发送缓冲& 阵营1字节, const 发送缓冲& 阵营2字节);
  // The same exchange without the sends.
  void 取出成员组(std::int32_t 索引, 战斗记录& 记录);
  // A copy of the whole record; false, the caller's record untouched, for a bad index.
  bool 取成员(std::int32_t 索引, 战斗记录& 记录) const;

  // Whether the connection's battle is decided for it. True as well when it fights in no
  // battle (索引 0, nothing else written). Otherwise 索引, 类型, 战斗值, 回合 and the ids of
  // the members who left (side 1's first) are written, and: a side with nobody standing
  // loses (胜者 and 败者 are the leaders), else a connection whose own member has left
  // loses (败者 only); false while the battle goes on, 胜者 and 败者 as the caller set them.
  bool 检测战斗(net::ConnectionId 连接, std::int32_t& 索引, net::ConnectionId& 胜者, net::ConnectionId& 败者,
              std::string& 类型, std::int32_t& 战斗值, std::int32_t& 回合, std::vector<std::int32_t>& 离场表) const;

  // Removes the connection from its battle; the member stays in its side. True when it
  // was in one. The battle's last connection takes the round timer with it.
  bool 清理战斗(net::ConnectionId 连接);
  // True the first time it is asked since the battle was registered: what ends a decided
  // battle for all (its watchers, its world monster) runs once, for whoever reports first.
  bool 首次结束(std::int32_t 索引);
  // The world monster whose fight lock the battle took (战斗记录.锁定怪物), named to the
  // registry as its holder.
  void 置锁定怪物(std::int32_t 索引, std::int32_t 怪物ID);
  // The battle gives its monster's lock back: the monster is free for the next team,
  // unless the registry names another battle as its holder. The one way a lock is let go
  // while a battle still maps a player: the end of the battle for all (the settlement),
  // or its last player gone (离开).
  void 放开锁定怪物(std::int32_t 索引);
  // Whether the battle holds the lock of that monster: it took it, and the registry still
  // names it as the holder. What a locked kind's settlement asks before it pays.
  bool 持有锁定(std::int32_t 索引, std::int32_t 怪物ID) const;
  // The lock is spent on its monster's pay: true once, for a battle that holds the lock of
  // that monster (持有锁定), which from then on holds none, so no later report of the
  // battle is paid for it again.
  bool 交出锁定(std::int32_t 索引, std::int32_t 怪物ID);
  // The world monsters locked by battles that still map a connection.
  std::set<std::int32_t> 战斗中锁定怪物() const;

  // What the table holds now: battles that still map a player's connection, the mapped
  // connections, the spectators of every record, and the armed round timers. The stop
  // logs it: once every player has left, each of them must be 0.
  struct 概况 {
    std::int32_t 战斗 = 0;
    std::int32_t 连接 = 0;
    std::int32_t 观战 = 0;
    std::int32_t 回合计时 = 0;
  };
  概况 取概况() const;

  // Whether the member's connection is mapped to this battle: what the sends and the
  // wait for the round's actions ask of a player member.
  bool 成员在战斗(std::int32_t 索引, const 阵容成员记录& 成员) const;

  // ---- spectators (watchers.cpp); nothing for a bad index

  // Into the side's table (side 1, or side 2 for any other number).
  void 加观战(net::ConnectionId 连接, std::int32_t 索引, std::int32_t 阵营);
  // Out of both tables of the battle.
  void 删观战(net::ConnectionId 连接, std::int32_t 索引);
  // Every spectator of the battle stops watching (离开观战) and the tables are empty.
  void 观战结束(std::int32_t 索引);

  // ---- the round's actions (action_intake.cpp, auto_actions.cpp)

  // Whether the actor is the connection's own fighter in its battle: its player member
  // or the pet that player commands. Nobody acts for anyone else.
  bool 是本方出手者(net::ConnectionId 连接, std::int32_t 出手ID) const;
  // Stores one action of the connection's own fighter for the round (target 0: one drawn
  // from the own side for a support skill, else from the other), acknowledges it, and
  // tells the side when the player's part (with its pet's) is done. 索引 receives the
  // connection's battle. True when the round is complete and is to be resolved.
  bool 出手操作(net::ConnectionId 连接, std::int32_t 出手ID, std::int32_t 目标ID, std::int32_t 动作,
             std::int32_t 技能, std::int32_t& 索引);
  // The two attribute names of the action just stored for the connection's fighter: kept
  // with that fighter for the round when the action is a 颠倒乾坤 cast on its own side and
  // both name attributes the exchange reads; cleared otherwise.
  void 置颠倒属性(net::ConnectionId 连接, std::int32_t 出手ID, std::string_view 名A, std::string_view 名B);
  // Whether every fighter has an action. Server-acted members choose theirs on the way;
  // a player (or its pet) no longer mapped to the battle is not waited for. 索引 must be
  // valid.
  bool 检测出手(std::int32_t 索引);
  // The id of a member drawn evenly from the side, the fallen and fled included; 0 for an
  // empty side.
  static std::int32_t 随机目标(const 阵容列表& 阵营);
  // The server's choices. 守护出手: side 1's members of kind 3 and above (guardians, fake
  // players and their pets) cast their school's spell, guardians set to support on their
  // own side when the round calls for it. 怪物出手: side 2's members of kind 3 and above
  // (monsters, or the guardians of a team fought) by the monster choice. 假人出手: side
  // 1's fake players and their pets by the monster choice; answers side 1's member count.
  // Players and pets keep the actions their clients gave. 索引 must be valid.
  void 守护出手(std::int32_t 索引);
  void 怪物出手(std::int32_t 索引);
  std::int32_t 假人出手(std::int32_t 索引);
  // The round timer ran out: every member without an action gets one. Players and pets
  // take their automatic action on a random enemy (a player still in the battle has its
  // auto battle switched on), the server-acted members their choices. False for an index
  // that names no battle.
  bool 强制出手(std::int32_t 索引);
  // The skill choice of monsters and fake players by school, level and choice mode (0 the
  // first list; 3 a draw among the first, the support and the second list): writes the
  // action kind (2 physical, 3 spell) and the skill; a drawn position past the list
  // keeps the skill word. 己方目标 is set by a support draw and cleared by a physical
  // attack, else kept. 名字 names a boss whose list replaces the first.
  static void 怪物随机技能(std::int32_t 门派, std::int32_t 等级, std::int32_t 模式, std::int32_t& 己方目标,
                        std::int32_t& 动作, std::int32_t& 技能, std::string_view 名字);

  // A resolved round waits for its playback: until the round timer is armed again (a
  // client reported the end of its playback), an action is stored but completes nothing,
  // so an action sent before the client saw the round cannot resolve a second one.
  void 置待回放(std::int32_t 索引, bool 待回放);
  bool 待回放(std::int32_t 索引) const;

 private:
  struct 位置 {
    std::int32_t 索引 = 0;
    std::int32_t 阵营 = 0;
  };

  bool 有效(std::int32_t 索引) const { return 索引 >= 1 && 索引 <= 取记录数(); }
  // Switches a player's auto battle on from the server's side: its slot's switch and its
  // panel field, not its document.
  static void 置自动开(net::ConnectionId 连接);
  std::int32_t 取空闲索引();
  void 登记阵营(const 阵容列表& 阵营, std::int32_t 索引, std::int32_t 阵营号);
  void 离开(std::int32_t 索引);

  std::vector<战斗记录> 记录_;          // index n is 记录_[n - 1]
  std::vector<std::int32_t> 连接数_;    // mapped connections per index
  std::vector<std::uint8_t> 待回放_;    // per index: the last round is resolved, not yet played back
  std::vector<std::uint8_t> 已结束_;    // per index: a report has ended the decided battle
  std::unordered_map<net::ConnectionId, 位置> 连接表_;
  std::int32_t 下一索引_ = 1;
};

// The one instance, alive for the whole process; the start-up job calls 创建 on it.
战斗类& 战斗表();

// Whether the connection's character fights: mapped to a battle, from its registration
// until its own report of the end takes it out, or marked so in its state. The mapping
// outlasts the mark, which fleeing and leaving a team clear while the battle still holds
// the fighter. What every request that would move a fighter off its battle's map, or take
// away a pet its battle fights with copies of, asks; the one test of it.
bool 战斗中(net::ConnectionId 连接);
