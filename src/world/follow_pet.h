// The follow pet: the one pet of its store that a player chooses to walk behind it on the
// map (the "跟随宠物…" keys of its document), chosen or dismissed with 10 84.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

// 10 84: int32 pet id (0 dismisses the follow pet), then one byte that is not used.
// Everyone on the map sees the old follow pet vanish and the player drawn again with the
// new one; the player's follow-pet button shows the choice.
void 宠物跟随(net::ConnectionId 连接, 封包读取类& 读取);
