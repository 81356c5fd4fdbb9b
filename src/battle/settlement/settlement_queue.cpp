/*
 * Chains tasks through their 完成 callback, which starts the next one or clears 正在_.
 */
#include "battle/settlement/settlement_queue.h"

#include <utility>

void 结算队列::加入(任务函数 任务) {
  待_.push_back(std::move(任务));
  if (!正在_) 下一();
}

void 结算队列::下一() {
  if (待_.empty()) {
    正在_ = false;
    return;
  }
  任务函数 任务 = std::move(待_.front());
  待_.pop_front();
  正在_ = true;
  任务([this] { 下一(); });
}
