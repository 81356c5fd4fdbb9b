// 读给奖励类型: a beaten world boss's reward document, paid to one player. A document is a
// JSON object of categories, paid in its own order; any other member is ignored:
//   "基础类"  experience, 道行, 潜能 and coins growing with the level;
//   "数值类", "道具类"  the daily reward's entries (character/reward_groups.h);
//   "首饰类"  entries of "35级" … "70级": that many random jewellery pieces of the level;
//   "装备类"  entries of "未鉴定", "满属性", "不满属性": that many equipment pieces of the
//            player's level, unidentified / with full / with ordinary attributes;
//   "宠物类"  one object: its chance "几率掉落" and pet names with their counts;
//   "法宝类"  entries of "随机法宝" (one of four weapons at level 1) or "指定法宝" with
//            "指定等级" and "指定相性";
//   "魂器类"  entries of "随机魂器" (one of nine) or "指定魂器".
// Every entry and the pet object roll their own chance ("几率掉落", percent) once. Each
// grant tells the player, refusals included (a full bag, an unknown name), and the rest
// of the document is still paid. Logic executor only.
#pragma once

#include "core/json_table.h"
#include "net/connection_id.h"

void 读给奖励类型(net::ConnectionId 连接, const 配置表& 奖励);
