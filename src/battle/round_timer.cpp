#include "battle/round_timer.h"

#include <mutex>
#include <utility>

#include "battle/battle_manager.h"
#include "battle/round_resolution.h"
#include "battle/settlement/battle_return.h"
#include "core/thread_pool.h"
#include "core/trace.h"

namespace {

struct 计时设置 {
  std::mutex mutex;
  core::线程池类* pool = nullptr;
  std::function<void(std::int32_t)> expiry;
};

计时设置& 设置() {
  static 计时设置 s;
  return s;
}

core::线程池类& 计时池() {
  std::lock_guard lock(设置().mutex);
  return 设置().pool != nullptr ? *设置().pool : core::线程池();
}

// The callback given to the pool. An armed timer keeps the callback of its first arming,
// so the choice of what runs is made here, at each expiry.
void 回合计时入口(std::int32_t 索引) {
  std::function<void(std::int32_t)> expiry;
  {
    std::lock_guard lock(设置().mutex);
    expiry = 设置().expiry;
  }
  if (expiry) {
    expiry(索引);
  } else {
    全体自动出手(索引);
  }
}

core::计时键 回合计时键(std::int32_t 索引) { return {core::计时类别::战斗回合, 索引}; }

}  // namespace

void 加入全体计时(std::int32_t 索引) {
  if (索引 < 1 || 索引 > 战斗类::k记录数) return;
  // A new round is open: the next completion resolves it.
  战斗表().置待回放(索引, false);
  // A fresh timer, not the playback's restarted: an expiry of the playback already on its
  // way would otherwise run in the round just opened and force it at once.
  删除全体计时(索引);
  计时池().加入计时(k回合时限毫秒, 回合计时键(索引), 回合计时入口, 索引, core::执行处::逻辑执行器);
}

void 加入回放计时(std::int32_t 索引) {
  if (索引 < 1 || 索引 > 战斗类::k记录数) return;
  计时池().加入计时(k回合时限毫秒, 回合计时键(索引), 回合计时入口, 索引, core::执行处::逻辑执行器);
}

void 回合回放完毕(std::int32_t 索引) {
  if (索引 < 1 || 索引 > 战斗类::k记录数) return;
  if (!战斗表().待回放(索引) && 有战斗计时(回合计时键(索引))) return;
  加入全体计时(索引);
}

void 删除全体计时(std::int32_t 索引) { 删除计时(回合计时键(索引)); }

bool 加入战斗计时(std::int32_t 间隔毫秒, core::计时键 键, core::计时回调 回调, std::int32_t 参数) {
  if (键.编号 < 1) return false;
  return 计时池().加入计时(间隔毫秒, 键, std::move(回调), 参数, core::执行处::逻辑执行器);
}

bool 有战斗计时(core::计时键 键) { return 计时池().有计时(键); }

void 删除计时(core::计时键 键) {
  if (键.编号 < 1) return;
  计时池().移除计时(键);
}

void 全体自动出手(std::int32_t 索引) {
  TRACE_ROUTINE("全体自动出手");
  // A round already resolved waits for its playback, and nobody has reported it for a
  // round's time: the players report it now, so the next round opens (the silent acting
  // automatically at its end) or the decided battle ends and lets its monster go. The
  // resolution armed the timer afresh, so an expiry that came with the last action never
  // gets here.
  if (战斗表().待回放(索引)) {
    回放超时(索引);
    return;
  }
  if (战斗表().强制出手(索引)) 组合出手动作(索引);
}

namespace battle {

void use_timer_pool(core::线程池类* pool) {
  std::lock_guard lock(设置().mutex);
  设置().pool = pool;
}

void set_round_expiry(std::function<void(std::int32_t)> expiry) {
  std::lock_guard lock(设置().mutex);
  设置().expiry = std::move(expiry);
}

}  // namespace battle
