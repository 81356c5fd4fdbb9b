#include "session/client_table.h"

#include <utility>

#include "character/document.h"
#include "core/capacity.h"
#include "core/executor.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/index_tables.h"
#include "net/network_events.h"
#include "net/send.h"
#include "net/session_gate.h"
#include "net/tcp_server.h"

namespace {

// The cache counter of sessions; nothing in the server reads it, the operators' tools do.
constexpr std::string_view kOnlineCounter = "在线";

客户类::下线步骤& 下线步骤表() {
  static auto* 步骤 = new 客户类::下线步骤;
  return *步骤;
}

}  // namespace

void 客户类::置下线步骤(下线步骤 步骤) { 下线步骤表() = std::move(步骤); }

客户类& 客户表() {
  core::check_logic_state("客户表");
  static auto* 实例 = new 客户类;
  return *实例;
}

void 客户类::创建() {
  TRACE_ROUTINE("客户类.创建");
  const std::int32_t 容量 = 最大玩家数.load();
  槽_.assign(static_cast<std::size_t>(容量 > 0 ? 容量 : 0), 客户槽记录{});
  ID表_.clear();
  GM表_.clear();
  空闲槽队列_.clear();
  地图外观_ = 地图外观类{};
  地图步伐_ = 地图步伐类{};
  // No session stands on any map now.
  net::tcp_server().leave_all_groups();
  for (std::int32_t 槽号 = 1; 槽号 <= 容量; ++槽号) 空闲槽队列_.push_back(槽号);
  // From now on the dispatch asks this table what each connection may send.
  net::set_session_provider(
      [](net::ConnectionId 连接) {
        if (在游戏中(连接)) return 会话阶段::游戏中;
        return 已登录(连接) ? 会话阶段::已登录 : 会话阶段::未登录;
      },
      [](net::ConnectionId 连接) { return 是GM(连接); },
      [](net::ConnectionId 连接) { return 取账号文本(连接); });
}

std::int32_t 客户类::取_成员() const {
  return static_cast<std::int32_t>(槽_.size() - 空闲槽队列_.size());
}

std::int64_t 客户类::取队列数() const { return static_cast<std::int64_t>(空闲槽队列_.size()); }

客户槽记录* 客户类::取槽(net::ConnectionId 连接) {
  return const_cast<客户槽记录*>(std::as_const(*this).取槽(连接));
}

const 客户槽记录* 客户类::取槽(net::ConnectionId 连接) const {
  std::int32_t 槽号 = 0;
  if (连接 == 0 || !索引表().取客户索引(连接, 槽号)) return nullptr;
  // The index is checked against the capacity, the table against its own size: they
  // differ only when the capacity changed after 创建.
  if (static_cast<std::size_t>(槽号) > 槽_.size()) return nullptr;
  return &槽_[static_cast<std::size_t>(槽号) - 1];
}

客户槽记录* 客户类::槽号取槽(std::int32_t 槽号) {
  if (槽号 < 1 || static_cast<std::size_t>(槽号) > 槽_.size()) return nullptr;
  return &槽_[static_cast<std::size_t>(槽号) - 1];
}

bool 客户类::客户上线(net::ConnectionId 连接, 账号记录& 账号) {
  TRACE_ROUTINE("客户类.客户上线");
  // One session per connection: a second login on a connection that holds a slot would
  // leave the first slot unreachable and never given back.
  if (连接 == 0 || 取槽(连接) != nullptr) return false;
  if (空闲槽队列_.empty()) return false;
  const std::int32_t 槽号 = 空闲槽队列_.front();
  空闲槽队列_.pop_front();

  if (账号.权限 == 1000) GM表_.insert(连接);
  索引表().置客户索引(连接, 槽号);
  客户槽记录& 槽 = 槽_[static_cast<std::size_t>(槽号) - 1];
  槽.连接 = 连接;
  std::swap(槽.账号, 账号);
  槽.寻路.clear();
  // Recorded only now that the slot is taken: a refused login must not take the account
  // over from the session that holds it.
  索引表().置账号在线(槽.账号.账号, 连接);
  // A session now: no longer one of its address's connections waiting to log in. It stands
  // on map 0 until it enters the game.
  net::tcp_server().admit(连接);
  net::tcp_server().set_group(连接, 槽.坐标.地图);
  文档缓存().increment(kOnlineCounter);
  return true;
}

