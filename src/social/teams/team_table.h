// 队伍类: the register of teams. A team has a number from 1 to the client capacity (2000),
// so every connection could lead a team of its own; 0 means "no team". The table knows
// each team's members in order, who leads, who is away (暂离), each member's vote and the
// arena flag; it hands out numbers from a queue of free ones and keeps the connection ->
// team entries of 索引类 (session/index_tables.h) in step with membership.
//
// The table holds no packets and no character data: callers copy a member list out
// (取队伍, 取队伍_索引), build their packets from it and, to change the order or the
// leader, store a whole list back with 置队伍.
//
// Plain data of the logic executor, like the client table: call it only from logic
// tasks. A team number outside 1 … capacity is left alone by every operation; so is a
// number that is not in use by every operation that would change a team, which keeps a
// free number from carrying members into the team it is handed to next.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/position.h"
#include "net/connection_id.h"

// One member, five 32-bit values in this order.
struct 队员记录 {
  net::ConnectionId 连接 = 0;
  std::int32_t 角色ID = 0;
  std::int32_t 队长 = 0;  // 1 for the leader
  std::int32_t 暂离 = 0;  // 1 while temporarily away
  std::int32_t 投票 = 0;  // the team vote: 0 none, 1 agreed, 2 refused

  bool operator==(const 队员记录&) const = default;
};

// One team: its members (the leader first at creation, then in joining order, at most
// five), the arena flag (1 when the team belongs to the arena tournament) and the kind
// of the vote the team has open (empty when none is): each team's vote acts on what that
// team opened, never on another team's.
struct 队伍记录 {
  std::vector<队员记录> 队员;
  std::int32_t 试道 = 0;
  std::string 投票类型{};

  bool operator==(const 队伍记录&) const = default;
};

class 队伍类 {
 public:
  static constexpr std::size_t k最多队员 = 5;

  // Free numbers waiting in the queue (the operators' status bar shows it).
  std::int32_t 取_数量() const;
  // The first member whose leader flag is set: its character id / its connection; 0 when
  // none leads, and for team 0.
  std::int32_t 取队长ID(std::int32_t 队伍索引) const;
  net::ConnectionId 取队长客户(std::int32_t 队伍索引) const;
  // One empty record per client slot (最大玩家数), and the numbers 1, 2, … queued in order.
  void 创建();
  // Takes a free number and makes the caller the leader of a new team there; standing on
  // the arena field gives the team its arena flag. With no number free: false, and
  // "弹出队伍索引出错！" in the system log.
  bool 创建队伍(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t& 队伍索引);
  // Members, away ones included.
  std::int32_t 取人数(std::int32_t 队伍索引) const;
  // The connection's team number into 队伍索引 (0 when it has no entry) and a copy of its
  // team into 队伍: with 含暂离 the whole record, arena flag included; without, only the
  // members present, and 队伍.试道 is left as it was. In no team, 队伍 is left untouched.
  void 取队伍(net::ConnectionId 连接, std::int32_t& 队伍索引, 队伍记录& 队伍, bool 含暂离) const;
  // A copy of the whole record; answers its arena flag. 0 and nothing copied for a number
  // outside the table.
  std::int32_t 取队伍_索引(std::int32_t 队伍索引, 队伍记录& 队伍) const;
  // The vote of the connection's entry in its own team.
  void 索引_置投票(net::ConnectionId 连接, std::int32_t 投票);
  // Finished packets to every member of the connection's team in list order; away members
  // only with 含暂离.
  void 队伍发送_索引(std::span<const std::uint8_t> 封包, net::ConnectionId 连接, bool 含暂离) const;
  // The caller's list goes into the team and the caller gets the old record back; the
  // team keeps its arena flag and its open vote (the caller's record takes them first).
  void 置队伍(std::int32_t 队伍索引, 队伍记录& 队伍);
  // Ends a team in use: every member's team entry goes, the record is emptied and the
  // number queued again.
  void 解散队伍(std::int32_t 队伍索引);
  // The away flag of the member with that character id; 1 for a character not in the team
  // (callers ask "present?" as 是否暂离 == 0), 0 for team 0.
  std::int32_t 是否暂离(std::int32_t 队伍索引, std::int32_t 角色ID) const;
  // Appends a member; false when the team has five or already holds the character (on any
  // connection), or is not in use. A member without a connection (0: a fake player the
  // server runs) gets no entry in the index, which knows connections only.
  bool 增加队员(std::int32_t 队伍索引, net::ConnectionId 连接, std::int32_t 角色ID);
  // The team that holds the character, 0 when none does: for members without a connection,
  // whom the index cannot find.
  std::int32_t 角色取队伍(std::int32_t 角色ID) const;
  // Removes the connection's entry from the team (if it is there) and, in any case, its
  // team entry in the index. A player taken out of a team on the arena field is sent to
  // 5000 (95, 64). A team left empty is not ended: that is the caller's decision.
  void 减少队员(std::int32_t 队伍索引, net::ConnectionId 连接);
  // The away flag of the connection's entry in its own team: set / cleared.
  void 暂离队伍(net::ConnectionId 连接);
  void 归队处理(net::ConnectionId 连接);
  void 置队伍试道(std::int32_t 队伍索引, std::int32_t 值);
  std::int32_t 取队伍试道(std::int32_t 队伍索引) const;
  // The kind of the team's open vote; empty for none, and for a number not in use.
  void 置投票类型(std::int32_t 队伍索引, std::string_view 类型);
  std::string 取投票类型(std::int32_t 队伍索引) const;
  // Which team holds a number: every 创建队伍 gives the team it makes a serial no other
  // team has had. 0 for a number not in use. Who keeps a team number for later (the
  // arena's brackets) keeps the serial beside it, so that a number freed and handed to a
  // new team is not taken for the old one.
  std::uint64_t 取创建序号(std::int32_t 队伍索引) const;

 private:
  struct 槽 {
    队伍记录 记录;
    bool 使用中 = false;
    std::uint64_t 序号 = 0;
  };
  const 槽* 取槽(std::int32_t 队伍索引) const;
  槽* 取槽(std::int32_t 队伍索引);
  槽* 取使用中(std::int32_t 队伍索引);
  // The member entry of the connection in the team the index gives it; nullptr when none.
  队员记录* 连接取队员(net::ConnectionId 连接);

  std::vector<槽> 槽_;  // team n is 槽_[n - 1]
  std::deque<std::int32_t> 空闲队列_;  // first in, first out
  std::uint64_t 上个序号_ = 0;
};

// The one instance, alive for the whole process; start-up calls 创建 on it.
队伍类& 队伍表();

// The arena field: a team formed there belongs to the tournament, and a player taken out
// of a team there is sent to k试道离场坐标.
inline constexpr std::int32_t k试道场地图 = 38004;
inline constexpr 坐标记录 k试道离场坐标{95, 64, 6, 5000};

// Figures the server runs itself (fake players) have ids in this range; a team may hold
// them, without a session.
inline bool 是假人(std::int32_t 角色ID) { return 角色ID >= 1000000 && 角色ID <= 2000000; }
