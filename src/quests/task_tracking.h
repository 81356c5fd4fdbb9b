// Following a task after it was given: the panel and the walk targets at entering the
// game, the events of the places a task leads to, the walk to the bounty target,
// abandoning a task, and the end of tasks that carry a time limit.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"
#include "net/packet_reader.h"

// At entering the game: every stored task's line in one batch, in stored order, and
// every task place among the session's walk targets. No task, no packet.
void 初始化任务(net::ConnectionId 连接, std::int32_t 角色ID);

// The player reached a walk target (its place as "map(x,y)"): the first task leading
// there, in stored order, starts that place's event. 1 when a task leads there.
std::int32_t 任务_检测寻路(net::ConnectionId 连接, std::int32_t 角色ID, std::string_view 地点);

// A won fight of a main-quest place (寻找玉佩, 教训强盗): the task leading there is marked
// won and the story after the win opens. Walking onto the place again opens that story
// again, never the fight, until the story moves the quest on. Other kinds do nothing.
void 任务_地点战胜(net::ConnectionId 连接, std::string_view 战斗);

// D2A0: the walk to the bounty target, B007 with the task's goal line, while the task is
// held. The client names no task; the command always asks for "悬赏任务".
void 任务类寻路(net::ConnectionId 连接, std::string_view 名字);

// F908 sub-command 2: the player drops a task (text8 name). The tasks of the main story,
// the ascension and the level and hunter rewards cannot be dropped.
void 任务_放弃任务(net::ConnectionId 连接, 封包读取类& 读取);

// A task given with a time (任务时间) ends 900 seconds later.
inline constexpr std::int32_t k任务时限秒 = 900;

// One run over every character in the game, ending the tasks whose time is up; in
// chunks, each a logic task of its own, one cache read for each chunk's task lists (the
// first chunk runs in this call). A run that finds the previous one still queued does
// nothing. Logic executor.
void 任务_效验时间();
// Whether a run's chunks are still queued.
bool 任务效验进行中();
