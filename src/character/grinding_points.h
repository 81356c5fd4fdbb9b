// Grinding points (刷道积分): every grinding battle adds two to the day's points, and ten
// stages of the day's total each give one bounty token once a day. A claim spends no
// points: the stages are thresholds. The daily reset clears the points and the ten
// claimed marks ("刷道积分1" … "刷道积分10") together. Logic executor only.
#pragma once

#include "character/document.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

class 封包读取类;

// B0A6: a byte the client fills but nobody reads, then the stage index 0 to 9. The stage
// is marked claimed, and the panel sent, only when the bag takes the token; an index
// above 9 is dropped.
void 刷道积分领取(net::ConnectionId 连接, 封包读取类& 读取);

// Appends B0A1: the day's points, the claimed stages as a bit mask (bit 0 stage 1), 0.
void 刷道积分奖励(发送缓冲& 缓冲, const 角色文档& 文档);
