#include "character/grinding_points.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/random.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

// The day's points each stage needs, stage 1 first.
constexpr std::array<std::int32_t, 10> k阶段积分{300, 600, 1200, 2100, 3300, 4800, 6600, 8700, 11100, 13800};
// The chance, in percent, that a stage gives the double token.
constexpr float k双倍几率 = 30;
constexpr std::string_view k领赏令 = "强盗领赏令";
constexpr std::string_view k双倍领赏令 = "强盗领赏令（双倍）";

std::string 阶段键(std::size_t 阶段) { return "刷道积分" + std::to_string(阶段); }

}  // namespace

void 刷道积分奖励(发送缓冲& 缓冲, const 角色文档& 文档) {
  std::int32_t 已领 = 0;
  for (std::size_t 阶段 = 1; 阶段 <= k阶段积分.size(); ++阶段) {
    if (文档.integer(阶段键(阶段)) == 1) 已领 |= 1 << (阶段 - 1);
  }
  封包写入类 写入;
  写入.写短整数(0xB0A1, true);
  写入.写整数(文档.integer("刷道积分"), true);
  写入.写整数(已领, true);
  写入.写整数(0, true);
  写入.追加封包到(缓冲);
}

void 刷道积分领取(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("刷道积分领取");
  读取.读字节();
  const std::size_t 阶段 = static_cast<std::size_t>(读取.读字节()) + 1;
  // No stage past the tenth has a threshold: such a claim is nobody's to make.
  if (阶段 > k阶段积分.size()) return;
  角色文档 文档 = 取角色(客户表().取ID(连接));
  if (文档.integer(阶段键(阶段)) == 1) {
    文本提示(连接, "你已经领取过本次奖励，#R无法再次领取#n本阶段奖励");
    return;
  }
  if (文档.integer("刷道积分") < k阶段积分[阶段 - 1]) {
    文本提示(连接, "当前阶段所需刷道积分#R不足#n，无法对话当前阶段奖励");
    return;
  }
  // A stage stays open until its token is in the bag: a full bag says so (the grant's
  // own tip) and the player claims again once there is room. Room for either token is
  // asked before the draw: a bag with room for the double token alone would refuse
  // every plain draw and let the claim be repeated until the double one came.
  if (!可获得道具(连接, k领赏令, 1) || !可获得道具(连接, k双倍领赏令, 1)) return;
  const std::string_view 令 = 取几率(k双倍几率) ? k双倍领赏令 : k领赏令;
  文档.set_int(阶段键(阶段), 1);
  if (!置角色(文档)) return;
  发送缓冲 缓冲;
  刷道积分奖励(缓冲, 文档);
  服务_Send_快速(连接, 缓冲);
  获得道具(连接, 令, 1);
}
