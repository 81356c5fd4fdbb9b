// Two small dialog actions of the welfare NPCs: point fragments turned into 积分, and the
// character's 打金值 shown.
//
// Logic executor only.
#pragma once

#include "net/connection_id.h"

namespace economy {

// "兑换积分碎片": the first stack of 积分碎片 in the bag (document order, slots 41-165,
// binding at most 2) gives F; ⌊F/100⌋ hundreds are taken, unbound units first, then any,
// for ten 积分 each. Fewer than 100 in that stack: "积分碎片不足100个兑换数量要求，无法兑换积分".
void 积分碎片兑换(net::ConnectionId 连接);

// "打金查询": the confirm box (key "打金提示", 30 s) that shows 打金值 and what it exchanges
// for, then the tip "您目前打金值剩余#Y<value>#n". Nothing changes.
void 查询打金值(net::ConnectionId 连接);

}  // namespace economy
