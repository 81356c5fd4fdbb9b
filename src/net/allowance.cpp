#include "net/allowance.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "core/clock.h"
#include "core/executor.h"
#include "core/log.h"
#include "net/session_gate.h"

namespace net {
namespace {

struct 余额 {
  double 余量 = 0;
  core::clock::time_point 时间{};
};

struct 会话账 {
  // By the command table's key: at most one a registered command, so a session's book
  // never outgrows the tables.
  std::unordered_map<std::uint32_t, 余额> 余额表;
  std::uint64_t 拒绝 = 0;
};

struct 账本 {
  std::unordered_map<ConnectionId, 会话账> 会话;
  std::uint64_t 拒绝总数 = 0;
  std::uint64_t 超额会话 = 0;
};

账本& 本() {
  static auto* 表 = new 账本;
  return *表;
}

// "103C" for a command, "F908 20012" for a sub-command.
std::string 命令文本(std::uint32_t 命令) {
  char 文本[24];
  if (命令 < 0x10000) {
    std::snprintf(文本, sizeof 文本, "%04X", 命令);
  } else {
    std::snprintf(文本, sizeof 文本, "F908 %u", 命令 & 0xFFFF);
  }
  return 文本;
}

}  // namespace

bool 配额放行(ConnectionId 连接, std::uint32_t 键, std::uint32_t 命令, const 配额& 价) {
  if (价.免计) return true;
  core::check_logic_state("配额放行");
  const core::clock::time_point 现在 = core::clock::now();
  会话账& 账 = 本().会话[连接];
  auto [位置, 新] = 账.余额表.try_emplace(键, 余额{价.突发, 现在});
  余额& 项 = 位置->second;
  if (!新) {
    // A clock set back refills nothing; the time moves on from where it stands now.
    const double 秒 = std::chrono::duration<double>(现在 - 项.时间).count();
    项.余量 = std::min(价.突发, 项.余量 + std::max(0.0, 秒) * 价.每秒);
    项.时间 = 现在;
  }
  if (项.余量 >= 1) {
    项.余量 -= 1;
    return true;
  }
  ++本().拒绝总数;
  // A flooder is told to the operator once, at the moment it is plainly one, and never
  // again for that session: a line per refused request would flood the log instead.
  if (++账.拒绝 == k超额记录次数) {
    ++本().超额会话;
    输出系统日志("会话超出配额:" + std::to_string(连接) + " 账号:" + session_account(连接) +
                                  " 命令:" + 命令文本(命令) + " 拒绝:" + std::to_string(账.拒绝));
  }
  return false;
}

void 配额_断开(ConnectionId 连接) { 本().会话.erase(连接); }

std::uint64_t 配额拒绝总数() { return 本().拒绝总数; }
std::uint64_t 配额超额会话数() { return 本().超额会话; }
std::size_t 配额会话数() { return 本().会话.size(); }

void 清空配额() { 本().会话.clear(); }

}  // namespace net
