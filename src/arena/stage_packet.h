// The tournament's stage and the packet that shows it (C0 19): the only packet that
// tells a client which stage runs and its own tournament scores (元魔值, 对决值,
// 世道总积分). The schedule writes the stage values; every tournament routine sends the
// packet with the scores it has.
//
// Logic executor only.
#pragma once

#include <cstdint>

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

// The stages: 0 registration (and no tournament), 1 the 元魔 invasion, 2 the preparation
// of the duels, 3 the duels.
inline constexpr std::int32_t k报名阶段 = 0;
inline constexpr std::int32_t k元魔阶段 = 1;
inline constexpr std::int32_t k巅峰准备阶段 = 2;
inline constexpr std::int32_t k巅峰对决阶段 = 3;

// What the schedule sets as the stages come (seconds of the clock); 0 until it does.
struct 试道阶段值 {
  std::int32_t 阶段 = 0;
  std::int32_t 阶段开始时间 = 0;      // 试道阶段开始时间
  std::int32_t 巅峰准备开始时间 = 0;
};
试道阶段值& 试道阶段();

// C0 19 with the given scores (their low 16 bits) and the stage values as they are now.
void 取试道阶段包(发送缓冲& 缓冲, std::int32_t 元魔值, std::int32_t 对决值, std::int32_t 世道总积分);
// The same, sent alone to the connection.
void 试道_阶段封包(net::ConnectionId 连接, std::int32_t 元魔值, std::int32_t 对决值, std::int32_t 世道总积分);

// F908 20017 (nothing more): the requester's own scores from its document, in any stage.
void 试道_查询数据(net::ConnectionId 连接, 封包读取类& 读取);
