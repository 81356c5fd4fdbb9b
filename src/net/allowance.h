// What a session may ask, command by command. Every command of the command tables (and
// every F908 sub-command) is registered with a price: requests a session may send at
// once, then a steady number a second. The dispatch charges it after the session gate
// and before the handler, so a request over the allowance costs a table lookup and
// nothing else: no handler, no tip, no log line. Pipelined requests otherwise ran as
// fast as the sender's link.
//
// The default is generous enough that a player never meets it; what costs the server
// more than a reply (reading another player's documents, a card sent to another player,
// work queued for the database, a pass over every session) carries a tighter class. A
// class with a group number is one allowance per session for all its commands (a chat
// line on a channel or in private); any other command has an allowance of its own.
//
// Logic executor only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/connection_id.h"

struct 配额 {
  double 突发 = 0;
  double 每秒 = 0;
  // Non-zero: the commands of the class share one allowance per session.
  std::uint8_t 共用组 = 0;
  // The F908 envelope: its sub-commands pay, each for itself.
  bool 免计 = false;
};

namespace 配额类 {
// A player walking, fighting and clicking sends a few of any one request a second.
inline constexpr 配额 默认{200, 100};
// A reply built once, or the time: what a client asks to know the server is there (a
// test's marker too, many times over), which costs the server no more than the reply.
inline constexpr 配额 应答{5000, 1000};
inline constexpr 配额 子命令计费{0, 0, 0, true};
// Reads another player's documents (a card, a look at its equipment, the nearby lists,
// the arena's draw of stored opponents).
inline constexpr 配额 看他人{5, 2};
// Sends another player something it did not ask for (an invitation, a friend request, a
// challenge, the team's lists to every member on stepping away or back, a team vote
// opened or answered, a gang's icon taken down before the whole map).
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

// Takes one request of the command from the session's allowance kept under `键` (the
// command's own, or its class's group's): false, with nothing taken, when it is spent.
// `命令` names the request in the log: the command, or 0x10000 + an F908 sub-command.
bool 配额放行(ConnectionId 连接, std::uint32_t 键, std::uint32_t 命令, const 配额& 价);

// The session is gone: its allowances go with it. Called by the close of a connection.
void 配额_断开(ConnectionId 连接);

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
