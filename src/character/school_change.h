// The school change at the NPC: for 1,000 积分 a character moves to another of the five
// schools, takes the new school's portrait, loses every skill, and is logged out so that
// it enters again under the new school.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"

// 门派 is the menu's option: "金" 1, "木" 2, "水" 3, "火" 4, "土" 5 (any other text does
// nothing). Refused while anything is worn in slots up to 10 ("#R请把身上的装备拖掉再来
// 转换门派", the dialog closes) and then below 1,000 积分 ("#Y积分不足无法转换门派").
// On success the client gets 5293 and the farewell tip before the connection closes;
// the close logs the character out and saves it.
void 门派转换(net::ConnectionId 连接, std::string_view 门派);

// Sends 5293 at once: the old school and the new one, a byte each.
void 门派转换封包(net::ConnectionId 连接, std::int32_t 旧门派, std::int32_t 新门派);
