// The hunter activity of 猎杀者 (NPC 99901 on 天墉城): four collection stages, each run
// once per character. 猎杀者 in the character document counts the stages handed in (0 to
// 4) and is never reset. While a stage is open the character carries its record
// "怪物猎杀者一" .. "怪物猎杀者四", whose goal line shows the size of the first stack of
// the stage's item in the bag; a grant of the item updates it at once, and the 6-second
// job keeps it current whatever else changes the bag.
#pragma once

#include <cstdint>
#include <string_view>

#include "character/bag_store.h"
#include "character/task_store.h"
#include "net/connection_id.h"

// The hunter's options: "猎杀者活动说明" mails the rules; "递交龟甲", "递交仙子信物",
// "递交昆仑霞光" and "递交双生鱼" hand in stages 1 to 4. Anything else does nothing.
void 猎杀者按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC);

// The rules letter "猎杀者玩法" (one while it waits unclaimed) and its tip.
void 猎杀者活动说明(net::ConnectionId 连接);

// Hands in stage 1 to 4: the configured count of the stage's item from bag slots 41 to
// 165, bound units included. Out of order, or short of the count, the hunter refuses and
// nothing changes. Otherwise the items go and the bag is saved first; only then 猎杀者
// moves on, the reward goes out by mail, the activity channel announces it, the stage's
// record is dropped, the next stage is offered and the hunter confirms.
void 猎杀者提交(net::ConnectionId 连接, std::int32_t 阶段);
void 龟甲提交(net::ConnectionId 连接);
void 仙子提交(net::ConnectionId 连接);
void 霞光提交(net::ConnectionId 连接);
void 双生鱼提交(net::ConnectionId 连接);

// What the goal line of the open stage counts: the amount of the first stack, in the
// bag document's order and among slots 41 to 165, of the stage's item with a trade flag
// of 2 or less; 0 when there is none or no stage is open. Not the sum of the stacks.
std::int32_t 猎杀者持有数(const 背包文档& 背包, std::int32_t 已交);

// The record of the open stage with the count given, or, all four handed in, the
// activity's records withdrawn; on an opened task list. A record that is already as it
// should be is neither stored nor sent, and only lines the list holds are dropped.
// Answers whether the task list changed.
bool 刷新猎杀者任务(net::ConnectionId 连接, std::int32_t 已交, std::int32_t 持有, 任务类& 任务);

// The same for a connection, reading the character, its bag and its task list itself.
void 猎杀者_刷新任务(net::ConnectionId 连接);

// After a grant of the item into the bag (saved): when it is the open stage's item, the
// goal line shows the new count now. A line that waited for the 6-second job read short
// after a run of drops, and the player hunted more than the stage asks.
void 猎杀者_物品到手(net::ConnectionId 连接, std::string_view 物品);
