/*
 * Keeps the teams in a fixed array of slots and hands out their numbers from a queue of free ones.
 * 创建 fills both and must run before the first 创建队伍, which takes a number from the front; 解散队伍
 * empties the slot and returns the number to the back. A connection's team number lives in 索引表(),
 * so founding, joining, leaving and disbanding change the record and that index together. Lookups
 * by connection read the index first and then the slot.
 */
#include "social/teams/team_table.h"

#include <algorithm>

#include "core/capacity.h"
#include "core/log.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "net/send.h"
#include "world/map_entry.h"

队伍类& 队伍表() {
  static auto* 实例 = new 队伍类;
  return *实例;
}

const 队伍类::槽* 队伍类::取槽(std::int32_t 队伍索引) const {
  // Numbers start at 1, so team 1 is element 0, and 0 ("no team") gives nullptr.
  if (队伍索引 < 1 || static_cast<std::size_t>(队伍索引) > 槽_.size()) return nullptr;
  return &槽_[static_cast<std::size_t>(队伍索引) - 1];
}

队伍类::槽* 队伍类::取槽(std::int32_t 队伍索引) {
  return const_cast<槽*>(static_cast<const 队伍类&>(*this).取槽(队伍索引));
}

队伍类::槽* 队伍类::取使用中(std::int32_t 队伍索引) {
  槽* 队伍 = 取槽(队伍索引);
  return 队伍 != nullptr && 队伍->使用中 ? 队伍 : nullptr;
}

// The pointer goes into the member vector: use it at once, since adding or removing a member can
// invalidate it.
队员记录* 队伍类::连接取队员(net::ConnectionId 连接) {
  std::int32_t 队伍索引 = 0;
  if (!索引表().取队伍索引(连接, 队伍索引)) return nullptr;
  槽* 队伍 = 取槽(队伍索引);
  if (队伍 == nullptr) return nullptr;
  auto& 队员 = 队伍->记录.队员;
  auto 项 = std::find_if(队员.begin(), 队员.end(), [&](const 队员记录& 员) { return 员.连接 == 连接; });
  return 项 == 队员.end() ? nullptr : &*项;
}

// Counts the free numbers, not the teams: a capacity of 100 with 3 teams running gives 97.
std::int32_t 队伍类::取_数量() const { return static_cast<std::int32_t>(空闲队列_.size()); }

std::int32_t 队伍类::取队长ID(std::int32_t 队伍索引) const {
  const 槽* 队伍 = 取槽(队伍索引);
  if (队伍 == nullptr) return 0;
  for (const 队员记录& 员 : 队伍->记录.队员) {
    if (员.队长 != 0) return 员.角色ID;
  }
  return 0;
}

net::ConnectionId 队伍类::取队长客户(std::int32_t 队伍索引) const {
  const 槽* 队伍 = 取槽(队伍索引);
  if (队伍 == nullptr) return 0;
  for (const 队员记录& 员 : 队伍->记录.队员) {
    if (员.队长 != 0) return 员.连接;
  }
  return 0;
}

void 队伍类::创建() {
  TRACE_ROUTINE("队伍类.创建");
  const std::int32_t 容量 = 最大玩家数.load();
  槽_.assign(static_cast<std::size_t>(std::max(容量, 0)), 槽{});
  空闲队列_.clear();
  for (std::int32_t 队伍索引 = 1; 队伍索引 <= 容量; ++队伍索引) 空闲队列_.push_back(队伍索引);
}

bool 队伍类::创建队伍(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t& 队伍索引) {
  TRACE_ROUTINE("队伍类.创建队伍");
  if (空闲队列_.empty()) {
    记录日志("弹出队伍索引出错！");
    return false;
  }
  队伍索引 = 空闲队列_.front();
  空闲队列_.pop_front();
  槽* 队伍 = 取槽(队伍索引);
  if (队伍 == nullptr) {
    // Only a table sized otherwise than its queue gets here; the number is dropped.
    记录日志("弹出队伍索引出错！222");
    return false;
  }
  队伍->使用中 = true;
  队伍->序号 = ++上个序号_;
  队伍->记录.队员.push_back(队员记录{连接, 角色ID, 1, 0, 0});
  if (客户表().取坐标(连接).地图 == k试道场地图) 队伍->记录.试道 = 1;
  索引表().置队伍索引(连接, 队伍索引);
  return true;
}

