// The sect quest: a daily chain of ten rounds run alone. Each round is the one record
// "师门任务" of the task list, drawn from three kinds: an entry task taken whole from
// "/data/任务/师门.json" and finished by a story dialog, a donation in which the player
// guesses a hidden amount, and a collection of one drug-store item or one wild pet that
// the player brings to the master of the character's sect. 师门任务 in the character
// document counts the rounds given today (the daily reset sets it to 0); finishing a
// round pays the "师门" daily reward times the round number and gives the next one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "character/task_store.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"

// Draws round 轮 (1 to 10), stores it in 任务 (the caller's opened list) and shows it with
// its walk: to the shop that sells a missing collection thing, else along the window.
// A thing already held marks the new round at once.
void 取随机师门任务(net::ConnectionId 连接, 任务类& 任务, std::int32_t 轮);

// Steps the chain. A nonzero 完成 pays the round just finished before the next is given;
// 0 (taking a round at the giver) pays nothing, also while a round is open. Past round
// 10 the day is over: the tip, and the record goes.
void 更新_师门任务(net::ConnectionId 连接, std::int32_t 完成);

// The holding check, run after every change of the character's items (宠物 false) or
// pets (宠物 true). With a name: whether that thing is held, marking the collection round
// that needs it as complete. With an empty name: every task that needs a thing is looked
// at again, the round is marked when its thing is held and the mark is taken back when
// it is not. Pets fighting, guarding or ridden do not count; items count in any slot.
// True when a needed thing was found held.
bool 遍历背包所需(net::ConnectionId 连接, std::string_view 名字, bool 宠物);

// The master of a sect (1 to 5): its NPC id goes to NPC and the walk link to it (after
// the window's first part) is returned. Another sect leaves NPC alone and gives "".
std::string 取角色门派位置(std::int32_t 门派, std::int32_t& NPC);

// "【师门】物资收集" at the master: hands in the needed item (one unit from bag slots 41 to
// 165) or a free pet of the needed name, then finishes the round. Nothing held, nothing
// sent.
void 师门提交收集(net::ConnectionId 连接);

// "【师门】乐善好施": opens the client's donation window.
void 乐善施捐助(net::ConnectionId 连接);
// 80 22: the amount the player offers (int32). Too much or too little gets its tip and
// the window again; the hidden amount finishes a donation round.
void 读捐助金额(net::ConnectionId 连接, 封包读取类& 读取);

// Whether the held round is one a story dialog finishes: an entry round, which asks for
// neither a thing nor an amount.
bool 是入世师门任务(const 任务记录& 记录);

// The story of a patrol point, one on each school's mountain (the patrol round leads a
// character to its own school's): the key of its one-off story, told by that school's
// page; empty for any other place.
std::string_view 巡山剧情(std::string_view 地点);
