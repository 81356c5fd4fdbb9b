// The seven star lords who guard the floors of the tower of heaven (通天塔, map 37000):
// each floor of a climb is held by one of them, drawn at random, and the climber's task
// names the lord and its NPC, whose dialog offers the floor's battle.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The tower's map: the lords stand there, and their battles are fought there.
inline constexpr std::int32_t k通天塔地图 = 37000;

struct 星君记录 {
  std::string_view 名字;
  std::int32_t NPC;
};

// By draw index 1 to 7.
inline constexpr std::array<星君记录, 7> k星君表{{
    {"天枢星君", 18798},
    {"摇光星君", 18797},
    {"开阳星君", 18796},
    {"天玑星君", 18832},
    {"天权星君", 18833},
    {"玉衡星君", 18834},
    {"天璇星君", 18799},
}};

// One lord, drawn with 外部_取随机数(1, 7), every lord equally likely.
void 取随机星君(std::string& 名字, std::int32_t& NPC);

// Whether the NPC is one of the seven.
bool 是星君NPC(std::int32_t NPC);
