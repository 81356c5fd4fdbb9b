// The daily limits of the two bonus books (经验心得, 道武心得) as the client shows them.
// Other features keep the counters: the 心得 task generator lowers the remaining task
// counts ("每日exp心得数", "每日tao心得数", 4 a day), the item use and the pet feeding count
// the books used ("经验心经用量", "道武心经用量" of the character and of each pet), and the
// daily reset restores them all. The item use and the pet feeding call these after a
// book, so the client's view follows at once. Logic executor only.
#pragma once

#include "net/connection_id.h"

// 5007, answered 50 08: the 心得 tasks the character may still make today, experience
// then 道行, a byte each. A document without the two counts gets 4 of each, stored.
void 每日使用心经(net::ConnectionId 连接);

// 5004, answered 50 05: the books used today by each carried pet, in the pet store's
// order, then by the character: an int16 count, then per entry the int32 ID and the two
// counts (experience, 道行) as their low byte.
void 刷新心得使用次数(net::ConnectionId 连接);