std::int32_t 队伍类::取人数(std::int32_t 队伍索引) const {
  const 槽* 队伍 = 取槽(队伍索引);
  return 队伍 == nullptr ? 0 : static_cast<std::int32_t>(队伍->记录.队员.size());
}

void 队伍类::取队伍(net::ConnectionId 连接, std::int32_t& 队伍索引, 队伍记录& 队伍, bool 含暂离) const {
  // Without a team neither output is touched, so callers set 队伍索引 to 0 beforehand and test it
  // afterwards.
  if (!索引表().取队伍索引(连接, 队伍索引)) return;
  const 槽* 来源 = 取槽(队伍索引);
  if (来源 == nullptr) return;
  if (含暂离) {
    队伍 = 来源->记录;
    return;
  }
  // Only the members are filtered in here; 试道 and 投票类型 of the caller's record stay as they were.
  队伍.队员.clear();
  for (const 队员记录& 员 : 来源->记录.队员) {
    if (员.暂离 == 0) 队伍.队员.push_back(员);
  }
}

std::int32_t 队伍类::取队伍_索引(std::int32_t 队伍索引, 队伍记录& 队伍) const {
  const 槽* 来源 = 取槽(队伍索引);
  if (来源 == nullptr) return 0;
  队伍 = 来源->记录;
  return 队伍.试道;
}

void 队伍类::索引_置投票(net::ConnectionId 连接, std::int32_t 投票) {
  if (队员记录* 员 = 连接取队员(连接)) 员->投票 = 投票;
}

void 队伍类::队伍发送_索引(std::span<const std::uint8_t> 封包, net::ConnectionId 连接, bool 含暂离) const {
  TRACE_ROUTINE("队伍类.队伍发送_索引");
  std::int32_t 队伍索引 = 0;
  if (!索引表().取队伍索引(连接, 队伍索引)) return;
  const 槽* 队伍 = 取槽(队伍索引);
  if (队伍 == nullptr) return;
  for (const 队员记录& 员 : 队伍->记录.队员) {
    if (含暂离 || 员.暂离 == 0) 服务_Send(员.连接, 封包);
  }
}

void 队伍类::置队伍(std::int32_t 队伍索引, 队伍记录& 队伍) {
  槽* 目标 = 取使用中(队伍索引);
  if (目标 == nullptr) return;
  // The running team's own marks outlive the exchange, whatever the caller's record held. After
  // the swap the caller holds the replaced record; 索引表() is not adjusted to the new member list.
  队伍.试道 = 目标->记录.试道;
  队伍.投票类型 = 目标->记录.投票类型;
  std::swap(目标->记录, 队伍);
}

void 队伍类::解散队伍(std::int32_t 队伍索引) {
  TRACE_ROUTINE("队伍类.解散队伍");
  // A number ended twice would stand in the queue twice and serve two teams at once.
  槽* 队伍 = 取使用中(队伍索引);
  if (队伍 == nullptr) return;
  // The record is the list of connections to unindex, so this comes before it is cleared.
  for (const 队员记录& 员 : 队伍->记录.队员) 索引表().删队伍索引(员.连接);
  队伍->记录 = 队伍记录{};
  队伍->使用中 = false;
  队伍->序号 = 0;
  空闲队列_.push_back(队伍索引);
}

std::int32_t 队伍类::是否暂离(std::int32_t 队伍索引, std::int32_t 角色ID) const {
  // A character not in the team counts as away, so 0 means a present member. Number 0 answers 0
  // for everyone, so callers rule it out first.
  if (队伍索引 == 0) return 0;
  const 槽* 队伍 = 取槽(队伍索引);
  if (队伍 == nullptr) return 1;
  for (const 队员记录& 员 : 队伍->记录.队员) {
    if (员.角色ID == 角色ID) return 员.暂离;
  }
  return 1;
}

