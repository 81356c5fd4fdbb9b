#include "session/login_guard.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <unordered_map>

#include "core/clock.h"
#include "core/config.h"
#include "core/log.h"
#include "core/periodic_thread.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tcp_server.h"

namespace net {
namespace {

using namespace std::chrono_literals;
using core::clock::time_point;

// Refusals count for a minute; an address past the limit is shut out for a minute.
constexpr auto kFailureWindow = 60s;
constexpr auto kBlockTime = 60s;
constexpr std::int32_t kDefaultFailureLimit = 20;
constexpr std::int32_t kDefaultLoginSeconds = 30;
constexpr std::int32_t kDefaultEntrySeconds = 120;
constexpr std::int32_t kSweepMilliseconds = 1000;
// A blocked address still gets one attempt through this often.
constexpr auto kBlockedPassInterval = 3s;

struct AddressRecord {
  std::deque<time_point> refusals;  // within the window, oldest first
  std::optional<time_point> blocked_until;
  time_point last_pass{};  // of an attempt let through the block
};

struct GuardState {
  std::map<std::string, AddressRecord, std::less<>> addresses;
  std::unordered_map<ConnectionId, time_point> waiting;  // accepted, not yet logged in
};

GuardState& state() {
  static GuardState s;
  return s;
}

// A setting in whole units; a missing, zero or negative one means the default.
std::int32_t setting(std::string_view path, std::int32_t fallback) {
  const std::int32_t value = core::主配置()->integer(path);
  return value > 0 ? value : fallback;
}

core::周期线程类& sweeper() {
  // Never destroyed: the stop ends the thread, not the process's exit.
  static auto* thread = new core::周期线程类;
  return *thread;
}

void drop_old_refusals(AddressRecord& record, time_point now) {
  while (!record.refusals.empty() && now - record.refusals.front() >= kFailureWindow) record.refusals.pop_front();
}

}  // namespace

std::string source_address(ConnectionId connection) {
  std::optional<RemoteAddress> remote = tcp_server().remote_address(connection);
  return remote ? remote->address : std::string();
}

bool login_held_back(std::string_view address, const 配置表& entry) {
  if (!login_blocked(address)) return false;
  // The front end bound this entry to the address: whoever presents it is its owner's
  // neighbour at worst, and cannot use it elsewhere anyway.
  if (entry.text("ip") == address) return false;
  AddressRecord& record = state().addresses.find(address)->second;
  const time_point now = core::clock::now();
  if (now - record.last_pass < kBlockedPassInterval) return true;
  record.last_pass = now;
  return false;
}

bool entry_allows_address(const 配置表& entry, std::string_view address) {
  const std::string allowed = entry.text("ip");
  return allowed.empty() || allowed == address;
}

bool entry_expired(const 配置表& entry) {
  if (!entry.has("time")) return false;
  const std::int64_t written = entry.integer64("time");
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(core::clock::now().time_since_epoch()).count();
  // An entry from the future would never age; one written that far ahead is as suspect as
  // one that old.
  const std::int64_t age = now - written;
  const std::int64_t limit = setting("//gs.令牌有效期", kDefaultEntrySeconds);
  return age > limit || age < -limit;
}

bool login_blocked(std::string_view address) {
  auto it = state().addresses.find(address);
  if (it == state().addresses.end() || !it->second.blocked_until) return false;
  if (core::clock::now() < *it->second.blocked_until) return true;
  it->second.blocked_until.reset();
  return false;
}

void count_refused_login(std::string_view address) {
  if (address.empty()) return;
  const time_point now = core::clock::now();
  auto it = state().addresses.find(address);
  if (it == state().addresses.end()) it = state().addresses.emplace(std::string(address), AddressRecord{}).first;
  AddressRecord& record = it->second;
  drop_old_refusals(record, now);
  record.refusals.push_back(now);
  const auto limit = static_cast<std::size_t>(setting("//gs.登录失败上限", kDefaultFailureLimit));
  if (record.refusals.size() < limit || record.blocked_until) return;
  record.blocked_until = now + kBlockTime;
  record.last_pass = now;
  record.refusals.clear();
  输出系统日志("登录失败过多,封锁地址 " + it->first + " " +
               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kBlockTime).count()) + "秒");
}

void note_accepted(ConnectionId connection) { state().waiting[connection] = core::clock::now(); }

void forget_connection(ConnectionId connection) { state().waiting.erase(connection); }

void close_idle_logins() {
  TRACE_ROUTINE("close_idle_logins");
  const time_point now = core::clock::now();
  const std::chrono::seconds limit{setting("//gs.登录超时", kDefaultLoginSeconds)};
  auto& waiting = state().waiting;
  for (auto it = waiting.begin(); it != waiting.end();) {
    if (已登录(it->first)) {
      it = waiting.erase(it);
    } else if (now - it->second >= limit) {
      // A connection left silent is as much a failed login as a wrong entry: an address
      // that keeps its sockets waiting ends up blocked like one that guesses.
      count_refused_login(source_address(it->first));
      服务_断开(it->first);
      it = waiting.erase(it);
    } else {
      ++it;
    }
  }

  auto& addresses = state().addresses;
  for (auto it = addresses.begin(); it != addresses.end();) {
    drop_old_refusals(it->second, now);
    if (it->second.blocked_until && now >= *it->second.blocked_until) it->second.blocked_until.reset();
    if (it->second.refusals.empty() && !it->second.blocked_until) {
      it = addresses.erase(it);
    } else {
      ++it;
    }
  }
}

void start_idle_login_sweep() {
  sweeper().启动([](std::int32_t) { close_idle_logins(); }, kSweepMilliseconds, kSweepMilliseconds);
}

void stop_idle_login_sweep() { sweeper().停止(); }

void reset_login_guard() { state() = GuardState{}; }

}  // namespace net

