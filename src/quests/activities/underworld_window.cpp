#include "quests/activities/underworld_window.h"

#include <array>
#include <string_view>

#include "character/document.h"
#include "core/trace.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "session/client_table.h"

namespace {

// The event's period as the client shows it: 2021-04-01 00:00:59 to 2021-04-30 00:00:59
// local time, in timestamp seconds. The server applies neither end.
constexpr std::int32_t k开始 = 1617206459;
constexpr std::int32_t k结束 = 1619712059;
constexpr std::int32_t k任务积分 = 50;

struct 历练任务 {
  std::string_view 文本;
  std::string_view 完成键;
};
constexpr std::array<历练任务, 2> k任务{{
    {"地府-完成探寻地府任务", "探寻地府"},
    {"地府-完成深入地府任务", "地府历练完成"},
}};

struct 历练奖励 {
  std::string_view 文本;
  bool 半程可得;  // reached at 50 points already; the others only at 100
};
constexpr std::array<历练奖励, 5> k奖励{{
    {"#I鬼气|鬼气#r500#I", true},
    {"#I物品|冥海霞光#r10#I", true},
    {"#I物品|灵海残卷#r35#I", false},
    {"#I物品|凝神草#r1#I", false},
    {"#I阴德|阴德#r5000#I", false},
}};

}  // namespace

void 地府历练_INFO(net::ConnectionId 连接) {
  TRACE_ROUTINE("地府历练_INFO");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 角色文档 文档 = 取角色(角色ID);
  // The settlements write exactly 50 or 100; any other value reaches no tier.
  const std::int32_t 积分 = 文档.integer("地府历练积分");
  封包写入类 写入;
  写入.写十六进制("D3 05");
  写入.写整数(k开始, true);
  写入.写整数(k结束, true);
  写入.写字节(积分 & 0xFF);
  写入.写短整数(static_cast<std::int32_t>(k任务.size()), true);
  for (std::size_t i = 0; i < k任务.size(); ++i) {
    写入.写字节(static_cast<std::int32_t>(i + 1));
    写入.写文本(k任务[i].文本);
    写入.写字节(文档.integer(k任务[i].完成键) == 1 ? 1 : 0);
    写入.写字节(1);
    写入.写字节(k任务积分);
  }
  写入.写短整数(static_cast<std::int32_t>(k奖励.size()), true);
  for (std::size_t i = 0; i < k奖励.size(); ++i) {
    写入.写字节(static_cast<std::int32_t>(i + 1));
    写入.写文本(k奖励[i].文本);
    写入.写字节((积分 == 50 && k奖励[i].半程可得) || 积分 == 100 ? 1 : 0);
  }
  发送缓冲 批;
  写入.追加封包到(批);
  服务_Send_快速(连接, 批);
}
