#include "net/session_gate.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "core/log.h"

namespace net {
namespace {

struct Provider {
  std::function<会话阶段(ConnectionId)> stage;
  std::function<bool(ConnectionId)> is_gm;
  std::function<std::string(ConnectionId)> account;
};

Provider& provider() {
  static Provider p;
  return p;
}

// Login (3002), the line packet (00DE), the heartbeat (10B2) and the start time (A030):
// a client sends them before it has a session.
constexpr std::array<std::uint16_t, 4> kBeforeLogin{0x3002, 0x00DE, 0x10B2, 0xA030};
// Role creation (205C) and a random name (B011).
constexpr std::array<std::uint16_t, 2> kAfterLogin{0x205C, 0xB011};
// Entering the game, only before a character plays: sent again in the game it would run
// the whole entry once more (position, offline reward, online time, welcome). The sex
// change re-enters by calling the handler itself, not through here.
constexpr std::uint16_t kEnterGame = 0x1060;
constexpr std::array<std::uint16_t, 13> kGmCommands{0xD074, 0x1AEC, 0xD03C, 0xD0BC, 0xD0C4, 0x4AF4, 0xD03A,
                                                    0x3AE4, 0xD0C2, 0xD07A, 0x1A06, 0xD07C, 0xD036};

template <std::size_t N>
bool among(const std::array<std::uint16_t, N>& list, std::uint16_t command) {
  return std::find(list.begin(), list.end(), command) != list.end();
}

}  // namespace

void set_session_provider(std::function<会话阶段(ConnectionId)> stage, std::function<bool(ConnectionId)> is_gm,
                          std::function<std::string(ConnectionId)> account) {
  provider() = Provider{std::move(stage), std::move(is_gm), std::move(account)};
}

bool is_gm_command(std::uint16_t command) { return among(kGmCommands, command); }

std::string session_account(ConnectionId connection) {
  const Provider& p = provider();
  return p.account ? p.account(connection) : std::string();
}

bool session_allows(ConnectionId connection, std::uint16_t command) {
  if (among(kBeforeLogin, command)) return true;
  const Provider& p = provider();
  会话阶段 stage = p.stage ? p.stage(connection) : 会话阶段::未登录;
  if (command == kEnterGame) return stage == 会话阶段::已登录;
  if (among(kAfterLogin, command)) return stage != 会话阶段::未登录;
  if (stage != 会话阶段::游戏中) return false;
  if (!is_gm_command(command)) return true;
  return p.is_gm && p.is_gm(connection);
}

void log_gm_use(ConnectionId connection, std::uint16_t command) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", command);
  输出系统日志(std::string("GM命令 ") + hex + " 账号:" + session_account(connection));
}

}  // namespace net
