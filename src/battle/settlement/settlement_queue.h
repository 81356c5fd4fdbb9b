// Settlements that hand statue rows from one player to the next read the rows on the
// worker pool, settle on the logic executor and write the rows back on the pool. Two of
// them over the same rows must not interleave, or the later one would take a title from
// a holder the earlier one has already replaced; a queue runs them one after the other.
#pragma once

#include <deque>
#include <functional>

class 结算队列 {
 public:
  using 完成函数 = std::function<void()>;
  using 任务函数 = std::function<void(完成函数 完成)>;

  // Runs 任务 now when no settlement of the queue is under way, else after those queued
  // before it. The task calls 完成 on the logic executor once its last step is done; the
  // next one starts then. Logic executor only.
  void 加入(任务函数 任务);

 private:
  void 下一();

  std::deque<任务函数> 待_;
  bool 正在_ = false;
};
