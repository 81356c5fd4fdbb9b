// 获得宠物: a new pet from the pet table "/data/宠物/宠物配置.json" (its name → .icon,
// .phase, .rank, .horse, .level and the growth bounds .minHpGrow/.maxHpGrow … .minApGrow/
// .maxApGrow) and its kind from "/data/宠物/宠物类型.json" (name → 类型). Every feature that
// gives a pet calls it: shops, gifts, rewards, the newcomer's pet.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"

// Puts the pet into the first free carried position of the connection's character, full
// and computed, with its growths rolled within their bounds (a maximum below its minimum
// rolls the minimum) and the skill template of its element; sends its panel, the
// new-pet effect and the tip "#n恭喜你获得宠物" + name. With 参战 it becomes the fighting
// pet (state 10 43 1). The new ID, or 0 when no pet was made: a name the table lacks, a
// pet document not cached (both silent), all eight positions taken ("#n宠物携带上限"), or
// a document the cache would not take.
std::int32_t 获得宠物(net::ConnectionId 连接, std::string_view 名字, bool 参战 = false, std::int32_t* 位置 = nullptr);

// The same pet with the skill-target mode of the packs, boxes and exchanges (their
// "是否秒10"): 1 makes the three basic skills level 0, mana 0, target 10; 5 the same with
// target 5; any other mode is the plain grant's template.
std::int32_t 获得宠物定制(net::ConnectionId 连接, std::string_view 名字, bool 参战, std::int32_t 模式,
                          std::int32_t* 位置 = nullptr);

// 灵气 a full 点化 takes: 300,000 for a mount of kind 2, 400,000 for kinds 3 and 4,
// 500,000 for kind 9, else 携带等级² × 30.
std::int32_t 取点化满灵气(std::int32_t 类型, std::int32_t 携带等级, std::int32_t 是否坐骑);
// 灵气 a full 羽化 stage takes: kind 2 60,000, 90,000, then 150,000; kind 9 450,000,
// 500,000, then 600,000; every other kind 300,000.
std::int32_t 取羽化满灵气(std::int32_t 类型, std::int32_t 阶段);
