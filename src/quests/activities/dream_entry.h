// The way into the eight-immortals dream (the stages themselves are quests/dream_stages.h):
// the panel at the NPC's option "八仙副本", the entry of the week's next stage (F908
// 11002), the tries left (60 01) and leaving the dream (60 00).
#pragma once

#include <cstdint>

#include "net/connection_id.h"
#include "net/packet_reader.h"

// Each of the three moves is a map change a client may ask for again and again: like an
// exit or a teleport, one that comes within a second of the session's last map entry is
// dropped whole (world/map_entry.h, 换图过快).

// The NPC option (and the stages' task links, "我要进入八仙梦境"): a stage in progress
// takes the player back into it, at its step; else the panel (80 23) while the week
// allows another stage. Nothing at all for a player in a battle.
void 组八仙界面包(net::ConnectionId 连接);
// F908 11002: the record of the stage 八仙关卡 names, at its first step, and the player
// on its starting place; a stage in progress is taken up where it stands instead. Then
// the tries left. Nothing at all for a player in a battle.
void 八仙_进入梦境(net::ConnectionId 连接, 封包读取类& 读取);
// 60 01: the tries left this week, 8 less the week's counter (at most 8).
void 剩余次数封包(net::ConnectionId 连接, std::int32_t 周次数);
// 60 00: a player in a stage of the dream, out of battle, leaves it for 17000.
void 八仙离开按钮(net::ConnectionId 连接, 封包读取类& 读取);
