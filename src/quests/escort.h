// The evening escort, 20:03 to 20:59 local time: a team takes the silver ("领取押镖"), each
// present member paying a deposit of 100 积分, the leader in the escort costume; at 月老
// (16364) in 风月谷 (7000) the team delivers it ("护送镖银"). A delivery counts one escort
// of the week (押镖任务) and pays 200 积分 to each member holding the task. Three escorts
// a week may be taken.
#pragma once

#include "net/connection_id.h"

// Any present member may ask; the team is refused as a whole, naming every member who
// blocks it.
void 领取押镖任务(net::ConnectionId 连接);
// For the requester's present members, or the requester alone outside a team.
void 送达镖银(net::ConnectionId 连接);
