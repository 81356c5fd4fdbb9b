#include "session/map_steps.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <utility>

#include "core/executor.h"
#include "core/trace.h"
#include "net/send.h"
#include "session/client_table.h"

地图步伐类::地图步伐类()
    : 清扫_([]() -> 节奏清扫类& { return 客户表().地图步伐().清扫_; },
            [](net::ConnectionId 主体, std::uint64_t 代) { 客户表().地图步伐().到期(主体, 代); }) {}

void 地图步伐类::送出(net::ConnectionId 请求, net::ConnectionId 主体, const 发送缓冲& 步伐) {
  TRACE_ROUTINE("地图步伐类.送出");
  坐标记录 坐标;
  状态记录 状态;
  const std::int32_t 角色ID = 客户表().取坐标_ID_状态(主体, 坐标, 状态);
  if (角色ID == 0) return;
  if (!core::executor_running()) return 客户表().地图_send(坐标.地图, 步伐, 坐标记录{}, false);

  const core::clock::time_point 时刻 = core::clock::now();
  清理(时刻);
  节奏& 记录 = 表_[主体];
  if (时刻 - 记录.上次 >= k地图步伐间隔) {
    // This step is the latest: one still waiting would only show an older place.
    记录.待发.clear();
    记录.代 = 0;
    记录.上次 = 时刻;
    return 客户表().地图_send(坐标.地图, 步伐, 坐标记录{}, false);
  }
  // Only the requester's own client gets each step at once: a member moved by its leader's
  // 40 AE gets them at the map's pace, or a leader stepping it without pause would stream
  // to that member's link as it did to the whole map.
  const bool 请求者在图 = 客户表().取坐标(请求).地图 == 坐标.地图;
  if (请求者在图) 服务_Send_快速(请求, 步伐);
  记录.待发.assign(步伐.取内容().begin(), 步伐.取内容().end());
  记录.角色ID = 角色ID;
  记录.地图 = 坐标.地图;
  记录.入图时间 = 客户表().取入图时间(主体);
  记录.已有 = 请求者在图 ? 请求 : 0;
  if (记录.代 == 0) 定时(主体, 记录);
}

bool 地图步伐类::有待发(net::ConnectionId 主体) const {
  const auto 位置 = 表_.find(主体);
  return 位置 != 表_.end() && !位置->second.待发.empty();
}

void 地图步伐类::到期(net::ConnectionId 主体, std::uint64_t 代) {
  TRACE_ROUTINE("地图步伐类.到期");
  const auto 位置 = 表_.find(主体);
  if (位置 == 表_.end() || 位置->second.代 != 代) return;
  节奏& 记录 = 位置->second;
  记录.代 = 0;
  if (记录.待发.empty()) return;
  发出(主体, 记录);
  记录.上次 = core::clock::now();
}

void 地图步伐类::发出(net::ConnectionId 主体, 节奏& 记录) {
  const std::vector<std::uint8_t> 步伐 = std::exchange(记录.待发, {});
  坐标记录 坐标;
  状态记录 状态;
  if (客户表().取坐标_ID_状态(主体, 坐标, 状态) != 记录.角色ID || 坐标.地图 != 记录.地图 ||
      客户表().取入图时间(主体) != 记录.入图时间) {
    return;
  }
  客户表().地图_send除外(记录.地图, 步伐, std::span(&记录.已有, 记录.已有 != 0 ? 1 : 0));
}

void 地图步伐类::定时(net::ConnectionId 主体, 节奏& 记录) {
  static std::uint64_t 下一代 = 0;
  const std::uint64_t 代 = ++下一代;
  记录.代 = 代;
  // Measured on the game's clock, waited on the steady one; a clock set back waits a
  // quarter at most.
  const auto 已过 = core::clock::now() - 记录.上次;
  const auto 余下 = std::clamp<std::chrono::system_clock::duration>(k地图步伐间隔 - 已过, {}, k地图步伐间隔);
  if (!清扫_.加入(std::chrono::ceil<std::chrono::steady_clock::duration>(余下), 主体, 代)) 记录.代 = 0;
}

void 地图步伐类::清理(core::clock::time_point 现在) {
  if (表_.size() < 2 * 上次大小_) return;
  // A walker whose quarter is over and that waits for nothing is the same as none.
  std::erase_if(表_, [&](const auto& 项) {
    return 项.second.代 == 0 && 项.second.待发.empty() && 现在 - 项.second.上次 >= k地图步伐间隔;
  });
  上次大小_ = std::max<std::size_t>(64, 表_.size());
}
