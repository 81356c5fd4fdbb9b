/*
 * Reads the statue and guardian rows from the game database into a new snapshot grouped by map,
 * and answers lookups from whichever snapshot is current. A refresh fills its snapshot privately
 * and publishes it only after both reads succeed. Readers take a shared pointer, so the rows they
 * look at stay alive and unchanged while a later refresh replaces them.
 */
#include "world/figure_table.h"

#include <utility>

#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "core/thread_pool.h"
#include "core/trace.h"

namespace {

constexpr std::int32_t k人物表刷新计时ID = 10000008;
constexpr std::int32_t k人物表刷新间隔毫秒 = 60000;

// The order is the slot order of 五行: 读表 fills slot j from column j and 列 searches the same way, so
// "水" is slot 2 in both.
constexpr std::array<std::string_view, 5> k五行列{"金", "木", "水", "火", "土"};

const std::vector<人物行>& 地图行(const std::map<std::int32_t, std::vector<人物行>>& 表, std::int32_t 地图) {
  // Static because a miss returns it by reference.
  static const std::vector<人物行> 无;
  const auto 找 = 表.find(地图);
  return 找 == 表.end() ? 无 : 找->second;
}

// The result points into the table, so it is valid only while the caller holds the snapshot.
const 人物行* 找行(const std::map<std::int32_t, std::vector<人物行>>& 表, std::int32_t 地图, std::int32_t id) {
  for (const 人物行& 行 : 地图行(表, 地图)) {
    if (行.id == id) return &行;
  }
  return nullptr;
}

bool 读表(core::GameSql 语句, bool 有五行, std::map<std::int32_t, std::vector<人物行>>& 表) {
  const core::DbResult 结果 = 游戏库连接池().run(语句, {});
  if (!结果.ok) {
    输出系统日志("人物表读取失败:" + 结果.error);
    return false;
  }
  for (std::size_t i = 0; i < 结果.rows.size(); ++i) {
    人物行 行;
    行.id = core::text_to_int32(结果.text(i, "id"));
    行.地图 = core::text_to_int32(结果.text(i, "地图"));
    行.坐标 = 结果.text(i, "坐标");
    行.称谓 = 结果.text(i, "称谓");
    行.对话 = 结果.text(i, "对话");
    行.角色 = 结果.text(i, "角色");
    if (有五行) {
      for (std::size_t j = 0; j < k五行列.size(); ++j) 行.五行[j] = 结果.text(i, k五行列[j]);
      行.宠物 = 结果.text(i, "宠物");
    }
    表[行.地图].push_back(std::move(行));
  }
  return true;
}

}  // namespace

const std::string& 人物行::列(std::string_view 名) const {
  static const std::string 空;
  if (名 == "角色") return 角色;
  for (std::size_t j = 0; j < k五行列.size(); ++j) {
    if (k五行列[j] == 名) return 五行[j];
  }
  return 空;
}

const std::vector<人物行>& 人物快照::地图雕像(std::int32_t 地图) const { return 地图行(雕像, 地图); }
const std::vector<人物行>& 人物快照::地图守护神(std::int32_t 地图) const { return 地图行(守护神, 地图); }
const 人物行* 人物快照::找雕像(std::int32_t 地图, std::int32_t id) const { return 找行(雕像, 地图, id); }
const 人物行* 人物快照::找守护神(std::int32_t 地图, std::int32_t id) const { return 找行(守护神, 地图, id); }
// Maps are walked in ascending id; were an id on two maps, the lower map's row would win.
const 人物行* 人物快照::找雕像(std::int32_t id) const {
  for (const auto& [地图, 行表] : 雕像) {
    for (const 人物行& 行 : 行表) {
      if (行.id == id) return &行;
    }
  }
  return nullptr;
}

人物表类::人物表类() : 快照_(std::make_shared<const 人物快照>()) {}

bool 人物表类::刷新() {
  TRACE_ROUTINE("人物表刷新");
  // Held through both database reads, but separate from 锁_, so 取 need not wait for them.
  std::lock_guard 刷新中(刷新锁_);
  auto 新 = std::make_shared<人物快照>();
  if (!读表(core::GameSql::select_statues, true, 新->雕像)) return false;
  if (!读表(core::GameSql::select_guardian_gods, false, 新->守护神)) return false;
  置(std::move(新));
  return true;
}

void 人物表类::请求刷新() {
  core::post_worker_or_run([this] { 刷新(); });
}

std::shared_ptr<const 人物快照> 人物表类::取() const {
  // Copying the pointer while 置 assigns it would be a data race.
  std::lock_guard 锁(锁_);
  return 快照_;
}

void 人物表类::置(std::shared_ptr<const 人物快照> 快照) {
  std::lock_guard 锁(锁_);
  快照_ = std::move(快照);
}

人物表类& 人物表() {
  static 人物表类 表;
  return 表;
}

bool 注册人物表刷新(core::线程池类& 线程池) {
  return 线程池.加入计时(
      k人物表刷新间隔毫秒, core::计时键{core::计时类别::定时任务, k人物表刷新计时ID},
      [](std::int32_t) { 人物表().刷新(); }, 0, core::执行处::工作线程);
}
