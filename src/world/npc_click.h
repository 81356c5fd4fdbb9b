// The click on something standing on the map (1036). The clicked id says what it is, tested
// in this order: a guard of the nine-storey tower (800086-800130), a guardian god (the rest
// of 800000-801100), a world monster or treasure chest (99999-129999), one of the tower's
// seven star lords, a statue, a fake player (1000000-2000000: answered only when the
// player's map shows it), else an NPC of the player's map. The answer is a 2037 in form 1 with closing byte 00; a chest answers with its
// opening bar (A015) instead. A guard or guardian that is not found falls through to the
// later tests; whatever reaches the map NPC and is not on the player's map gets nothing.
//
// The chosen options come back as 3038 to the option dispatch.
#pragma once

#include <cstdint>

#include "core/position.h"
#include "net/connection_id.h"

class 封包读取类;

// Handler of 1036: int32 clicked id, one byte not used.
void NPC_触发对话(net::ConnectionId 连接, 封包读取类& 读取);
// What a click on the id answers, for a caller that opens an NPC's dialog as the click does.
void 点击NPC(net::ConnectionId 连接, std::int32_t NPC);

// Each answers true when it found what was clicked and sent its dialog.
bool 触发妖塔守护对话(net::ConnectionId 连接, std::int32_t NPC);
bool 触发守护神对话(net::ConnectionId 连接, std::int32_t NPC);
bool 触发雕像对话(net::ConnectionId 连接, std::int32_t NPC);
// A mercenary the player's map shows (world/mercenaries.h, 地图显示假人) answers with its
// row's dialog, read on the worker pool with the session held; any other fake-player id
// gets nothing and costs no statement.
bool 触发假人对话(net::ConnectionId 连接, std::int32_t NPC);

// A monster of the registry standing on the player's map: its dialog, or, for a chest,
// the chest marked as being opened on the client and the opening bar. Anything else
// (absent, elsewhere) gets nothing.
void 触发怪物对话(net::ConnectionId 连接, std::int32_t 怪物);
// A015: now, now + 2, 01, 02, "开宝箱中…", "default…". The dig-finish request ends it.
void 打开宝箱封包(net::ConnectionId 连接);

bool 是否星君ID(std::int32_t NPC);
void 触发星君对话(net::ConnectionId 连接, std::int32_t NPC);

// True, with x and y filled in, when the registry holds the monster and it stands on the
// map; otherwise false with the record untouched.
bool 取怪物坐标(std::int32_t 地图, std::int32_t 怪物, 坐标记录& 坐标);

// The star-god trial: the story "【星神】星神试炼" of the virtual NPC 888888.
void 开启星神试炼(net::ConnectionId 连接);
