// Skills of characters and pets: the skill table, the lists sent to the client, learning
// and raising a skill for potential (潜能) or coins, and the number of targets a skill
// reaches at its level.
//
// A character skill lives in its skill store (技能类) under its ID; a pet's heaven skill in
// the pet record under "天技技能". The stored "等级" never includes the "所有技能" bonus of
// equipment: the list shows it (character/skill_packets.h), the level cap ignores it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/connection_id.h"
#include "net/packet_reader.h"

// One row of "/data/宠物/技能配置.json".
struct 技能配置 {
  bool 已配置 = false;  // the table lists the ID
  std::string 名称;
  std::int32_t 界面 = 0;  // stored as the record's "类型"
  std::int32_t 介数 = 0;  // tier 1 to 5
  std::int32_t 门派 = 0;  // 0: any school
};
技能配置 取技能配置(std::int32_t 技能ID);

// The highest level a character of that level may raise a skill to: 1.6 × level, cut.
std::int32_t 技能等级上限(std::int32_t 角色等级);

// D0 F2 and entering the game: the character's skill list with the bonus shown, then the
// fighting pet's heaven skills under the character's ID (count 0 without a fighting pet).
// A character without skills is sent neither.
void 初始化技能(net::ConnectionId 连接, std::int32_t 角色ID);

// 20 74: owner ID (int32; the character or one of its pets), skill ID (int16), levels
// (int16). A character pays potential per level, each level at 70 % of (its level × 3150
// plus the price of the level before it in the same request), and must hold that last
// price in coins; 神体术 (301) and 修道术 (302) also cost coins. A pet's heaven skill is
// free and rises to at most 261. A level is gained only once paid; a request that gains
// none stores nothing.
void 技能_升级技能(net::ConnectionId 连接, 封包读取类& 读取);

// The targets a skill of that tier and name reaches at that level (the battle actions ask
// during a fight). Names are compared exactly.
std::int32_t 技能等级取目标数(std::int32_t 等级, std::string_view 名称, std::int32_t 介数);
