/*
 * Joins the one shared stage record with a player's three scores into a single packet. The query
 * takes the scores from the character's document, other callers pass their own, and both go
 * through the same builder, which only reads the stage.
 */
#include "arena/stage_packet.h"

#include "character/document.h"
#include "core/trace.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "session/client_table.h"

namespace {

// Seconds the client counts down: the preparation, any other stage, and the whole
// tournament as the duel stage shows it or not.
constexpr std::int32_t k准备时长 = 120;
constexpr std::int32_t k阶段时长 = 1800;
// 3600 plus the 120 of the preparation.
constexpr std::int32_t k对决总时长 = 3720;
constexpr std::int32_t k总时长 = 3600;

}  // namespace

试道阶段值& 试道阶段() {
  static 试道阶段值 值;
  return 值;
}

void 取试道阶段包(发送缓冲& 缓冲, std::int32_t 元魔值, std::int32_t 对决值, std::int32_t 世道总积分) {
  const 试道阶段值& 阶段 = 试道阶段();
  const bool 准备中 = 阶段.阶段 == k巅峰准备阶段;
  封包写入类 写;
  写.写十六进制("C0 19 00");
  写.写字节(阶段.阶段);
  写.写短整数(元魔值, true);
  写.写短整数(对决值, true);
  写.写短整数(世道总积分, true);
  // Start and length must switch together: stage 2 sends its own start with 120, stage 3 sends
  // 阶段开始时间 with 1800.
  写.写整数(准备中 ? 阶段.巅峰准备开始时间 : 阶段.阶段开始时间, true);
  写.写整数(准备中 ? k准备时长 : k阶段时长, true);
  写.写整数(阶段.阶段 == k巅峰对决阶段 ? k对决总时长 : k总时长, true);
  写.写十六进制("01 00");
  写.追加封包到(缓冲);
}

void 试道_阶段封包(net::ConnectionId 连接, std::int32_t 元魔值, std::int32_t 对决值, std::int32_t 世道总积分) {
  TRACE_ROUTINE("试道_阶段封包");
  发送缓冲 缓冲;
  取试道阶段包(缓冲, 元魔值, 对决值, 世道总积分);
  服务_Send_快速(连接, std::move(缓冲));
}

void 试道_查询数据(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("试道_查询数据");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  // A connection with no character gets no reply, and no document is looked up for id 0.
  if (角色ID == 0) return;
  const auto 文档 = 看角色(角色ID);
  试道_阶段封包(连接, 文档->integer("元魔值"), 文档->integer("对决值"), 文档->integer("世道总积分"));
}
