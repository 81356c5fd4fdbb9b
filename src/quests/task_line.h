// The task panel's lines as the server removes them.
#pragma once

#include <string_view>

#include "net/connection_id.h"

// Tells the client to drop the task line of that name from its task panel (F0 71).
// Sent at once; the task store is the caller's to change.
void 清除任务(net::ConnectionId 连接, std::string_view 任务名);
