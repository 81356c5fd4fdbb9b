// Two quests of the late game that story dialogs and fights move on.
//
// Ascension ("飞升—引路人"): given once when a character that has not ascended reaches the
// level cap, it leads through 天机老人, 逍遥仙 and 南华真人, then through the three 元婴
// fights (the second and third start on arrival at the places the task walks to), and
// back to 南华真人 to choose the 元婴.
//
// Star-god trial ("【星神】星神试炼"), repeatable without a count: a visit to 太上老君,
// twelve fights against the star gods ("星神战斗" counts the next one), a compass handed
// in, and a close that adds 10 to every attribute and 5 to every affinity for good
// ("星神所属", "星神所相", turned into bonuses with the titles).
#pragma once

#include <cstdint>
#include <string_view>

#include "character/task_store.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

inline constexpr std::string_view k飞升任务名 = "飞升—引路人";
inline constexpr std::string_view k星神试炼名 = "【星神】星神试炼";

// Stores the first ascension record in the caller's opened task list and appends its
// line to 缓冲; the caller sends it (the experience grant at the level cap).
void 飞升任务(任务类& 任务, 发送缓冲& 缓冲);

// Moves the held ascension record to 步: 1 and 2 (the NPC visits), 101 to 103 (the 元婴
// fights won, with their walk targets); any other step up to 200 rewrites only the
// description and rewards. A character without the record, and a step above 200, change
// nothing.
void 更新飞升任务(net::ConnectionId 连接, std::int32_t 步);

// One step of the trial, as the story line that calls it gives 任务 and 步: 1 offers the
// trial, 2 starts the first fight, 3 asks for the compass; with 任务 "【星神】提交成功" the
// record names the next god (or, after the twelfth, sends the player back to report), and
// with "【星神】我已挑战完成" the trial closes. A close claimed before the twelfth win cuts
// the connection.
void 星神试炼任务更新(net::ConnectionId 连接, std::string_view 任务, std::int32_t 步);
