/*
 * Builds the skill list packet in two steps: a block for each skill, then the frame around the
 * joined blocks. Both framing functions share one writer, so their layout can't drift apart.
 */
#include "character/skill_packets.h"

#include <cmath>

#include "character/document.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"

namespace {

// 数量 must equal the number of blocks in 块, since nothing here checks it.
封包写入类 技能列表写入(std::int32_t 主人ID, std::int32_t 数量, std::span<const std::uint8_t> 块) {
  封包写入类 写入;
  写入.写短整数(0x7FEB, true);
  写入.写整数(主人ID, true);
  写入.写短整数(数量, true);
  写入.写字节集(块);
  return 写入;
}

}  // namespace

字节集 取技能包(const 技能记录& 记录, net::ConnectionId 连接, std::int32_t 末字节) {
  const std::int32_t 加成 = 连接 == 0 ? 0 : 取角色(客户表().取ID(连接)).integer("所有技能");
  return 取技能包_加成(记录, 加成, 末字节);
}

// With a stored level of 200 and a bonus of 5 the block shows 205, sets the flag to 1 and gives
// the price 206 × 3150 = 648,900.
字节集 取技能包_加成(const 技能记录& 记录, std::int32_t 所有技能, std::int32_t 末字节) {
  TRACE_ROUTINE("取技能包");
  const std::int32_t 显示等级 = 记录.integer("等级") + 所有技能;
  封包写入类 写入;
  写入.写短整数(记录.integer("ID"), true);
  写入.写短整数(记录.integer("类型"), true);
  写入.写短整数(显示等级, true);
  写入.写短整数(所有技能 > 0 ? 1 : 0, true);
  写入.写短整数(记录.integer("耗蓝"), true);
  写入.写整数(6000, true);
  写入.写字节(0);
  写入.写短整数(记录.integer("目标"), true);
  写入.写短整数(记录.integer("目标"), true);
  写入.写短整数(1, true);
  写入.写文本(记录.text("材料"));
  写入.写整数(static_cast<std::int32_t>(std::trunc((static_cast<double>(显示等级) + 1) * 3150)), true);
  写入.写字节(末字节);
  return 写入.取字节集();
}

字节集 组合技能包(std::int32_t 主人ID, std::int32_t 数量, std::span<const std::uint8_t> 块) {
  TRACE_ROUTINE("组合技能包");
  return 技能列表写入(主人ID, 数量, 块).取封包();
}

void 组合技能包1(发送缓冲& 缓冲, std::int32_t 主人ID, std::int32_t 数量, std::span<const std::uint8_t> 块) {
  TRACE_ROUTINE("组合技能包1");
  技能列表写入(主人ID, 数量, 块).追加封包到(缓冲);
}
