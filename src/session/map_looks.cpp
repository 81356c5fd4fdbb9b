#include "session/map_looks.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/executor.h"
#include "core/trace.h"
#include "net/send.h"
#include "session/client_table.h"

namespace {

// A session's requests show the map a look at most this often.
constexpr std::chrono::seconds k外观间隔{1};

}  // namespace

地图外观类::地图外观类()
    : 清扫_([]() -> 节奏清扫类& { return 客户表().地图外观().清扫_; },
            [](net::ConnectionId 请求, std::uint64_t 代) { 客户表().地图外观().到期(请求, 代); }) {}

void 地图外观类::送出(net::ConnectionId 请求, net::ConnectionId 主体, 外观项 项, 生成器 生成) {
  if (!生成 || 客户表().取ID(主体) == 0) return;
  发送缓冲 现在;
  生成(现在);
  送出(请求, 主体, 项, 现在, std::move(生成));
}

void 地图外观类::送出(net::ConnectionId 请求, net::ConnectionId 主体, 外观项 项, const 发送缓冲& 现在, 生成器 生成,
                     bool 本人已有) {
  TRACE_ROUTINE("地图外观类.送出");
  坐标记录 坐标;
  状态记录 状态;
  const std::int32_t 角色ID = 客户表().取坐标_ID_状态(主体, 坐标, 状态);
  if (角色ID == 0 || !生成) return;
  if (!core::executor_running()) return 客户表().地图_send(坐标.地图, 现在, 坐标记录{}, false);

  const core::clock::time_point 时刻 = core::clock::now();
  清理(时刻);
  节奏& 记录 = 表_[请求];
  const std::uint64_t 任务 = core::logic_task_number();
  const 已发键 键{主体, 项};
  if (任务 != 0 && 记录.开窗任务 == 任务) {
    // The task that opened the second: the looks of its request go with it, each once. A
    // task may answer several requests of the session (those that waited for its stores):
    // from the first look asked for again on, the rest waits, in order.
    if (记录.即发 && std::ranges::find(记录.已发, 键) == 记录.已发.end()) {
      记录.已发.push_back(键);
      return 客户表().地图_send(坐标.地图, 现在, 坐标记录{}, false);
    }
    记录.即发 = false;
  } else if (时刻 - 记录.上次 >= k外观间隔) {
    // What waited goes first, then this; a wait still armed finds nothing left.
    发出待发(记录);
    记录.代 = 0;
    记录.上次 = 时刻;
    记录.开窗任务 = 任务;
    记录.即发 = true;
    记录.已发.assign(1, 键);
    return 客户表().地图_send(坐标.地图, 现在, 坐标记录{}, false);
  }
  // Meanwhile the request's own parties get it at once, as the map's copy would have
  // brought it: the character it shows, and the requester where it stands on that map (a
  // member back in its team sees itself beneath the leader's vehicle).
  if (主体 != 请求 || !本人已有) 服务_Send_快速(主体, 现在);
  if (主体 != 请求 && 客户表().取坐标(请求).地图 == 坐标.地图) 服务_Send_快速(请求, 现在);
  排队(记录, 待发项{主体, 角色ID, 项, 坐标.地图, 客户表().取入图时间(主体), std::move(生成)});
  if (记录.代 == 0) 定时(请求, 记录);
}

bool 地图外观类::有待发(net::ConnectionId 请求) const {
  const auto 位置 = 表_.find(请求);
  return 位置 != 表_.end() && !位置->second.待发.empty();
}

void 地图外观类::到期(net::ConnectionId 请求, std::uint64_t 代) {
  TRACE_ROUTINE("地图外观类.到期");
  const auto 位置 = 表_.find(请求);
  if (位置 == 表_.end() || 位置->second.代 != 代) return;
  节奏& 记录 = 位置->second;
  记录.代 = 0;
  if (记录.待发.empty()) return;
  发出待发(记录);
  记录.上次 = core::clock::now();
  记录.开窗任务 = core::logic_task_number();
  记录.即发 = false;
}

void 地图外观类::发出(const 待发项& 项) {
  // A look of a character that has gone, moved or been drawn anew by an entry is stale.
  if (!是消失(项.项)) {
    坐标记录 坐标;
    状态记录 状态;
    if (客户表().取坐标_ID_状态(项.主体, 坐标, 状态) != 项.角色ID || 坐标.地图 != 项.地图 ||
        客户表().取入图时间(项.主体) != 项.入图时间) {
      return;
    }
  }
  发送缓冲 缓冲;
  项.生成(缓冲);
  客户表().地图_send(项.地图, 缓冲, 坐标记录{}, false);
}

void 地图外观类::发出待发(节奏& 记录) {
  const std::vector<待发项> 待发 = std::exchange(记录.待发, {});
  for (const 待发项& 项 : 待发) 发出(项);
}

void 地图外观类::排队(节奏& 记录, 待发项 项) {
  const auto 同项 = std::ranges::find_if(记录.待发, [&](const 待发项& 已有) {
    return 已有.主体 == 项.主体 && 已有.项 == 项.项;
  });
  if (同项 != 记录.待发.end()) {
    待发项 已有 = std::move(*同项);
    记录.待发.erase(同项);
    // The pet the map saw is the first one's: a later one was never shown there. Unless
    // the subject has moved on to another map since: the first one's map gets its
    // vanishing now, and this map waits for its own.
    if (是消失(项.项) && 已有.地图 == 项.地图) {
      项 = std::move(已有);
    } else if (是消失(项.项)) {
      发出(已有);
    }
  }
  记录.待发.push_back(std::move(项));
}

void 地图外观类::定时(net::ConnectionId 请求, 节奏& 记录) {
  static std::uint64_t 下一代 = 0;
  const std::uint64_t 代 = ++下一代;
  记录.代 = 代;
  // Measured on the game's clock, waited on the steady one; a clock set back waits a
  // second at most.
  const auto 已过 = core::clock::now() - 记录.上次;
  const auto 余下 = std::clamp<std::chrono::system_clock::duration>(k外观间隔 - 已过, {}, k外观间隔);
  if (!清扫_.加入(std::chrono::ceil<std::chrono::steady_clock::duration>(余下), 请求, 代)) 记录.代 = 0;
}

void 地图外观类::清理(core::clock::time_point 现在) {
  if (表_.size() < 2 * 上次大小_) return;
  // A session whose second is over and that waits for nothing is the same as none.
  std::erase_if(表_, [&](const auto& 项) {
    return 项.second.代 == 0 && 项.second.待发.empty() && 现在 - 项.second.上次 >= k外观间隔;
  });
  上次大小_ = std::max<std::size_t>(64, 表_.size());
}

void 群发_地图外观(net::ConnectionId 请求, net::ConnectionId 主体, 外观项 项, 地图外观类::生成器 生成) {
  客户表().地图外观().送出(请求, 主体, 项, std::move(生成));
}

void 群发_地图外观(net::ConnectionId 请求, net::ConnectionId 主体, 外观项 项, const 发送缓冲& 现在,
                 地图外观类::生成器 生成, bool 本人已有) {
  客户表().地图外观().送出(请求, 主体, 项, 现在, std::move(生成), 本人已有);
}
