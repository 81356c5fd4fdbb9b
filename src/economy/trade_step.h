// The trade step: every trade that changes a row of the game database (an offer listed,
// bought, withdrawn or collected) together with a character's documents. Neither an item
// nor currency is ever lost or made twice, whatever stops where:
//
// 1. The session is held from the take to the settle, so a character's trades (and its
//    close) run in arrival order; the stop waits for the trades in flight.
// 2. On the logic executor the caller's checks run, then what the character gives is
//    taken, with a note of the trade under a fresh key in the 角色 document ("交易").
//    The note names every bag slot it changes with its content before and after, and is
//    in Memcached before the bag changes; the transaction starts once the take is in
//    Memcached and in the database (a save of the character).
// 3. On the worker pool, in one transaction: the caller's checks of the rows and its
//    conditional change, and one 交易记录 row per receiving character (the giver always
//    has one), which records what it receives.
// 4. Settle: what was recorded is given (the note then names the slots it fills), or what
//    was taken is given back. An unknown outcome (the database stopped answering) keeps
//    the note and is asked again until the database answers.
//
// The same resolution runs at the entry into the game and before each trade, for every
// note left and every row recorded for the character: a row recorded is settled; a trade
// without a row is marked cancelled (a late commit then fails on the row) and given back.
// Each place a note names is compared with the note: as noted, the step landed; else it is
// made now. A planned mail is compared by its record, not its id alone: another mail may
// have drawn that id meanwhile, and the plan then draws a new one. Each part that landed (the places, the pets, the mails) then leaves the note,
// so that no later resolution makes it again, whatever the character did with it since.
// A row goes once a save of the character that holds the settle has landed, judged by
// that save's own answer; until then the session stays held and the save is asked again.
// The note goes only after its row's DELETE succeeded; a DELETE that failed is asked
// again, alone. What cannot be given now (a full bag) stays recorded for the next
// resolution.
// So does a trade whose documents are gone at some step (Memcached lost them): nothing is
// written from what is left, and the entry settles it from what the database holds.
//
// Logic executor only, unless said otherwise.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/db_pool.h"
#include "core/json_table.h"
#include "net/connection_id.h"

namespace economy {

// What a trade moves for one character: currencies by their field of the 角色 document
// (游戏币, 仓库币, 积分), items and pets received, and for the giver the units taken from
// bag slots. A pet received takes the first free carrying position, and a new ID when
// the receiver's pet document holds its own already. A mail received (邮件 below) goes
// into the mailbox from "GM", announced to a receiver in the game with its mail packet
// and a tip of its text.
struct 交易邮件 {
  std::string 标题;
  std::string 内容;
  std::string 附件;
  std::int32_t 天数 = 0;
};

struct 交易物 {
  std::vector<std::pair<std::string, std::int64_t>> 货币;
  std::vector<core::JsonTable> 物品;
  std::vector<core::JsonTable> 宠物;
  std::vector<交易邮件> 邮件;
  std::vector<std::pair<std::int32_t, std::int32_t>> 格数量;  // slot, units taken

  core::JsonTable 转文档() const;
  static 交易物 从文档(const core::JsonTable& 文档);
  bool 空() const { return 货币.empty() && 物品.empty() && 宠物.empty() && 邮件.empty() && 格数量.empty(); }
};

struct 交易结果 {
  enum class 结局 { 成交, 拒绝, 不明 };
  结局 结果 = 结局::拒绝;
  // The caller's own number for which check refused, to pick its reply.
  std::int32_t 拒绝码 = 0;
  // What each character receives (the giver among them when it receives anything).
  std::vector<std::pair<std::int32_t, 交易物>> 收到;
  // Texts the transaction read for the reply (a key, a count); the caller's own.
  core::JsonTable 附言;
  // The giver's bag slots the settle (or the give-back) filled, with what they hold now.
  std::vector<std::pair<std::int32_t, core::JsonTable>> 落格;
  // The pets the settle stored in the giver's pet document, as stored (ID and 位置 set).
  std::vector<core::JsonTable> 落宠;
};

struct 交易请求 {
  net::ConnectionId 连接 = 0;
  std::int32_t 角色ID = 0;
  交易物 给出;
  // The item each slot of 给出.格数量 held when the request was made: the take goes on
  // only while the slot still holds that very item (its unique id 306 and its fields; the
  // amount may have gone down), else nothing is taken, as from an empty slot.
  std::vector<std::pair<std::int32_t, core::JsonTable>> 格原物;
  // Right before the take, with the character's documents as they are now: false refuses
  // (the check sends its own reply) and nothing is taken.
  std::function<bool()> 检查;
  // On a worker inside the transaction: the rows checked and changed. 成交 commits, with
  // 收到 recorded; anything else rolls back and gives back.
  std::function<交易结果(core::DbLease&)> 事务;
  // Once this character has what the trade gives it (or got back what it gave), or the
  // outcome stays unknown; not after a refused 检查.
  std::function<void(const 交易结果&)> 完成;
};

// Queues the trade behind the character's trades in flight.
void 交易(交易请求 请求);

// Resolves the notes and recorded rows of a character in the game (at its entry, for a
// receiver of another's trade), holding its session meanwhile as a trade holds its
// giver's; 完成 runs when every one is settled or must wait for the database. Queued like
// a trade. A character not in the game is left to its next entry (完成 runs at once).
void 交易恢复(std::int32_t 角色ID, std::function<void()> 完成 = {});

// The trades in flight (queued, running, or waiting on the database), for the stop and
// tests. Any thread.
std::int32_t 进行中交易数();
// Waits until no trade is in flight. Not on the logic executor.
bool 等待交易完成(std::chrono::milliseconds 限时);

// A test hook: after the named write ("note", "other", "commit", "settle") the process
// kills itself, as a crash there would. From GAME_TRADE_KILL_AFTER at start-up.
void 设置交易中断点(std::string 写入);

}  // namespace economy
