// The anniversary draw at the NPC ("周年献花一", "周年献花十"): one or ten draws bought with
// 积分. Each draw pays a base reward (阴德 and experience, or an item) and may add a
// blind-box item, a gift-pack item, one of five custom pets and a level-18 and a level-24
// treasure; pets and treasures come from the quotas of the prize pool (prize_pool.h), and
// each one won is announced on four channels.
#pragma once

#include <cstdint>

#include "net/connection_id.h"

namespace economy {

// 次数 is 1 or 10. Refused before charging, with a tip: a pool file that cannot be read or
// settings that cannot serve a draw (an empty item list), no free pet place, too few 积分.
void 周年献花(net::ConnectionId 连接, std::int32_t 次数);

}  // namespace economy
