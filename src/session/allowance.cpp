/*
 * Keeps a token bucket per connection, refilled lazily: elapsed time is turned into allowance only
 * when the next request arrives, after the sweep has run.
 */
#include "session/allowance.h"

#include <algorithm>
#include <chrono>

double 会话配额表::补满后(const 配额& 项, core::clock::time_point 现在) const {
  const double 秒 = std::chrono::duration<double>(现在 - 项.时间).count();
  return std::min(突发_, 项.余量 + std::max(0.0, 秒) * 每秒_);
}

void 会话配额表::清理(core::clock::time_point 现在) {
  // Waiting for double the last size spreads the sweep's cost; the first runs at 128 entries.
  if (表_.size() < 2 * 上次大小_) return;
  std::erase_if(表_, [&](const auto& 项) { return 补满后(项.second, 现在) >= 突发_; });
  上次大小_ = std::max<std::size_t>(64, 表_.size());
}

bool 会话配额表::放行(net::ConnectionId 连接) {
  const core::clock::time_point 现在 = core::clock::now();
  清理(现在);
  auto [位置, 新] = 表_.try_emplace(连接, 配额{突发_, 现在});
  配额& 项 = 位置->second;
  if (!新) {
    项.余量 = 补满后(项, 现在);
    项.时间 = 现在;
  }
  if (项.余量 < 1) return false;
  项.余量 -= 1;
  return true;
}
