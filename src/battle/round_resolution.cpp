/*
 * Plays one battle round and builds a separate byte script for each side from shared and side-only
 * pieces. 组合出手动作 takes the record from the manager, lends it to a round-actions object, and hands
 * it back with both scripts. The factory choosing that object is the state kept between rounds,
 * guarded by a mutex.
 */
#include "battle/round_resolution.h"

#include <mutex>
#include <utility>

#include "battle/actions/action_class.h"
#include "battle/round_timer.h"
#include "core/trace.h"
#include "net/packet_writer.h"

namespace {

struct 动作设置 {
  std::mutex mutex;
  battle::round_actions_factory factory;
};

动作设置& 设置() {
  static 动作设置 s;
  return s;
}

std::unique_ptr<战斗动作接口> 创建战斗动作() {
  battle::round_actions_factory factory;
  {
    std::lock_guard lock(设置().mutex);
    factory = 设置().factory;
  }
  // Called on the copy after the lock is released, so a factory that itself calls
  // set_round_actions does not deadlock.
  if (factory) return factory();
  return std::make_unique<战斗动作类>();
}

void 追加(发送缓冲& 到, const 发送缓冲& 从) { 到.追加(从.取内容()); }

}  // namespace

void 开始出手(发送缓冲& 缓冲, std::int32_t 出手ID, std::int32_t 目标ID, std::int32_t 动作, std::int32_t 技能,
           std::int32_t 回合) {
  封包写入类 写入;
  写入.写十六进制("4D F7");
  写入.写短整数(回合, true);
  写入.写整数(出手ID, true);
  写入.写短整数(动作, true);
  写入.写整数(目标ID, true);
  写入.写整数(技能, true);
  写入.追加封包到(缓冲);
}

void 结束出手(发送缓冲& 缓冲, std::int32_t 出手ID) {
  封包写入类 写入;
  写入.写十六进制("1D E7");
  写入.写整数(出手ID, true);
  写入.追加封包到(缓冲);
}

void 组合出手动作(std::int32_t 索引) {
  TRACE_ROUTINE("组合出手动作");
  战斗类& 战斗 = 战斗表();
  if (索引 < 1 || 索引 > 战斗.取记录数()) return;
  删除全体计时(索引);
  发送缓冲 公共, 阵营1, 阵营2, 掠阵1, 掠阵2, 动作1, 动作2, 双方步, 阵营1步, 阵营2步;
  战斗记录 记录;
  战斗.取出战斗(索引, 记录);
  // The round is read before 回合初始 swaps the record away; 记录 stays empty until 回合结束 returns it.
  开始出手(公共, 0, 0, 0, 0, 记录.回合);
  结束出手(公共, 0);
  std::unique_ptr<战斗动作接口> 动作 = 创建战斗动作();
  if (动作) {
    动作->回合初始(记录, 公共, 阵营1, 阵营2, 掠阵1, 掠阵2);
    for (;;) {
      // The step buffers are reused, so without clearing, the second action would carry the first
      // one's bytes again.
      双方步.清空();
      阵营1步.清空();
      阵营2步.清空();
      if (!动作->正在出手(双方步, 阵营1步, 阵营2步)) break;
      追加(动作1, 双方步);
      追加(动作1, 阵营1步);
      追加(动作2, 双方步);
      追加(动作2, 阵营2步);
    }
  }
  // The second frame carries round 0, not the battle's round.
  开始出手(公共, 0, 0, 0, 0, 0);
  结束出手(公共, 0);
  if (动作) {
    // Whether a side is down is decided later, by the end check of each client's report.
    std::int32_t 结束 = 0;
    动作->回合结束(结束, 公共, 记录);
  }
  for (auto [脚本, 掠阵, 动作步] : {std::tuple{&阵营1, &掠阵1, &动作1}, std::tuple{&阵营2, &掠阵2, &动作2}}) {
    追加(*脚本, 公共);
    追加(*脚本, *掠阵);
    追加(*脚本, *动作步);
  }
  // Set before the timer is armed, so an expiry reports the playback instead of forcing another
  // round.
  战斗.置待回放(索引, true);
  加入回放计时(索引);
  战斗.放回战斗(索引, 记录, 阵营1, 阵营2);
}

namespace battle {

void set_round_actions(round_actions_factory factory) {
  std::lock_guard lock(设置().mutex);
  设置().factory = std::move(factory);
}

}  // namespace battle
