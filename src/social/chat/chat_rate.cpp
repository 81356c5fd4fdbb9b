#include "social/chat/chat_rate.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "core/clock.h"

namespace {

struct 配额 {
  double 余量 = k聊天突发行数;
  core::clock::time_point 时间{};
};

// Only sessions that spoke lately: an allowance that has filled up again is the same as
// none, so the sweep drops it, and a session that closed leaves nothing behind for long.
std::unordered_map<net::ConnectionId, 配额>& 配额表() {
  static std::unordered_map<net::ConnectionId, 配额> 表;
  return 表;
}

double 补满后(const 配额& 项, core::clock::time_point 现在) {
  const double 秒 = std::chrono::duration<double>(现在 - 项.时间).count();
  return std::min(k聊天突发行数, 项.余量 + std::max(0.0, 秒) * k聊天每秒行数);
}

void 清理(core::clock::time_point 现在) {
  static std::size_t 上次大小 = 64;
  auto& 表 = 配额表();
  if (表.size() < 2 * 上次大小) return;
  std::erase_if(表, [&](const auto& 项) { return 补满后(项.second, 现在) >= k聊天突发行数; });
  上次大小 = std::max<std::size_t>(64, 表.size());
}

}  // namespace

bool 聊天放行(net::ConnectionId 连接) {
  const core::clock::time_point 现在 = core::clock::now();
  清理(现在);
  auto [位置, 新] = 配额表().try_emplace(连接, 配额{k聊天突发行数, 现在});
  配额& 项 = 位置->second;
  if (!新) {
    项.余量 = 补满后(项, 现在);
    项.时间 = 现在;
  }
  if (项.余量 < 1) return false;
  项.余量 -= 1;
  return true;
}
