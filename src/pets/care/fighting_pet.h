// The pets a character takes along: the fighting pet, the assisting pet, the ridden
// mount and the fighting ghost pet, four pet IDs of the character document that the
// battle line-ups read when a battle starts.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

// 1042: pet ID (int32), state (int16). The state is echoed (10 43) before anything is
// looked at. 0 withdraws the fighting or the assisting pet (and keeps the other one as
// the pair the next battle's settlement puts back), 1 sets the fighting pet (the ghost
// pet for kinds 6 and above), 2 the assisting pet, 3 rides the mount as 111E does, 7 the
// fighting pet of any kind. 1, 2, 3 and 7 take only a pet the character carries, 3 only
// a mount; no pet more than 15 levels above its owner is set. A character in a battle is
// answered nothing and nothing changes.
void 宠物_设置参战(net::ConnectionId 连接, 封包读取类& 读取);
