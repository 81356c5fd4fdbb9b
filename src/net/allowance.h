// What a session may ask, command by command and in all. Every command of the command
// tables (and every F908 sub-command) is registered with a price: requests a session may
// send at once, then a steady number a second. Beside it every request pays the
// session's own allowance, the sum of what one player asks: twenty cheap commands each
// within its own price still cost the server twenty times one. The dispatch charges both
// after the session gate and before the handler, so a request over either allowance
// costs the charge and nothing else: no handler, no tip, no log line. Pipelined requests
// otherwise ran as fast as the sender's link.
//
// The default is generous enough that a player never meets it; what costs the server
// more than a reply (reading another player's documents, a card sent to another player,
// work queued for the database, a pass over every session) carries a tighter class. A
// class with a group number is one allowance per session for all its commands (a chat
// line on a channel or in private); any other command has an allowance of its own.
//
// A session's balances are kept with its connection (net/network_events.h): one place
// per registered command, group and handler-charged kind, given out at start-up, so a
// charge indexes an array and looks nothing up.
//
// Logic executor only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/clock.h"
#include "net/connection_id.h"

struct 配额 {
  double 突发 = 0;
  double 每秒 = 0;
  // Non-zero: the commands of the class share one allowance per session.
  std::uint8_t 共用组 = 0;
  // The F908 envelope: its sub-commands pay, each for itself.
  bool 免计 = false;
  // Pays its own allowance only, not the session's (the 应答 class).
  bool 免会话 = false;
};

namespace 配额类 {
// A player walking, fighting and clicking sends a few of any one request a second.
inline constexpr 配额 默认{200, 100};
// A reply built once, or the time: what a client asks to know the server is there (a
// test's marker too, many times over), which costs the server no more than the reply.
// Nor does it count against the session's allowance.
inline constexpr 配额 应答{5000, 1000, 0, false, true};
inline constexpr 配额 子命令计费{0, 0, 0, true};
// Reads another player's documents (a card, a look at its equipment, the nearby lists,
// the arena's draw of stored opponents).
inline constexpr 配额 看他人{5, 2};
// Sends another player something it did not ask for (an invitation, a friend request, a
// challenge, the team's lists to every member on stepping away or back, on a leader
// change or a kick, on a change of worn equipment, a team vote opened or answered, a
// gang's icon taken down before the whole map).
inline constexpr 配额 发给他人{5, 2};
// A duel's challenge reaches another player's screen: one a second.
inline constexpr 配额 挑战{1, 1};
// Waits on the database on a worker (the session's later requests wait with it): a
// table of the market, the treasure house or the auction, a trade step (a character saved
// and a transaction, even for a purchase or a bid that finds nothing), a gang's lists and
// rows, a character's creation or deletion, a GM's search.
inline constexpr 配额 查库{50, 10};
// A rename: the name's rules, a search of the bag and a tip at least, a statement or two
// for one that reaches the database.
inline constexpr 配额 改名{3, 1};
// A pass over every session: the GM's two online lists together.
inline constexpr 配额 全服{3, 1, 2};
// Chat lines, every one of which reaches its listeners and the monitor's log: the
// channels of 40 62 and private lines together. Pipelined lines otherwise cut a private
// line's target off by its send limit within seconds.
inline constexpr 配额 聊天{5, 2, 1};
}  // namespace 配额类

namespace net {

// The session's own allowance, which every request but the 应答 class pays beside its
// command's. A player's client asks a few dozen things at its entry and a handful a
// second in play (steps, a fight's actions, clicks, the heartbeat); a client asking
// twenty different things a hundred times a second each is held to this.
inline constexpr 配额 k会话配额{300, 60};

// A place in every session's book: one for each registered command (each registration
// takes a new one), each shared group, and each kind a handler charges itself. Given
// out at start-up or on the logic executor; the session's own allowance has place 0.
std::uint32_t 新配额位();
std::uint32_t 组配额位(std::uint8_t 组);

// One session's balances, by place; a place is filled at its first charge.
class 配额账 {
 public:
  // Takes one request priced 价 from the balance at 位, and with 计会话 (unless the price
  // is free of it) one from the session's own: false, with nothing taken, when either is
  // spent. 命令 names the request in the log: the command, or 0x10000 + an F908
  // sub-command.
  bool 放行(ConnectionId 连接, std::uint32_t 位, std::uint32_t 命令, const 配额& 价, bool 计会话);
  // Whether any request has been charged since the session began (or 清空).
  bool 在用() const { return !余额_.empty(); }
  void 清空() {
    余额_.clear();
    拒绝_ = 0;
  }

 private:
  // What is left and when it was last refilled; a place never charged has nothing left
  // below 0 and is opened with the whole burst.
  struct 余额 {
    double 余量 = -1;
    core::clock::time_point 时间{};
  };
  // The balance at 位 refilled up to now; the array holds 位 already.
  余额& 补足(std::uint32_t 位, const 配额& 价, core::clock::time_point 现在);

  std::vector<余额> 余额_;
  std::uint64_t 拒绝_ = 0;
};

// While it lives, the request of 连接 that the dispatch is running has its session's
// book at hand: what its handler charges itself (an F908 sub-command, an NPC option's
// kind) goes to that book without looking the session up.
class 配额范围 {
 public:
  配额范围(ConnectionId 连接, 配额账& 账);
  ~配额范围();
  配额范围(const 配额范围&) = delete;
  配额范围& operator=(const 配额范围&) = delete;

 private:
  ConnectionId 前连接_;
  配额账* 前账_;
};

// 配额账::放行 on the session's book: the one at hand when the dispatch runs 连接's
// request, else the connection's own.
bool 配额放行(ConnectionId 连接, std::uint32_t 位, std::uint32_t 命令, const 配额& 价, bool 计会话);

// Requests refused since start, sessions refused at least k超额记录次数 times (each
// logged once), and sessions that have an allowance in use.
std::uint64_t 配额拒绝总数();
std::uint64_t 配额超额会话数();
std::size_t 配额会话数();

// A session refused this often has its first such moment logged, once.
inline constexpr std::uint64_t k超额记录次数 = 1000;

// Forgets every session's allowances (a test's fresh sessions on reused connection ids).
void 清空配额();

}  // namespace net
