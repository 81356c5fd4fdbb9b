/*
 * Spends 精气 on one breakthrough at a time and shows the player the result. 内丹升级 raises the stage
 * or layer in the document, has it recomputed and stores it; 初始化内丹 then fills absent keys, stores
 * again and appends the panel for the following step. Both panels share one buffer and leave in a
 * single send.
 */
#include "character/inner_elixir.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "character/computation.h"
#include "character/panel_packet.h"
#include "core/number_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

constexpr std::int32_t k突破精气 = 10'000;
constexpr std::int32_t k突破相性点 = 1;
constexpr std::int32_t k突破属性点 = 5;
constexpr std::int32_t k每层介数 = 5;
// The panel calls layer 5, stage 5 complete.
constexpr std::int32_t k圆满层数 = 5;

constexpr std::array<std::pair<std::string_view, std::int32_t>, 5> k初始值 = {{
    {"现有内丹精气点", 0},
    {"内丹属性点", 0},
    {"内丹相性点", 0},
    {"内丹介数", 2},
    {"内丹层数", 1},
}};

}  // namespace

void 内丹升级(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("内丹升级");
  if (喊话过快(连接)) return;
  角色文档 文档 = 取角色(客户表().取ID(连接));
  if (文档.integer("现有内丹精气点") < k突破精气) {
    文本提示(连接, "内丹精气不足，无法突破内丹");
    return;
  }
  文档.set_int("现有内丹精气点", 文档.integer("现有内丹精气点") - k突破精气);
  // Layer 1, stage 4 becomes stage 5 of the same layer; layer 1, stage 5 becomes layer 2, stage 1.
  if (文档.integer("内丹介数") < k每层介数) {
    文档.set_int("内丹介数", 文档.integer("内丹介数") + 1);
    文本提示(连接, "突破内丹介数，获得相性值#R1点#n，属性值#R5点");
  } else {
    文档.set_int("内丹介数", 1);
    文档.set_int("内丹层数", 封顶相加(文档.integer("内丹层数"), 1));
  }
  文档.set_int("内丹相性点", 封顶相加(文档.integer("内丹相性点"), k突破相性点));
  文档.set_int("内丹属性点", 封顶相加(文档.integer("内丹属性点"), k突破属性点));
  // Runs after the stage and points are raised and before the store, so the stored document
  // includes the recomputed values.
  计算角色(文档, true);
  置角色(文档);
  发送缓冲 缓冲;
  快速_角色面板(缓冲, 文档, 0);
  初始化内丹(文档, 缓冲);
  服务_Send_快速(连接, 缓冲);
}

void 初始化内丹(角色文档& 文档, 发送缓冲& 缓冲) {
  TRACE_ROUTINE("初始化内丹");
  for (const auto& [键, 值] : k初始值) {
    if (!文档.has(键)) 文档.set_int(键, 值);
  }
  置角色(文档);

  std::int32_t 层 = 文档.integer("内丹层数");
  std::int32_t 介 = 文档.integer("内丹介数");
  // An exact match, not a minimum: layer 6, stage 5 is not complete and shows layer 7, stage 1 as
  // next.
  const bool 圆满 = 层 == k圆满层数 && 介 == k每层介数;
  if (!圆满) {
    if (介 < k每层介数) {
      ++介;
    } else {
      层 = 封顶相加(层, 1);
      介 = 1;
    }
  }
  封包写入类 写入;
  写入.写短整数(0xB180, true);
  写入.写字节(圆满 ? 1 : 0);
  写入.写字节(层);
  写入.写字节(介);
  写入.写短整数(圆满 ? 0 : k突破属性点, true);
  写入.写短整数(圆满 ? 0 : k突破相性点, true);
  写入.追加封包到(缓冲);
}
