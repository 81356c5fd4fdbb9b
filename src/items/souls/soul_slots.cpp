/*
 * Sends the soul-slot store as lists, sums the attributes of the worn items and draws a new board.
 * The list routines only fix the store name and key range and leave the packet layout to
 * items/store_list.h. Most append to a batch that the caller sends.
 */
#include "items/souls/soul_slots.h"

#include <limits>
#include <string>

#include "core/random.h"
#include "core/trace.h"
#include "items/item_packet.h"
#include "items/store_list.h"
#include "items/workshop/workshop.h"
#include "net/packet_writer.h"

namespace {

constexpr std::string_view k魂窍仓库 = "tyzq_store";

// The board's places; "0", "1" and "80" on are never drawn.
constexpr std::int32_t k首位 = 2;
constexpr std::int32_t k末位 = 79;
constexpr float k有引魂几率 = 30.0f;
constexpr std::int32_t k最大引魂 = 16;
constexpr std::int32_t k每日引魂蟠次数 = 30;

}  // namespace

bool 是魂窍(const 物品文档& 物品) { return 物品.integer("//0.74") == k魂窍种类; }

void 初始化魂窍道具(net::ConnectionId 连接) {
  TRACE_ROUTINE("初始化魂窍道具");
  // The lower bound is exclusive: 5401 - 1 lets key 5401 in.
  发送仓库列表(连接, k魂窍仓库, k魂窍仓库首格 - 1, std::numeric_limits<std::int32_t>::max());
}

void 快速_魂窍仓库(发送缓冲& 批, const 背包类& 背包) {
  封包写入类 条目;
  const std::int32_t 数量 =
      写仓库条目(条目, 背包.背包内容(), k魂窍仓库首格 - 1, std::numeric_limits<std::int32_t>::max());
  快速_组合仓库(批, 数量, k魂窍仓库, 条目.取字节集());
}

void 快速_魂窍仓库_单(发送缓冲& 批, std::span<const std::uint8_t> 条目) { 快速_组合仓库(批, 1, k魂窍仓库, 条目); }

void 快速_置空魂窍_单(发送缓冲& 批, std::int32_t 格) { 快速_置空仓库格(批, k魂窍仓库, 格); }

void 刷新魂窍界面(发送缓冲& 批, const 背包类& 背包) {
  TRACE_ROUTINE("刷新魂窍界面");
  for (std::int32_t 格 = k魂窍穿戴首格; 格 <= k魂窍穿戴末格; ++格) {
    if (!背包.背包内容().has(std::to_string(格))) 快速_置空背包_单(批, 格);
  }
}

配置表 计算魂窍属性(const 背包类& 背包) {
  TRACE_ROUTINE("计算魂窍属性");
  配置表 和;
  for (std::int32_t 格 = k魂窍穿戴首格; 格 <= k魂窍穿戴末格; ++格) {
    const std::string 组 = "//" + std::to_string(格) + ".2";
    for (const std::string& 属性 : 背包.背包内容().member_names(组)) {
      // Values of 5 in slot 21 and 7 in slot 23 for one id add up to 12.
      和.set_int(属性, 和.integer64(属性) + 背包.背包内容().integer64(组 + "." + 属性));
    }
  }
  return 和;
}

void 重置今日引魂(角色文档& 文档) {
  TRACE_ROUTINE("重置今日引魂");
  // Starting from an empty object drops the old board, and a place that misses its chance has no
  // key. The 78 places at 30 % average about 23 draws.
  角色文档 盘;
  for (std::int32_t 位 = k首位; 位 <= k末位; ++位) {
    if (取几率(k有引魂几率)) 盘.set_int(std::to_string(位), 外部_取随机数(1, k最大引魂));
  }
  文档.set_object("今日引魂", 盘);
  文档.set_int("引魂位置", 0);
  文档.set_int("引魂蟠次数", k每日引魂蟠次数);
}
