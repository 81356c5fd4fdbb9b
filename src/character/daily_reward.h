// The daily activities (school quest, bounty, good-deed quest, training, the eight
// immortals, dungeons, the towers, grinding, the anti-bandit fights) pay from one table,
// "日常怪物奖励.json", keyed by the activity's source name. Each source holds up to three
// groups, paid in the order the table lists them:
//   "基础类"  factors of experience, 道行, 潜能 and coins, scaled by the level and the
//            caller's multiplier;
//   "数值类"  entries of fixed 积分, draws, 阴德 and ingots, each entry behind its chance;
//   "道具类"  entries of items (name: count) and one random demon stone ("随机妖石":
//            "1-3"), each entry behind its chance.
// Every part is paid through its grant routine, which tells the player. Logic executor
// only.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/json_table.h"
#include "net/connection_id.h"

// Pays the connection's character what the table lists under 来源. Every formula uses
// the level the character had before the call, also after the experience paid first
// raised it. With 双倍 (grinding) and the character's "双倍开关" on, the 道行 is worth
// 1.3 from 18:30:00 to 20:30:00 local time, and one "双倍点" more, spent when more than
// one is left, adds 0.3. An unknown source pays nothing.
void 读给日常奖励(net::ConnectionId 连接, const 配置表& 奖励表, std::string_view 来源, std::int32_t 倍数,
            bool 双倍 = false);
