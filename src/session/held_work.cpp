#include "session/held_work.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <unordered_map>

#include "core/executor.h"
#include "net/network_events.h"

namespace net {
namespace {

// Steps of 读库后回复 not yet replied, per connection. A reply that starts another step
// for its connection keeps the session held until that step's reply has run too.
std::unordered_map<ConnectionId, int>& 未完步骤() {
  static auto* 表 = new std::unordered_map<ConnectionId, int>;
  return *表;
}

// Steps of 读库后回复 whose reply has not run yet, for the stop. Any thread.
std::atomic<int> g_在途步骤{0};

// Counted off however the step ends: run, or dropped unrun by a stopped executor.
struct 在途 {
  在途() { ++g_在途步骤; }
  ~在途() { --g_在途步骤; }
  在途(const 在途&) = delete;
  在途& operator=(const 在途&) = delete;
};

}  // namespace

void 保持会话(ConnectionId 连接) {
  if (连接 == 0) return;
  hold_session(连接);
  ++未完步骤()[连接];
}

void 放开会话(ConnectionId 连接) {
  if (连接 == 0) return;
  auto 项 = 未完步骤().find(连接);
  if (项 != 未完步骤().end() && --项->second > 0) return;
  if (项 != 未完步骤().end()) 未完步骤().erase(项);
  resume_session(连接);
}

void 读库后回复(ConnectionId 连接, std::function<void()> 读库, std::function<void()> 回复, core::WorkLane 车道) {
  保持会话(连接);
  core::post_worker_then_logic(
      std::move(读库),
      [连接, 回复 = std::move(回复), 计 = std::make_shared<在途>()] {
        // Resumes however the reply ends, once no step started from it is still out.
        struct 续行 {
          ConnectionId 连接;
          ~续行() { 放开会话(连接); }
        } 之后{连接};
        回复();
      },
      车道);
}

void 稍后读库后回复(ConnectionId 连接, std::chrono::milliseconds 延迟, std::function<void()> 读库,
                    std::function<void()> 回复, core::WorkLane 车道) {
  保持会话(连接);
  // The wait is a timer, not a worker asleep; it counts as the step's for the stop.
  const bool 已排 = core::post_logic_after(
      延迟, [连接, 读库 = std::move(读库), 回复 = std::move(回复), 车道, 计 = std::make_shared<在途>()]() mutable {
        读库后回复(连接, std::move(读库), std::move(回复), 车道);
        放开会话(连接);
      });
  if (!已排) 放开会话(连接);
}

bool 等待会话步骤(std::chrono::milliseconds 限时) {
  const auto 截止 = std::chrono::steady_clock::now() + 限时;
  while (g_在途步骤.load() > 0) {
    if (std::chrono::steady_clock::now() >= 截止) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace net
