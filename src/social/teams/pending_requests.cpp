/*
 * Holds unanswered team requests in one queue per receiving connection, oldest at the front.
 * Recording replaces an equal entry and appends at the back; both lookups test age and receiver as
 * they read, so a stale entry can linger unseen until a sweep, run from recording, removes it.
 */
#include "social/teams/pending_requests.h"

#include <algorithm>

#include "core/time_helpers.h"
#include "session/client_table.h"

namespace {

// How often a record sweeps out what no receiver can answer any more.
constexpr std::size_t k清理间隔 = 256;

// Time and names are left out, so a resend with a newer time still matches.
bool 同一申请(const 组队申请& 甲, const 组队申请& 乙) {
  return 甲.种类 == 乙.种类 && 甲.申请者ID == 乙.申请者ID && 甲.申请者连接 == 乙.申请者连接 &&
         甲.接收者连接 == 乙.接收者连接;
}

}  // namespace

组队申请表类& 组队申请表() {
  static auto* 实例 = new 组队申请表类;
  return *实例;
}

bool 组队申请表类::有效(const 组队申请& 申请, std::int32_t 现在) {
  // Sent at 1000, a request holds through 1599 and lapses at 1600; a clock set back before 1000
  // voids it too.
  if (现在 - 申请.时间 >= k有效秒数 || 现在 < 申请.时间) return false;
  return 客户表().ID取客户(申请.接收者ID) == 申请.接收者连接;
}

bool 组队申请表类::申请者在线(const 组队申请& 申请) {
  return 客户表().ID取客户(申请.申请者ID) == 申请.申请者连接;
}

void 组队申请表类::记下(组队申请 申请) {
  // Sweeping must come before the reference below is taken, since it may erase this receiver's
  // queue.
  if (++记下次数_ % k清理间隔 == 0) 清理();
  auto& 列表 = 表_[申请.接收者连接];
  std::erase_if(列表, [&](const 组队申请& 旧) { return 同一申请(旧, 申请); });
  // The duplicate is already gone, so a resend to a full queue of 32 evicts nobody else's request.
  if (列表.size() >= k每人最多) 列表.pop_front();
  列表.push_back(std::move(申请));
}

bool 组队申请表类::待答(const 组队申请& 申请) const {
  const auto 项 = 表_.find(申请.接收者连接);
  if (项 == 表_.end() || !申请者在线(申请)) return false;
  const std::int32_t 现在 = 取时间戳();
  return std::ranges::any_of(项->second, [&](const 组队申请& 旧) { return 同一申请(旧, 申请) && 有效(旧, 现在); });
}

// Does not test whether the requester is still connected; callers check that themselves.
std::optional<组队申请> 组队申请表类::查找(net::ConnectionId 接收者, std::string_view 种类,
                                          std::string_view 申请者名字) const {
  const auto 项 = 表_.find(接收者);
  if (项 == 表_.end()) return std::nullopt;
  const std::int32_t 现在 = 取时间戳();
  // The latest first: a name asked for twice means the last request.
  for (auto 申请 = 项->second.rbegin(); 申请 != 项->second.rend(); ++申请) {
    if (申请->种类 == 种类 && 申请->申请者名字 == 申请者名字 && 有效(*申请, 现在)) return *申请;
  }
  return std::nullopt;
}

void 组队申请表类::删除(const 组队申请& 申请) {
  const auto 项 = 表_.find(申请.接收者连接);
  if (项 == 表_.end()) return;
  std::erase_if(项->second, [&](const 组队申请& 旧) { return 同一申请(旧, 申请); });
  if (项->second.empty()) 表_.erase(项);
}

void 组队申请表类::清空(net::ConnectionId 接收者, std::string_view 种类) {
  const auto 项 = 表_.find(接收者);
  if (项 == 表_.end()) return;
  std::erase_if(项->second, [&](const 组队申请& 申请) { return 申请.种类 == 种类; });
  if (项->second.empty()) 表_.erase(项);
}

void 组队申请表类::清理() {
  const std::int32_t 现在 = 取时间戳();
  for (auto 项 = 表_.begin(); 项 != 表_.end();) {
    std::erase_if(项->second, [&](const 组队申请& 申请) { return !有效(申请, 现在) || !申请者在线(申请); });
    // Erasing yields the next iterator, so the loop header does not advance.
    项 = 项->second.empty() ? 表_.erase(项) : std::next(项);
  }
}
