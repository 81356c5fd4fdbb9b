// 宠物_初始化宠物: every carried pet again, in one batch, when the character enters the
// game (and after operations that change several pets at once).
#pragma once

#include "character/document.h"
#include "net/connection_id.h"

// Each pet of the document, in document order, is recomputed with full health and mana
// and stored back; for a carried one (positions 1 to 8) the batch gets its panel, its
// bonus, its state (参战 1, else 掠阵 2, else 乘骑 3 with the ride toggle, else 鬼宠参战 1),
// its symbiosis block when linked, its books, its two skill lists and, for a ghost pet,
// its concentration and cultivation blocks. Then the auto-battle methods of the
// character and its fighting pet; the batch goes out and the pet document is saved.
// Without a cached pet document nothing is sent and nothing changes.
void 宠物_初始化宠物(net::ConnectionId 连接, const 角色文档& 文档);
