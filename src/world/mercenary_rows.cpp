/*
 * Keeps the mercenary rows in a map guarded by one lock, which the refresh leaves free while it
 * queries the database. Each change by the game is stamped from a rising counter, so a refresh can
 * tell rows changed during its read from those it may replace.
 */
#include "world/mercenary_rows.h"

#include <utility>

#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "core/thread_pool.h"
#include "core/trace.h"

namespace {

constexpr std::int32_t k假人表刷新计时ID = 10000009;
constexpr std::int32_t k假人表刷新间隔毫秒 = 60000;

}  // namespace

bool 假人表类::刷新() {
  TRACE_ROUTINE("假人表刷新");
  // Held throughout, so that two refreshes never overlap and an older read cannot replace a newer
  // one.
  std::lock_guard 刷新中(刷新锁_);
  std::uint64_t 开始时 = 0;
  {
    std::lock_guard 锁(锁_);
    开始时 = 改动数_;
  }
  const core::DbResult 结果 = 游戏库连接池().run(core::GameSql::select_mercenaries, {});
  if (!结果.ok) {
    输出系统日志("假人表读取失败:" + 结果.error);
    return false;
  }
  std::map<std::int32_t, 假人行> 新;
  for (std::size_t i = 0; i < 结果.rows.size(); ++i) {
    假人行 行{core::text_to_int32(结果.text(i, "id")), 结果.text(i, "account"), 结果.text(i, "角色"),
             结果.text(i, "宠物")};
    新.insert_or_assign(行.id, std::move(行));
  }
  std::lock_guard 锁(锁_);
  // A row the game changed since the read began may have been read before its write.
  for (const auto& [id, 次] : 改动_) {
    // With 开始时 at 7, a row stamped 8 keeps its text in memory; one stamped 7 takes what was read.
    if (次 <= 开始时) continue;
    if (const auto 旧 = 行_.find(id); 旧 != 行_.end()) 新.insert_or_assign(id, 旧->second);
  }
  行_ = std::move(新);
  std::erase_if(改动_, [&](const auto& 项) { return 项.second <= 开始时; });
  return true;
}

std::optional<假人行> 假人表类::取(std::int32_t id) const {
  std::lock_guard 锁(锁_);
  const auto 找 = 行_.find(id);
  if (找 == 行_.end()) return std::nullopt;
  return 找->second;
}

std::vector<假人行> 假人表类::取范围(std::int32_t 首, std::int32_t 末) const {
  std::vector<假人行> 行表;
  std::lock_guard 锁(锁_);
  // Ids without a row are skipped, so the result can be shorter than the range.
  for (auto 位置 = 行_.lower_bound(首); 位置 != 行_.end() && 位置->first <= 末; ++位置) 行表.push_back(位置->second);
  return 行表;
}

// The caller holds 锁_. Counting up first makes the first stamp 1, above a start count of 0.
void 假人表类::记改动(std::int32_t id) { 改动_[id] = ++改动数_; }

void 假人表类::改角色(std::int32_t id, std::string 角色) {
  std::lock_guard 锁(锁_);
  const auto 找 = 行_.find(id);
  if (找 == 行_.end()) return;
  找->second.角色 = std::move(角色);
  记改动(id);
}

void 假人表类::改宠物(std::int32_t id, std::string 宠物) {
  std::lock_guard 锁(锁_);
  const auto 找 = 行_.find(id);
  if (找 == 行_.end()) return;
  找->second.宠物 = std::move(宠物);
  记改动(id);
}

void 假人表类::置(std::vector<假人行> 行表) {
  std::lock_guard 锁(锁_);
  行_.clear();
  // Of rows sharing an id, the last one stays.
  for (假人行& 行 : 行表) 行_.insert_or_assign(行.id, std::move(行));
}

假人表类& 假人表() {
  static 假人表类 表;
  return 表;
}

bool 注册假人表刷新(core::线程池类& 线程池) {
  return 线程池.加入计时(
      k假人表刷新间隔毫秒, core::计时键{core::计时类别::定时任务, k假人表刷新计时ID},
      [](std::int32_t) { 假人表().刷新(); }, 0, core::执行处::工作线程);
}
