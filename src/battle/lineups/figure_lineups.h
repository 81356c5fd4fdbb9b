// The enemy line-ups of stored characters: the duel against a dummy player (its 假人 row)
// and the challenge of the guardian statues (five 守护神 rows). Each row holds a
// character document and one pet as JSON text; both become fighters the server acts for.
// The rows are read on a worker (读假人行, 读守护神行) and the builders take them as read.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "battle/lineups/member_record.h"

// The 角色 and 宠物 columns of one stored row; both empty when there is no row.
struct 库存人物 {
  std::string 角色;
  std::string 宠物;
};

// Worker pool: one bound read by id each.
库存人物 读假人行(std::int32_t 假人ID);
// The statues A, A − 1, A − 2, A + 1, A + 2, in that order.
std::array<库存人物, 5> 读守护神行(std::int32_t A);

// The dummy player of row B at place 3 and its pet at 8. Both take an id of B plus a
// draw of 1 to 1111111 that neither shares with the other nor with any member of 己方.
// The dummy's current 气血 is twice the stored one, so it may start above its maximum.
// A column that holds no JSON object gives no fighter; the pet joins without its owner.
void 生成阵容_假人PK比试(阵容列表& 敌方, std::int32_t B, const 库存人物& 行, const 阵容列表& 己方);

// Up to five statues at 3, 2, 4, 1, 5 (ids of their rows) and their pets behind them at
// 8, 7, 9, 6, 10 (the row id + 10000), statue before pet. A statue strikes for 1: its
// 物伤 and 法伤 are not read. 行 lists the rows of 读守护神行(A), in its order.
void 生成阵容_守护神(阵容列表& 敌方, std::int32_t A, std::span<const 库存人物> 行);

// Makes both builders reachable by name, their rows read first by the PVE entry.
void 注册人物阵容();
