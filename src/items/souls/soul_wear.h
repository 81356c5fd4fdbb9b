// Wearing and taking off soul-slot items (53 06).
#pragma once

#include "net/connection_id.h"

class 封包读取类;

// 53 06: the worn position (byte; 0 takes off) and the item's unique id (int32). Only a
// soul-slot item acts, found by its id where its field 202 says it lies: worn into 21 to
// 25 from the soul store, taken off from 21 to 25 into the first free store position.
// An occupied position is refused ("魂窍已存在穿戴，请脱下后在穿戴新魂窍"), so is taking
// off an item whose position holds nothing ("#Y魂窍不存在，如还显示魂窍图标，请联系GM"),
// and a full store ("背包不足!"). The equipment bonuses are then recomputed and stored,
// and the bonus and enlightenment panels sent.
void 装备魂窍(net::ConnectionId 连接, 封包读取类& 读取);
