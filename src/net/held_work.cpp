/*
 * Runs a database step on the worker pool and its reply on the logic executor, keeping the
 * connection's later packets waiting in between.
 */
#include "net/held_work.h"

#include "core/executor.h"
#include "net/network_events.h"

namespace net {

void 读库后回复(ConnectionId 连接, std::function<void()> 读库, std::function<void()> 回复) {
  // Held before posting, so no later packet can run ahead of the reply.
  if (连接 != 0) hold_session(连接);
  core::post_worker_then_logic(std::move(读库), [连接, 回复 = std::move(回复)] {
    // Resumes however the reply ends.
    struct 续行 {
      ConnectionId 连接;
      ~续行() {
        if (连接 != 0) resume_session(连接);
      }
    } 之后{连接};
    回复();
  });
}

}  // namespace net
