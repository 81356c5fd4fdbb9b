// The arena (竞技场): a solo panel reached from its NPC. It shows the character's arena
// rank with the 声望 that rank is worth, the challenges left (10 again at every open or
// refresh), four opponents and a fixed battle report. Every challenge fights the
// practice line-up of 试炼童子; picking a player opponent fights the same line-up under
// its own kind and tells the player that player challenges are closed for repair. A won
// arena battle pays 声望 through the battle settlement; the prestige shop spends it.
//
// The three character opponents are drawn from table 角色 on the worker pool, three
// uniform draws by place in an index, so no open reads the whole table.
//
// Logic executor only, but for 抽取竞技场对手 (worker pool).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "character/document.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

// The opponents of the list after the training boy.
inline constexpr std::size_t k竞技场对手数 = 3;

// The 声望 a rank is worth (shown, never paid): 20, 15, 10 for the first three, then
// less by bands down to 3 for 201 to 250; 1 for any other rank.
std::int32_t 竞技场_名次取声望奖励(std::int32_t 名次);

// 90 0B: rank, its 声望, 1, challenges left, 1.
void 取竞技场排名包(发送缓冲& 批, std::int32_t 名次, std::int32_t 剩余次数);
// 90 0D: the training boy (school 门派, the requester's level, rank and 道行), then one
// character entry per opponent given, the requester itself standing in for each missing
// one (the list always holds three).
void 取竞技场挑战列表(发送缓冲& 批, const 角色文档& 自身, std::span<const 角色文档> 对手, std::int32_t 门派);
// 90 15: the battle report, fixed but for the time.
void 竞技场_战报刷新(发送缓冲& 批);

// Sets the requester's challenges to 10 (written back) and appends 90 0B.
void 竞技场_刷新排名及剩余挑战次数(net::ConnectionId 连接, 发送缓冲& 批);

// Worker pool: three opponents' stored documents, each drawn uniformly among the rows of
// 角色; none when the table holds two rows or fewer (the requester then fills the list).
// A draw that finds no row (the table shrank meanwhile) or no JSON object is left out.
std::vector<角色文档> 抽取竞技场对手();

// The NPC option "打开竞技场": the window, then the panel, in one batch.
void 竞技场_打开(net::ConnectionId 连接);
// F908 28: the panel again, without the window.
void 竞技场_刷新面板(net::ConnectionId 连接, 封包读取类& 读取);

// F908 27: a byte not read, then the opponent as an ASCII digit: '0' the training boy,
// '1' a player (the same fight, then the repair tip). Anything else: no answer.
void 竞技场_发起挑战(net::ConnectionId 连接, 封包读取类& 读取);
// Starts the practice fight of kind "竞技场" + the opponent byte; a challenge is spent
// only once the battle is registered. Refused in a team ("竞技场挑战无法组队!") and with
// no challenge left ("wpe？？？", tip with the time).
void 竞技场_战斗进入(net::ConnectionId 连接, std::int32_t 对手);
