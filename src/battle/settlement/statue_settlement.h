// The end of a statue challenge (battle/challenges/statue_challenges.h). A winner takes
// the statue: its title leaves the character the statue showed and joins the winner's
// titles, his document and fighting pet go into the statue's row, the world hears it,
// and the statue wears his looks. Win or lose, the day's activity point of the challenge
// is set; the hero hall and the element halls pay 道行 (3000 for a win, 1500 for a loss).
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"

// For the challenger's connection: 胜 1 after a win, 0 after a loss; 类型 "挑战掌门",
// "挑战官府" or "挑战证道殿" (any other does nothing); NPC the statue. A win reads and writes
// the row on the worker pool, one settlement after the other, so a second winner takes
// the title from the first; a statue whose row is gone settles nothing.
void 战斗结算_挑战掌门(net::ConnectionId 连接, std::int32_t NPC, std::int32_t 胜, std::string_view 类型);
