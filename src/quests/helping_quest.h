// Two single-player families given at NPC options.
//
// Helping (助人为乐), once a day: 白帮忙 (16286) sends the character along one of two short
// chains in 天墉城 (story dialogs and fights), then back to him for one reward, plain or
// with a multiplier bought with coins. 助人为乐 in the character document is 1 once today's
// reward is paid.
//
// Earth calamity (地劫), part of the nascent soul's growth: at 南华真人 (15830) the
// character's 元婴等级 opens the stage of its band (地劫 = 2 × stage − 1) and the task
// "飞升--地劫任务" offers that stage's fight; the fight's settlement marks it done.
#pragma once

#include <cstdint>

#include "net/connection_id.h"

// "【领取】助人为乐": one of the two chains, drawn; refused when today's reward is paid or a
// helping task is held.
void 增加_助人为乐任务(net::ConnectionId 连接);
// "【扫荡】助人为乐": today's errand swept at once: with the same refusals as the giving,
// the character holds the report record the chains end with and chooses the reward at
// 白帮忙 as after them. True when the record was given.
bool 扫荡_助人为乐(net::ConnectionId 连接);
// Moves the held chain to the step the story or fight reports: 1, 2 (打抱不平) and 5, 6
// (扫除妖魔) lead on; 3 and 7 end the chain with the record that sends the character back
// to 白帮忙; any other step shows the held record again. Nothing without the chain's task.
void 更新_助人为乐(net::ConnectionId 连接, std::int32_t 步);
// Pays the report: 种类 1, 2, 3 for the "白帮忙经验", "白帮忙道行", "白帮忙潜能" rewards; 倍数 10
// buys a drawn multiplier from 3 to 10 for 等级 × 20000 coins, announced from 8 up.
void 完成_助人为乐(net::ConnectionId 连接, std::int32_t 种类, std::int32_t 倍数);

// "卡元婴任务": opens the calamity stage of the character's 元婴等级 band (20 and up).
void 卡元婴任务(net::ConnectionId 连接);
// Gives the calamity task, or points the held one at stage 阶段's fight (2 to 11).
void 增加地劫任务(net::ConnectionId 连接, std::int32_t 阶段);
