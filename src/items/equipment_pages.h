// Two pages of equipment: the worn page in slots 1-10 and the stored page in ten
// partner slots (11-20, not in slot order). Command 000E swaps them.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

// 00 0E, no fields. Flips "装备页" (0 becomes 1, anything else 0) and answers with the
// full panel first; then swaps each pair, re-checks the suit of the newly worn page and
// sends the weapon, suit and pedestal look to the map, the skill lists, and the slots
// and the bonus panel as one batch. A bag that cannot be opened changes nothing and
// gets no reply.
void 背包_切换装备页(net::ConnectionId 连接, 封包读取类& 读取);