bool 队伍类::增加队员(std::int32_t 队伍索引, net::ConnectionId 连接, std::int32_t 角色ID) {
  TRACE_ROUTINE("队伍类.增加队员");
  槽* 队伍 = 取使用中(队伍索引);
  if (队伍 == nullptr) return false;
  auto& 队员 = 队伍->记录.队员;
  if (队员.size() >= k最多队员) return false;
  // Compared by character, not connection, because fake players all join with connection 0; for
  // the same reason they get no index entry below.
  if (std::any_of(队员.begin(), 队员.end(), [&](const 队员记录& 员) { return 员.角色ID == 角色ID; })) return false;
  队员.push_back(队员记录{连接, 角色ID, 0, 0, 0});
  if (连接 != 0) 索引表().置队伍索引(连接, 队伍索引);
  return true;
}

std::int32_t 队伍类::角色取队伍(std::int32_t 角色ID) const {
  for (std::size_t i = 0; i < 槽_.size(); ++i) {
    if (!槽_[i].使用中) continue;
    for (const 队员记录& 员 : 槽_[i].记录.队员) {
      if (员.角色ID == 角色ID) return static_cast<std::int32_t>(i + 1);
    }
  }
  return 0;
}

void 队伍类::减少队员(std::int32_t 队伍索引, net::ConnectionId 连接) {
  TRACE_ROUTINE("队伍类.减少队员");
  // A number in range whose team has already ended still gets past this, so the connection loses
  // its index entry and leaves the field. Removing the leader's entry names no successor.
  if (取槽(队伍索引) == nullptr) return;
  if (槽* 队伍 = 取使用中(队伍索引)) {
    auto& 队员 = 队伍->记录.队员;
    auto 项 = std::find_if(队员.begin(), 队员.end(), [&](const 队员记录& 员) { return 员.连接 == 连接; });
    if (项 != 队员.end()) 队员.erase(项);
  }
  索引表().删队伍索引(连接);
  const 坐标记录 坐标 = 客户表().取坐标(连接);
  if (坐标.地图 != k试道场地图) return;
  坐标记录 不用;
  客户表().置坐标(连接, k试道离场坐标, 不用, false);
  加载地图玩家(连接, k试道场地图, k试道离场坐标);
}

void 队伍类::暂离队伍(net::ConnectionId 连接) {
  if (队员记录* 员 = 连接取队员(连接)) 员->暂离 = 1;
}

void 队伍类::归队处理(net::ConnectionId 连接) {
  if (队员记录* 员 = 连接取队员(连接)) 员->暂离 = 0;
}

// Numbers are reused, so the number alone cannot tell a team from a later one in the same slot;
// this value grows with each founding.
std::uint64_t 队伍类::取创建序号(std::int32_t 队伍索引) const {
  const 槽* 队伍 = 取槽(队伍索引);
  return 队伍 != nullptr && 队伍->使用中 ? 队伍->序号 : 0;
}

void 队伍类::置队伍试道(std::int32_t 队伍索引, std::int32_t 值) {
  if (槽* 队伍 = 取使用中(队伍索引)) 队伍->记录.试道 = 值;
}

std::int32_t 队伍类::取队伍试道(std::int32_t 队伍索引) const {
  const 槽* 队伍 = 取槽(队伍索引);
  return 队伍 == nullptr ? 0 : 队伍->记录.试道;
}

void 队伍类::置投票类型(std::int32_t 队伍索引, std::string_view 类型) {
  if (槽* 队伍 = 取使用中(队伍索引)) 队伍->记录.投票类型 = 类型;
}

std::string 队伍类::取投票类型(std::int32_t 队伍索引) const {
  const 槽* 队伍 = 取槽(队伍索引);
  return 队伍 == nullptr || !队伍->使用中 ? std::string() : 队伍->记录.投票类型;
}