void 客户类::客户下线(net::ConnectionId 连接) { 下线(连接, true); }

void 客户类::踢出(net::ConnectionId 连接, std::function<void()> 之后) {
  net::close_in_order(连接, [连接, 之后 = std::move(之后)] {
    客户表().客户下线(连接);
    if (之后) 之后();
  });
}

void 客户类::掉线下线(net::ConnectionId 连接) { 下线(连接, false); }

void 客户类::下线(net::ConnectionId 连接, bool 完整) {
  TRACE_ROUTINE(完整 ? "客户类.客户下线" : "客户类.掉线下线");
  客户槽记录* 槽 = 取槽(连接);
  if (槽 == nullptr || 槽->下线中) return;
  槽->下线中 = true;
  const auto 槽号 = static_cast<std::int32_t>(槽 - 槽_.data()) + 1;
  const std::int32_t 角色ID = 槽->角色ID;

  // The features let go of the session while it still has its slot, its account entry
  // and its character.
  if (下线步骤表()) 下线步骤表()(连接, 完整);

  // A newer login of the same account has taken the entry over: it stays.
  net::ConnectionId 账号连接 = 0;
  if (索引表().取账号在线(槽->账号.账号, 账号连接) && 账号连接 == 连接) 索引表().删账号在线(槽->账号.账号);
  if (完整) {
    服务_断开(连接);
  }

  索引表().删客户索引(连接);
  // The character may meanwhile play on a newer session; its entry stays then.
  if (auto 项 = ID表_.find(角色ID); 项 != ID表_.end() && 项->second == 连接) ID表_.erase(项);
  GM表_.erase(连接);
  net::tcp_server().leave_group(连接);
  *槽 = 客户槽记录{};
  文档缓存().decrement(kOnlineCounter);
  空闲槽队列_.push_back(槽号);
}

bool 客户类::置ID(net::ConnectionId 连接, std::int32_t 角色ID) {
  TRACE_ROUTINE("客户类.置ID");
  客户槽记录* 槽 = 取槽(连接);
  if (槽 == nullptr) return false;
  // A session plays one character: an earlier binding of this session is dropped, or
  // its character would keep pointing here after this session moved on.
  if (槽->角色ID != 0 && 槽->角色ID != 角色ID) {
    if (auto 项 = ID表_.find(槽->角色ID); 项 != ID表_.end() && 项->second == 连接) ID表_.erase(项);
  }
  槽->角色ID = 角色ID;
  槽->接入时间 = 取时间戳();
  槽->驱魔 = 1;
  ID表_[角色ID] = 连接;
  return true;
}

std::int32_t 客户类::取ID(net::ConnectionId 连接) const { return 取字段(连接, &客户槽记录::角色ID); }

net::ConnectionId 客户类::ID取客户(std::int32_t 角色ID) const {
  auto 项 = ID表_.find(角色ID);
  return 项 == ID表_.end() ? 0 : 项->second;
}

客户类::ID表类 客户类::取ID表() const { return ID表_; }

std::int32_t 客户类::是否GM(net::ConnectionId 连接) const { return 连接 != 0 && GM表_.contains(连接) ? 1 : 0; }

std::int32_t 客户类::心跳(net::ConnectionId 连接, std::int32_t 标志) {
  客户槽记录* 槽 = 取槽(连接);
  if (槽 == nullptr) return 0;
  if (标志 != 1) {
    槽->心跳次数 = 0;
    return 0;
  }
  return ++槽->心跳次数 > 5 ? 1 : 0;
}

bool 已登录(net::ConnectionId 连接) {
  std::int32_t 槽号 = 0;
  return 连接 != 0 && 索引表().取客户索引(连接, 槽号);
}

bool 在游戏中(net::ConnectionId 连接) { return 客户表().取ID(连接) != 0; }

bool 是GM(net::ConnectionId 连接) { return 客户表().是否GM(连接) == 1; }

std::string 取账号文本(net::ConnectionId 连接) {
  账号记录 账号;
  客户表().取账号(连接, 账号);
  return 账号.账号;
}
