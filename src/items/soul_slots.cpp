/*
 * Sends the bag's soul-slot range through the shared store-list sender, and rolls a new board into
 * a document held in memory.
 */
#include "items/soul_slots.h"

#include <limits>
#include <string>

#include "core/random.h"
#include "core/trace.h"
#include "items/store_list.h"

namespace {

constexpr std::int32_t k魂窍下限 = 5400;

// The board's places; "0", "1" and "80" on are never drawn.
constexpr std::int32_t k首位 = 2;
constexpr std::int32_t k末位 = 79;
constexpr float k有引魂几率 = 30.0f;
constexpr std::int32_t k最大引魂 = 16;
constexpr std::int32_t k每日引魂蟠次数 = 30;

}  // namespace

void 初始化魂窍道具(net::ConnectionId 连接) {
  TRACE_ROUTINE("初始化魂窍道具");
  发送仓库列表(连接, "tyzq_store", k魂窍下限, std::numeric_limits<std::int32_t>::max());
}

void 重置今日引魂(角色文档& 文档) {
  TRACE_ROUTINE("重置今日引魂");
  角色文档 盘;
  for (std::int32_t 位 = k首位; 位 <= k末位; ++位) {
    // A place that fails the roll gets no key, so emptiness is a missing key; about 23 of the 78
    // places are filled on average.
    if (取几率(k有引魂几率)) 盘.set_int(std::to_string(位), 外部_取随机数(1, k最大引魂));
  }
  文档.set_object("今日引魂", 盘);
  文档.set_int("引魂位置", 0);
  文档.set_int("引魂蟠次数", k每日引魂蟠次数);
}
