// The Eight Immortals dream: nine solo stages a week, one per immortal and a last one,
// 八仙过海. The dream's entry gives the stage's record at step 1 and places the player;
// from then on every call of the stage's stepper (from the dream NPCs' stories and the
// won 【八仙】 fights) performs one step of the record: the next task line, sometimes a
// move to another part of the dream. The last step takes the player out of the dream to
// 17000 (50,59), counts the stage in "【周】八仙梦境" and "八仙关卡" and pays the "八仙"
// reward while the week has seen fewer than nine stages.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "character/task_store.h"
#include "core/position.h"
#include "net/connection_id.h"

// The dream's record texts, the same for every stage.
inline constexpr std::string_view k梦境介绍 = "在八仙的梦境之中，你将紧随八仙的脚步，体验属于八仙的传奇故事。";
inline constexpr std::string_view k梦境奖励 = "#I道行|道行#I#I武学|武学#I#I物品|超级女娲石#I";

// The stages in the order of "八仙关卡" (0 to 8); a fight's kind names its stage by the
// first of these it contains.
inline constexpr std::array<std::string_view, 9> k八仙关卡{"吕洞宾", "韩湘子", "张果老", "何仙姑", "曹国舅",
                                                       "汉钟离", "蓝采和", "铁拐李", "八仙过海"};

// One step of the stage named 仙人 (one of k八仙关卡) for the connection's character. A
// character without the stage's record, or whose record is past the stage's steps, is
// left alone. False for a name that is no stage.
bool 八仙_更新(net::ConnectionId 连接, std::string_view 仙人);

// Where the stage named 仙人 puts the player who plays its step 进度: the place of the
// last move its earlier steps made, or nothing when none moved him (the stage's start).
std::optional<坐标记录> 八仙_步去处(std::string_view 仙人, std::int32_t 进度);
// The stage's last step (进度 that ends it); 0 for a name that is no stage.
std::int32_t 八仙_末步(std::string_view 仙人);
// Most steps' task lines name their NPC without its place: the player is walked (B0 07)
// to where the step's NPC stands on the map, to take the step's button there. Nothing
// for a line that names the place, or an NPC the map does not hold.
void 八仙_步寻路(net::ConnectionId 连接, const 任务记录& 记录, std::int32_t 地图);
