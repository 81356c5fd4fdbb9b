// The underworld-training event window (D3 05): the event's period, the character's
// points, its two tasks and the five reward tiers with those reached. The battles of the
// two tasks record the progress (battle/settlement/underworld.cpp); this only shows it.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

// D3 04, and the welfare window as it opens.
void 地府历练_INFO(net::ConnectionId 连接);
