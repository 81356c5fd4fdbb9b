// 试道类: the controller of the tournament's duel stage on the arena field (38004). At
// the start of the duels it registers the teams standing on the field into brackets by
// their leader's level (70 … 130), then every ten seconds clears team-less players off
// the field and pairs the waiting teams of each bracket two by two into fights of kind
// "试道". A settled fight puts both teams back to waiting or, at a score of 0, out of the
// tournament; a bracket down to one team ends.
//
// Each bracket keeps three tables keyed by team number, in the order teams came in: the
// team's score (对决值表: 3 at registration), the roster (参赛队伍表: 0 for every team; only
// its count is read) and the waiting flags (待战表: 1 waiting, 0 paired or fighting).
//
// A team number is only a slot of the team table: a team that dissolves frees it and the
// next team made takes it. So the controller keeps, beside each number it registered, the
// serial of the team that held it then, and acts on a number only while that team still
// holds it. A number whose team has gone is taken out of the tables, and nobody of the
// team that holds it now is touched.
//
// A team is crowned, and its places paid, only to those who play for it in its bracket:
// its members following it when it was registered and every character who fought for it
// since. One who joins it later, or stood away at registration, and fights no fight of it
// takes nothing.
//
// Plain data of the logic executor; the pairing walks a copy of a bracket's keys, so the
// clear-outs and re-pairings it sets off may change the tables under it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "arena/ordered_table.h"
#include "core/position.h"
#include "core/thread_pool.h"
#include "net/connection_id.h"
#include "social/teams/team_table.h"

// The brackets, by the leader's level rounded down to ten.
inline constexpr std::array<std::int32_t, 7> k试道赛区 = {70, 80, 90, 100, 110, 120, 130};
// The ten-second pass of the duel stage.
inline constexpr std::int32_t k试道统计计时ID = 20009;
inline constexpr std::int32_t k试道统计毫秒 = 10000;

// A bracket's level for a character level: its ten when it lies in 70 … 139, else 0.
std::int32_t 取试道赛区(std::int32_t 等级);

class 试道类 {
 public:
  struct 赛区表 {
    有序表 对决值表;
    有序表 参赛队伍表;
    有序表 待战表;
  };
  // The team of a side at the start of its fight: a side is its team, whoever of it is
  // left in the fight at the end.
  struct 对决方 {
    std::int32_t 队伍索引 = 0;
    std::uint64_t 序号 = 0;
  };

  // The duel stage begins: the teams on the field that signed up as they stand are
  // registered (each such team, whatever its leader's level, gets the arena flag),
  // team-less players are sent off, every bracket is paired and the ten-second pass
  // starts.
  void 开始对决();
  // The ten-second pass: team-less players off the field, then every bracket paired.
  void 实时统计();
  // Pairs the waiting teams of the bracket in table order, or ends a bracket whose roster
  // holds one team or none.
  void 随机分配对决(std::int32_t 赛区等级);
  // A freshly paired couple: both still in the tournament and in one bracket fight, each
  // with the members following it. A team that has left, that no longer stands as the
  // sign-up let it in (a follower not signed up in its bracket, or off the field), or that
  // has no player following it, is taken out and the other waits again. A couple whose leaders now stand in two brackets
  // does not fight and neither waits again: both keep 待战表 0.
  void 尝试进入战斗(std::int32_t 队伍A, std::int32_t 队伍B);
  // Builds both sides from the lists (the members who fight: each side is led, and its end
  // reported, by the first player of its list) and registers the fight; false when it did
  // not start, or a list holds no player.
  bool 试道开始干仗(std::int32_t 索引A, const 队伍记录& A, std::int32_t 索引B, const 队伍记录& B);
  // Takes the team out of the tables and, while it is the team registered, off the
  // field: its flag is cleared, its leader leaves it (which dissolves it) and every
  // member goes to 5000 (95, 64).
  void 清出试道场(std::int32_t 队伍索引, std::int32_t 赛区等级);
  // One side (1 or 2) of a finished fight, settled once for the team that fought it:
  // the team's score goes up (a win, at most 5) or down (a loss); at 0 the team takes its
  // place and leaves; then a bracket down to one team ends, and every member who fought
  // (参战ID, character ids), present or stepped away, takes the leader's 对决值 with the
  // outcome's text and the stage packet.
  void 试道结算(std::int32_t 战斗索引, std::int32_t 阵营号, std::int32_t 胜, std::span<const std::int32_t> 参战ID);
  // Ends a bracket: the single team registered in it that is left waiting is crowned (its
  // members who play for it) and cleared out; the tables are emptied.
  void 结束试道_类(std::int32_t 赛区等级);
  // The end of the tournament for a bracket: the first team of the highest score above 0
  // among those that have fought a duel (or the bracket's only team) is crowned, every
  // other one is cleared out.
  void 强制结束试道(std::int32_t 赛区等级);

  // The bracket's tables; nullptr for a level that is no bracket.
  const 赛区表* 取赛区表(std::int32_t 等级) const;
  赛区表* 取赛区表(std::int32_t 等级) { return 赛区(等级); }
  // Whether the number is still held by the team registered under it.
  bool 本队仍在(std::int32_t 队伍索引) const;
  // The team of a side of a tournament fight, recorded at the fight's start; a team
  // number 0 when none is, or the side is settled.
  对决方 取对决方(std::int32_t 战斗索引, std::int32_t 阵营号) const;

 private:
  赛区表* 赛区(std::int32_t 等级);
  void 登记(std::int32_t 队伍索引, const 队伍记录& 队伍);
  // The members of the team now who play for it (参战角色_), in team order.
  队伍记录 参赛成员(std::int32_t 队伍索引) const;
  // Out of every bracket's tables, and forgotten.
  void 出表(std::int32_t 队伍索引);
  // Waiting again in the bracket of its leader's level now (none: nothing).
  void 回到待战(std::int32_t 队伍索引, const 队伍记录& 队伍);
  // The lowest bracket whose waiting table holds exactly one team ends.
  void 赛区结束检查();

  std::array<赛区表, k试道赛区.size()> 赛区_;
  std::unordered_map<std::int32_t, std::uint64_t> 登记序号_;
  // By team number, beside its serial: the character ids of its members following it at
  // registration and of all who fought for it since.
  std::unordered_map<std::int32_t, std::unordered_set<std::int32_t>> 参战角色_;
  // By battle index and side.
  std::map<std::pair<std::int32_t, std::int32_t>, 对决方> 对决方_;
  // The team numbers in the tables whose team has started a duel.
  std::unordered_set<std::int32_t> 已对决_;
};

// The one controller, alive for the whole process.
试道类& 试道();

// The callback of timer 20009.
void 试道统计(std::int32_t 参数);

// Where the tournament's timers go: the server's pool unless a test gives its own
// (nullptr gives the server's back).
void 置试道计时池(core::线程池类* 池);
core::线程池类& 试道计时池();

// The leader of a member list (the first member with the leader flag; 0 when none) and
// its bracket by its document's level now.
net::ConnectionId 取名单队长(const 队伍记录& 队伍);
std::int32_t 取名单赛区(const 队伍记录& 队伍);

// A player sent off the field: "队伍人数不足,你被请离试道场!" and the move to 5000 (95, 64).
void 请离试道场(net::ConnectionId 连接);
// The tournament's own move off the field, to 5000 (95, 64), with nothing said. Not a
// move the player asked for: neither its fight nor a map change just before holds it.
void 送离试道场(net::ConnectionId 连接);
