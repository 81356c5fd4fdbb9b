// The nine-heavens challenge (九天真君): a ladder of nine 天君 fought in order by a team
// whose members all stand at level 80 or above. Each won battle raises every present
// member's 九天真君挑战次数 (battle/settlement); the next 天君 is the one of the last
// present member's position.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"
#include "net/packet_reader.h"

// The 天君 fought at a ladder position: "昊天君" for 0 or less … "钧天君" for 8; empty
// from 9 on (the ladder is through).
std::string_view 九天君名(std::int32_t 挑战次数);

// 82 28 (no fields), from the team leader.
void 九天真君_挑战(net::ConnectionId 连接, 封包读取类& 读取);
