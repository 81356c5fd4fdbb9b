// Rebirth (转生): a strong character goes back to a lower level for a lasting bonus that
// grows with its number of rebirths ("转生", which 计算角色 reads). It is bought at the
// rebirth NPC for 积分, 道行 and a material item by "/墨川配置/转生配置.json", or given by
// the configured rebirth item. Every rebirth is announced to all players.
#pragma once

#include <cstdint>

#include "net/connection_id.h"

// The rebirth item's part: "转生" + 数量, the derived values recomputed and stored, the
// bonus and full panels, the notice naming the item ("//自定义转生道具.道具名字" of
// "/墨川配置/自定义增益道具.json"). The item use takes the item and reads the count.
void 获得转生(net::ConnectionId 连接, std::int32_t 数量);

// The rebirth NPC's option. Refused with one combined tip, in this order, when the
// character has the configured most rebirths, lacks the level, has no more 积分 than
// the price, no more 道行 than the price (shown in years of 366 days), or too little of
// the material (bound units count). Otherwise the material is taken, the prices paid,
// "转生" + 1, "等级" and "元婴等级" set to their configured values; experience stays.
void 转生轮回(net::ConnectionId 连接);
