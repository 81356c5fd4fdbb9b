// Database work for a request, with the requester's session held: the work runs on the
// worker pool, the reply on the logic executor, and the session's later packets (and its
// close) wait until the reply has run, so a client gets its replies in the order of its
// requests and a reply never meets a session that moved on.
#pragma once

#include <chrono>
#include <functional>

#include "core/executor.h"
#include "net/connection_id.h"

namespace net {

// 读库 runs on a worker (database only: no game state), then 回复 on the logic executor,
// then the session resumes. A 回复 may start the request's next step with another call for
// the same connection: the session then resumes after that step's reply. Connection 0
// holds nothing; the two steps still run. 车道 says what kind of work 读库 is, and the row
// it changes that others change too (core::post_worker_then_logic). Logic executor only.
void 读库后回复(ConnectionId 连接, std::function<void()> 读库, std::function<void()> 回复,
              core::WorkLane 车道 = {});

// 读库后回复 once the delay has passed, the session held meanwhile: a request that asks the
// database again a while later (an answer lost on the way) without a worker asleep for it.
// Logic executor only.
void 稍后读库后回复(ConnectionId 连接, std::chrono::milliseconds 延迟, std::function<void()> 读库,
                    std::function<void()> 回复, core::WorkLane 车道 = {});

// Holds the session as a step of 读库后回复 does, for a request that waits on something
// other than one worker step (a trade waiting for a save); 放开会话 ends the hold. Steps
// started meanwhile count with it: the session resumes once all are over. Connection 0
// holds nothing. Logic executor only.
void 保持会话(ConnectionId 连接);
void 放开会话(ConnectionId 连接);

// Waits until no step of 读库后回复 is out (its reply run, and any step that reply
// started). For the stop, once no packet comes any more: a request's database work ends
// with its reply (a rename's card taken for the name it stored) before the players are
// saved and logged out. False when the time ran out. Not on the logic executor.
bool 等待会话步骤(std::chrono::milliseconds 限时);

}  // namespace net
