// A pet's resistance points: 等级 − 1 in all, spread over its ten resistances by the
// owner, a whole distribution at a time.
#pragma once

#include <array>
#include <cstdint>

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

// 108E: pet ID (int32), then ten decimal numbers separated by ";" (text8), the points to
// add to 抗金, 抗木, 抗水, 抗火, 抗土, 抗遗忘, 抗中毒, 抗冰冻, 抗昏睡, 抗混乱 (negative ones
// take points back). All or nothing: more points than the pet has, a resistance that
// would fall below 0, or a text that is not ten whole numbers changes nothing, silently.
void 宠物_抗性加点(net::ConnectionId 连接, 封包读取类& 读取);

// The pet's resistance fields (FF F7 addressed by the pet ID, eleven int16 fields) and
// 10 8F; 抗性 in the request's order.
void 组抗性加点包(发送缓冲& 缓冲, std::int32_t 宠物ID, const std::array<std::int32_t, 10>& 抗性, std::int32_t 剩余);
