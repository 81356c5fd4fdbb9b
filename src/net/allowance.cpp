#include "net/allowance.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>

#include "core/executor.h"
#include "core/log.h"
#include "net/network_events.h"
#include "net/session_gate.h"

namespace net {
namespace {

constexpr std::uint32_t k会话位 = 0;

struct 总账 {
  std::uint32_t 下一位 = k会话位 + 1;
  std::array<std::uint32_t, 256> 组位{};
  std::uint64_t 拒绝总数 = 0;
  std::uint64_t 超额会话 = 0;
};

总账& 总() {
  static auto* 账 = new 总账;
  return *账;
}

// The request the dispatch is running, and its session's book (配额范围).
ConnectionId g当前连接 = 0;
配额账* g当前账 = nullptr;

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

std::uint32_t 新配额位() { return 总().下一位++; }

std::uint32_t 组配额位(std::uint8_t 组) {
  std::uint32_t& 位 = 总().组位[组];
  if (位 == 0) 位 = 新配额位();
  return 位;
}

配额账::余额& 配额账::补足(std::uint32_t 位, const 配额& 价, core::clock::time_point 现在) {
  余额& 项 = 余额_[位];
  if (项.余量 < 0) {
    项 = 余额{价.突发, 现在};
  } else {
    // A clock set back refills nothing; the time moves on from where it stands now.
    const double 秒 = std::chrono::duration<double>(现在 - 项.时间).count();
    项.余量 = std::min(价.突发, 项.余量 + std::max(0.0, 秒) * 价.每秒);
    项.时间 = 现在;
  }
  return 项;
}

bool 配额账::放行(ConnectionId 连接, std::uint32_t 位, std::uint32_t 命令, const 配额& 价, bool 计会话) {
  if (价.免计) return true;
  core::check_logic_state("配额放行");
  if (位 >= 余额_.size()) 余额_.resize(位 + 1);
  const core::clock::time_point 现在 = core::clock::now();
  余额& 项 = 补足(位, 价, 现在);
  余额* 会话 = 计会话 && !价.免会话 && 位 != k会话位 ? &补足(k会话位, k会话配额, 现在) : nullptr;
  if (项.余量 >= 1 && (会话 == nullptr || 会话->余量 >= 1)) {
    项.余量 -= 1;
    if (会话 != nullptr) 会话->余量 -= 1;
    return true;
  }
  ++总().拒绝总数;
  // A flooder is told to the operator once, at the moment it is plainly one, and never
  // again for that session: a line per refused request would flood the log instead.
  if (++拒绝_ == k超额记录次数) {
    ++总().超额会话;
    输出系统日志("会话超出配额:" + std::to_string(连接) + " 账号:" + session_account(连接) +
                                  " 命令:" + 命令文本(命令) + " 拒绝:" + std::to_string(拒绝_));
  }
  return false;
}

配额范围::配额范围(ConnectionId 连接, 配额账& 账) : 前连接_(g当前连接), 前账_(g当前账) {
  g当前连接 = 连接;
  g当前账 = &账;
}

配额范围::~配额范围() {
  g当前连接 = 前连接_;
  g当前账 = 前账_;
}

bool 配额放行(ConnectionId 连接, std::uint32_t 位, std::uint32_t 命令, const 配额& 价, bool 计会话) {
  配额账& 账 = g当前账 != nullptr && g当前连接 == 连接 ? *g当前账 : 会话配额账(连接);
  return 账.放行(连接, 位, 命令, 价, 计会话);
}

std::uint64_t 配额拒绝总数() { return 总().拒绝总数; }
std::uint64_t 配额超额会话数() { return 总().超额会话; }

}  // namespace net
