// The "秒10" skill books: used from the bag, each lifts one school skill of a character of
// level 139 or more whose skill stands at 200 or more to 10 targets. The 10 lasts until
// the skill is next raised, which sets its targets from the target table again.
#pragma once

#include <cstdint>

#include "net/connection_id.h"

// 种类 1 攻击, 2 辅助, 3 障碍 names the book taken from the bag: an unbound one first, else a
// bound one. Any other kind does nothing.
void 人物技能秒10(net::ConnectionId 连接, std::int32_t 技能ID, std::int32_t 种类);
// The school's support skill (35, 85, 135, 185, 235 for schools 1 to 5) with book kind 2;
// nothing for a school outside 1 to 5.
void 辅助技能秒10(net::ConnectionId 连接);
// The school's hindrance skill (25, 75, 125, 175, 225) with book kind 3.
void 障碍技能秒10(net::ConnectionId 连接);
