// 地劫结算: a won earth-calamity trial ("开启地劫" stage 1, "挑战地劫一" … "挑战地劫十"
// stages 2 to 11). It settles the team leader's character only (or the reporter's when
// no leader is found, or when the leader is none of 胜方ID, the players who fought it):
// the task line is rewritten, 地劫 becomes 2n, stages 2 to 11 give their title, and the
// tenth trial closes the task chain.
#pragma once

#include <cstdint>
#include <span>

#include "net/connection_id.h"

void 地劫结算(net::ConnectionId 连接, std::int32_t 阶段, std::span<const std::int32_t> 胜方ID);
