// The heartbeat (10B2 -> 10B3, the server time) and the pace watch on it: a client whose
// heartbeats keep coming sooner than the clock allows runs a speed-up tool. It is told
// so, written to the detection file "检测加速" in the run directory and disconnected.
#pragma once

#include "net/connection_id.h"

class 封包读取类;

// 10B2: an int32 that is ignored, then T, a timestamp of the client's.
void 角色_心跳处理(net::ConnectionId 连接, 封包读取类& 读取);
