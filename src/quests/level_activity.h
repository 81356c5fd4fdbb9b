// The level-up activity of the level envoy (等级大使, NPC 19112 on 天墉城): four level
// goals, one after another, each paid once per character by mail. 升级奖励 in the
// character document counts the goals paid (0 to 4) and is never reset. While a goal is
// open the character carries its record "升级奖励1" .. "升级奖励4", whose goal line
// shows the character's level against the goal; the 6-second job keeps it current.
#pragma once

#include <cstdint>
#include <string_view>

#include "character/task_store.h"
#include "net/connection_id.h"

// The envoy's options: "查看升级活动" mails the rules; "领取70级奖励" .. "领取130级奖励"
// and "领取升级奖励1" .. "领取升级奖励4" claim goals 1 to 4. Anything else does nothing.
void 升级按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC);

// The rules letter "升级转生奖励" (one while it waits unclaimed) and its tip.
void 查看升级活动(net::ConnectionId 连接);

// Claims goal 1 to 4. Out of order, or below the goal's level (goal 4 always needs 130,
// whatever its configured level), the envoy refuses and nothing changes. Otherwise
// 升级奖励 moves on, the reward goes out by mail, the activity channel announces it, the
// goal's records are dropped, the next goal is offered and the envoy confirms.
void 领取升级奖励(net::ConnectionId 连接, std::int32_t 目标);
void 奖励70级(net::ConnectionId 连接);
void 奖励100级(net::ConnectionId 连接);
void 奖励120级(net::ConnectionId 连接);
void 奖励130级(net::ConnectionId 连接);

// The record of the open goal from the character's level and 升级奖励, or, all four
// paid, the activity's records withdrawn; on an opened task list. A record that is
// already as it should be is neither stored nor sent, and a withdrawal drops only lines
// the list holds, unless 全部撤下 (after a claim, whose lines the client may still show).
// Answers whether the task list changed.
bool 刷新升级任务(net::ConnectionId 连接, std::int32_t 等级, std::int32_t 已领, 任务类& 任务,
            bool 全部撤下 = false);

// The same for a connection, reading the character and its task list itself.
void 升级活动_刷新任务(net::ConnectionId 连接);
