// The gang's daily tasks, handed out by the gang steward (20949) to the member who asks,
// with no team check: the challenge "【日常挑战】" (a won fight "帮派挑战" against one of the
// five gang-hall NPCs, 10 a day, count 帮派挑战) and the errand "【帮派日常】" (a walk to
// one of them, 20 a day, count 帮派日常). Each task names an NPC drawn afresh. A settled
// round pays the member 帮贡, 道行, 潜能 and 游戏币, adds 建设度 and 帮派资金 to the
// member's gang, and the next task of the kind follows; at the day's count the giver
// takes the task away instead. The round shown (min) is the day's count plus one: the
// round the member plays.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"

// One of the five NPCs (index 1 to 5) with the option of the task kind (1 challenge, 2
// errand) that leads to it. Outside those: NPC ID 0 and every text empty.
struct 日常挑战目标 {
  std::string_view 地点;  // "帮派总坛(x,y)"
  std::string_view NPC名;
  std::int32_t NPCID = 0;
  std::string_view 选项;
};
日常挑战目标 日常挑战信息(std::int32_t 序号, std::int32_t 种类);

// Gives the next task of the kind and the walk to its NPC. Below the day's count the held
// record is rewritten (min the count plus one); at it the member gets the tip
// "今日…已完成", and the task is removed. True when a task was given.
bool 帮派日常挑战(net::ConnectionId 连接, std::int32_t 种类);

// Pays one round of the kind while its task is held and the day's count is below the
// limit (at the limit: the tip, nothing paid; no task: nothing at all). The gang's share
// goes to the database on a worker, in one statement; the gang's members in the game then
// get its panel and the member the tip of the share. A member whose 帮派ID names no
// gang is paid the member's share alone. A multiplier below 1 counts as 1.
void 帮派日常结算(net::ConnectionId 连接, std::int32_t 种类, std::int32_t 倍数);

// The errand's option, picked at the NPC: only the NPC that the held "【帮派日常】" names
// takes it. The round is paid first, then the next errand is given, so the click on the
// day's twentieth pays it and takes the task away.
void 帮派日常跑腿(net::ConnectionId 连接, std::int32_t NPC);
