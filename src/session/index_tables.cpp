/*
 * Three hash maps answer the look-ups, and a write replaces the key's earlier entry. Reads go
 * through 读值, so asking about an unknown key never adds one. The slot and team getters then judge
 * the number against the current capacity.
 */
#include "session/index_tables.h"

#include "core/log.h"
#include "core/capacity.h"
#include "core/trace.h"

namespace {

bool 在容量内(std::int32_t 编号) { return 编号 >= 1 && 编号 <= 最大玩家数.load(); }

template <class Map, class Key>
auto 读值(const Map& 表, const Key& 键) -> typename Map::mapped_type {
  auto it = 表.find(键);
  return it == 表.end() ? typename Map::mapped_type{} : it->second;
}

}  // namespace

索引类& 索引表() {
  static auto* 实例 = new 索引类;
  return *实例;
}

bool 索引类::取客户索引(net::ConnectionId 连接, std::int32_t& 槽号) const {
  槽号 = 读值(客户索引表_, 连接);
  return 在容量内(槽号);
}

void 索引类::置客户索引(net::ConnectionId 连接, std::int32_t 槽号) {
  TRACE_ROUTINE("置客户索引");
  // A refused number leaves the connection's earlier entry standing.
  if (!在容量内(槽号)) {
    记录日志("置客户索引错误" + std::to_string(槽号));
    return;
  }
  客户索引表_[连接] = 槽号;
}

// Connection 7 is filed under 8, so removing it takes 删客户索引(8).
void 索引类::置客户索引假人(net::ConnectionId 连接, std::int32_t 槽号) { 置客户索引(连接 + 1, 槽号); }

void 索引类::删客户索引(net::ConnectionId 连接) { 客户索引表_.erase(连接); }

bool 索引类::取队伍索引(net::ConnectionId 连接, std::int32_t& 队伍索引) const {
  队伍索引 = 读值(队伍索引表_, 连接);
  return 在容量内(队伍索引);
}

// Stored unchecked; the range is judged only when 取队伍索引 reads it.
void 索引类::置队伍索引(net::ConnectionId 连接, std::int32_t 队伍索引) { 队伍索引表_[连接] = 队伍索引; }

void 索引类::删队伍索引(net::ConnectionId 连接) { 队伍索引表_.erase(连接); }

void 索引类::置账号在线(std::string_view 账号, net::ConnectionId 连接) { 账号在线表_[std::string(账号)] = 连接; }

void 索引类::置账号在线假人(std::string_view 账号, net::ConnectionId 连接) { 置账号在线(账号, 连接 + 1); }

bool 索引类::取账号在线(std::string_view 账号, net::ConnectionId& 连接) const {
  连接 = 读值(账号在线表_, std::string(账号));
  // An account stored with connection 0 reads as offline, like a missing one.
  return 连接 != 0;
}

void 索引类::删账号在线(std::string_view 账号) { 账号在线表_.erase(std::string(账号)); }
