#include "character/save_cycle.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "character/appearance.h"
#include "character/document.h"
#include "character/save_order.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "life/login.h"
#include "net/send.h"
#include "social/friends/friend_list.h"

namespace {

// The eight documents of a character, in the order a save writes them.
struct 文档种类 {
  std::string_view 后缀;
  core::GameSql 更新;
};
constexpr 文档种类 k文档[] = {
    {"角色", core::GameSql::update_character_document}, {"宠物", core::GameSql::update_pet_store},
    {"背包", core::GameSql::update_bag_store},          {"守护", core::GameSql::update_guardian_store},
    {"任务", core::GameSql::update_task_store},         {"技能", core::GameSql::update_skill_store},
    {"邮件", core::GameSql::update_mail_store},         {"hy", core::GameSql::update_friend_store},
};
constexpr std::size_t k角色 = 0;

// The columns of select_store_row, by the cache suffix of their store.
constexpr std::string_view k仓库列[] = {"宠物", "背包", "技能", "守护", "任务", "邮件", "hy"};

// Writers at most at once: a save of every character must not take every connection of
// the pool, nor start a thread per character.
constexpr int k最多写入数 = 4;
// Characters copied per logic task in the periodic walk; packets queued meanwhile run
// between two such tasks. Copying a character with a full bag takes most of a
// millisecond, so each one is a task of its own.
constexpr std::size_t k每段人数 = 1;

// How often the stop tries the writes that failed again.
constexpr std::chrono::milliseconds k停止重试间隔{1000};
// How long the stop waits for Memcached to take the changes before the saves begin.
constexpr std::chrono::milliseconds k停止先写限时{5000};

constexpr std::int32_t k存档计时ID = 10000003;
constexpr std::int32_t k存档间隔毫秒 = 60000;

std::string 键(std::int32_t 角色ID, std::string_view 后缀) {
  std::string 结果 = std::to_string(角色ID);
  结果 += 后缀;
  return 结果;
}

std::optional<std::int32_t> 解析ID(std::string_view 文本) {
  std::int32_t 值 = 0;
  auto [尾, 错误] = std::from_chars(文本.data(), 文本.data() + 文本.size(), 值);
  if (错误 != std::errc() || 尾 != 文本.data() + 文本.size()) return std::nullopt;
  return 值;
}

// ---- loading

static_assert(std::size(k文档) == character::kDocumentSuffixes.size());

// One load of a character's documents: what the cache gave, what the load must fill,
// and the texts it fills them with.
struct 载入 {
  std::int32_t 角色ID = 0;
  bool 常驻 = false;    // the documents are held in memory once loaded
  bool 读缓存 = true;   // the cache is to be read (a held character's memory is the cache)
  std::array<character::LoadedDocument, std::size(k文档)> 文档{};
  std::array<bool, std::size(k文档)> 要读{};  // absent: a kept write or the row fills it
  std::array<bool, std::size(k文档)> 已有{};  // filled from a write that waits: newer than the row
  bool 读到 = false;
};

std::optional<std::string> 待写文本_(std::int32_t 角色ID, std::size_t 种类);

// What the load starts from, on the logic executor: a held character's absent documents.
载入 准备载入(std::int32_t 角色ID) {
  载入 状态;
  状态.角色ID = 角色ID;
  状态.常驻 = 文档缓存().holding();
  if (状态.常驻 && 文档缓存().held(角色ID)) {
    状态.读缓存 = false;
    for (std::size_t 种类 = 0; 种类 < std::size(k文档); ++种类) {
      状态.要读[种类] = 文档缓存().read_document(键(角色ID, k文档[种类].后缀), false).absent();
    }
  }
  return 状态;
}

// The cache half of a load: the keys it holds (one request) and the absent ones, each
// with the text a failed write keeps for it, if any. False when a key could not be read:
// the cache may hold it, newer than the row.
bool 读缓存载入(载入& 状态) {
  if (状态.读缓存) {
    std::vector<std::string> 键们;
    for (const 文档种类& 种类 : k文档) 键们.push_back(键(状态.角色ID, 种类.后缀));
    std::vector<character::DocumentRead> 读 = 文档缓存().read_documents(键们);
    for (std::size_t 种类 = 0; 种类 < 读.size(); ++种类) {
      if (读[种类].failed()) return false;
      状态.要读[种类] = !读[种类].found();
      if (读[种类].found()) 状态.文档[种类] = {读[种类].utf8(), true};
    }
  }
  for (std::size_t 种类 = 0; 种类 < std::size(k文档); ++种类) {
    if (!状态.要读[种类]) continue;
    if (std::optional<std::string> 待写 = 待写文本_(状态.角色ID, 种类)) {
      状态.文档[种类] = {std::move(*待写), false};
      状态.已有[种类] = true;
    }
  }
  return true;
}

// The database half of a load: fills the text of each absent key. False when a read
// fails, the 角色 row is missing, or the 数据 row can be neither read nor created, or a
// column holds text that is no JSON object. A store read that failed must never pass for
// an empty store: the next save would write that over the stored one.
bool 读库载入(core::DbLease& 连接, 载入& 状态) {
  const std::int32_t 角色ID = 状态.角色ID;
  bool 要仓库 = false;
  for (std::size_t 种类 = 0; 种类 < std::size(k文档); ++种类) {
    if (!状态.要读[种类] || 状态.已有[种类]) continue;
    if (种类 != k角色) {
      要仓库 = true;
      continue;
    }
    core::DbResult 行 = 连接.run(core::GameSql::select_character_document, {角色ID});
    if (!行.ok) 输出系统日志("角色读取失败:" + std::to_string(角色ID) + " " + 行.error);
    if (!行.has_row()) return false;
    角色文档 文档;
    if (!文档.parse(行.text(0, std::size_t{0}))) {
      输出系统日志("角色读取失败:" + std::to_string(角色ID) + " 角色不是JSON对象");
      return false;
    }
    文档.set_int("ID", 角色ID);
    状态.文档[种类] = {文档.dump(), false};
  }
  if (!要仓库) return true;

  core::DbResult 行 = 连接.run(core::GameSql::select_store_row, {角色ID});
  if (行.ok && !行.has_row()) {
    core::DbResult 新行 = 连接.run(core::GameSql::insert_store_row, {角色ID});
    if (!新行.ok) {
      输出系统日志("数据创建失败:" + std::to_string(角色ID) + " " + 新行.error);
      return false;
    }
    行 = 连接.run(core::GameSql::select_store_row, {角色ID});
  }
  if (!行.ok) 输出系统日志("数据读取失败:" + std::to_string(角色ID) + " " + 行.error);
  if (!行.has_row()) return false;
  for (std::size_t 种类 = 0; 种类 < std::size(k文档); ++种类) {
    if (!状态.要读[种类] || 状态.已有[种类]) continue;
    auto 列 = std::find(std::begin(k仓库列), std::end(k仓库列), k文档[种类].后缀);
    if (列 == std::end(k仓库列)) continue;
    // An empty column (a new row) is the empty store. Text that does not parse (cut, or
    // misread) is no empty store: loading it as one would write "{}" over the column at
    // the next save.
    const std::string 文本 = 行.text(0, static_cast<std::size_t>(列 - std::begin(k仓库列)));
    配置表 文档;
    if (!文档.parse(文本) && !文本.empty()) {
      输出系统日志("数据读取失败:" + std::to_string(角色ID) + " " + std::string(k文档[种类].后缀) + "不是JSON对象");
      return false;
    }
    状态.文档[种类] = {文档.dump(), false};
  }
  return true;
}

bool 要读库(const 载入& 状态) {
  for (std::size_t 种类 = 0; 种类 < std::size(k文档); ++种类) {
    if (状态.要读[种类] && !状态.已有[种类]) return true;
  }
  return false;
}

// The characters whose rows a worker is reading for the cache, with the number of such
// loads: a row written meanwhile would be covered by the older copy the load stores.
// Logic executor only.
std::map<std::int32_t, int>& 载入中表() {
  core::check_logic_state("载入中表");
  static std::map<std::int32_t, int> 表;
  return 表;
}

// What waits for the loads of a character under way to end. Logic executor only.
std::map<std::int32_t, std::vector<std::function<void()>>>& 载入后表() {
  static std::map<std::int32_t, std::vector<std::function<void()>>> 表;
  return 表;
}

// The characters whose rows a feature is writing directly: the write under way, the
// writes that wait for their turn, and the loads that wait for all of them. Logic
// executor only.
struct 直写记录 {
  int 数 = 0;
  std::deque<std::function<void()>> 待写;
  std::vector<std::function<void()>> 待载入;
};
std::map<std::int32_t, 直写记录>& 直写表() {
  core::check_logic_state("直写表");
  static std::map<std::int32_t, 直写记录> 表;
  return 表;
}

// Without holding: the absent keys are stored in the cache, only where they are still
// absent (a key that appeared since it was found absent is newer than the row). Any
// thread.
bool 存入缓存(const 载入& 状态) {
  bool 全部在 = true;
  for (std::size_t 种类 = 0; 种类 < std::size(k文档); ++种类) {
    if (!状态.要读[种类]) continue;
    const std::string 缓存键 = 键(状态.角色ID, k文档[种类].后缀);
    core::CacheWrite 写 = 文档缓存().add(缓存键, 状态.文档[种类].text.value_or(""));
    if (写.failed() || (写.not_stored() && !文档缓存().exists(缓存键))) 全部在 = false;
  }
  return 全部在;
}

// The reads of a load, on the thread that runs them: the cache, then the rows when
// something is still missing; without holding, the absent keys are stored as well.
void 执行载入(载入& 状态) {
  if (!读缓存载入(状态)) return;
  if (要读库(状态)) {
    core::DbLease 连接 = 游戏库连接池().acquire();
    if (!读库载入(连接, 状态)) return;
  }
  状态.读到 = 状态.常驻 || 存入缓存(状态);
}

// The end of a load, on the logic executor: the documents held in memory.
bool 完成载入(const 载入& 状态) {
  if (!状态.读到) return false;
  if (!状态.常驻) return true;
  return 文档缓存().hold(状态.角色ID, 状态.文档);
}

// ---- saving

struct 存档请求 {
  // Stored into the 角色 document; none: the document keeps its own position (a copy
  // left in the cache by a character no longer in the game).
  std::optional<坐标记录> 坐标;
  bool 下线 = false;
};

struct 存档项 {
  存档项(std::size_t 种类_, std::string 文本_, std::string 缓存文本_ = {}, bool 来自缓存_ = true)
      : 种类(种类_), 文本(std::move(文本_)), 缓存文本(std::move(缓存文本_)), 来自缓存(来自缓存_) {}

  std::size_t 种类;
  std::string 文本;      // what is written (made on the worker from 文档 when empty)
  std::string 缓存文本;  // what the key held when it differs from 文本 (a logout's 角色)
  bool 来自缓存 = true;  // false: the text a failed write kept (the key was absent)
  // A document held in memory: serialised on the worker, with 坐标 put in first.
  std::shared_ptr<const 配置表> 文档;
  std::optional<坐标记录> 坐标;
  // The held document's version when it was read: what a logout removes is compared by it.
  std::optional<std::uint64_t> 版本;
  bool 已写 = false;
  bool 可重试 = true;    // false: writing it again cannot succeed (a store that is no JSON)
  std::string 错误;      // why it was not written

  const std::string& 原文() const { return 缓存文本.empty() ? 文本 : 缓存文本; }
};

// What a save writes: taken on the logic executor, written on a worker, finished on the
// logic executor again.
struct 存档快照 {
  std::int32_t 角色ID = 0;
  存档请求 请求;
  bool 需重载 = false;    // a key was absent or dropped: load it again afterwards
  std::string 读取错误;  // a key could not be read: the save is incomplete
  std::vector<存档项> 项;
  // Told how this save ended (存档角色 with an answer): asked for before its copy was taken.
  std::vector<std::function<void(bool)>> 回报;
};

// What a failed save leaves for the next try: the texts it could not write (the newest of
// the character that this process holds, the key may be gone from the cache) and whether
// a key could not be read at all. The next save of the character takes them over.
struct 待写项 {
  存档请求 请求;
  std::map<std::size_t, std::string> 文本;
  bool 需重读 = false;
};

// The characters with a save queued or running, each with the save asked for meanwhile,
// the writes waiting for their next try, the characters that left copies only in the
// cache, and whether the periodic walk is still going. Logic executor only (存档表),
// except the waiting texts (readers of documents on any thread look at them), the count,
// which mirrors the saves for 等待存档完成 on other threads, and the stop's flag: those
// are reached through 共享存档表.
struct 存档表类 {
  std::map<std::int32_t, std::optional<存档请求>> 进行中;
  // The answers asked for that the character's next save gives (存档角色 with an answer).
  std::map<std::int32_t, std::vector<std::function<void(bool)>>> 待回报;
  // What waits for the end of a character's saves (存档结束后).
  std::map<std::int32_t, std::vector<std::function<void()>>> 结束后;
  bool 周期进行中 = false;
  // The stop's tries, one a second: a character whose failure is logged already is not
  // logged again (the stop names it at its end, with the last failure).
  std::atomic<bool> 停止中 = false;

  // Guards 待写, 离线缓存 and 失败: readers of documents and stores on other threads
  // (tests, tools) ask for the kept texts too.
  mutable std::mutex 待写锁;
  std::map<std::int32_t, 待写项> 待写;
  std::set<std::int32_t> 离线缓存;
  // The last failure of each character whose latest save failed, as logged.
  std::map<std::int32_t, std::string> 失败;

  std::mutex 计数锁;
  std::condition_variable 计数变化;
  std::size_t 计数 = 0;

  void 置计数() {
    std::lock_guard 锁(计数锁);
    计数 = 进行中.size() + (周期进行中 ? 1 : 0);
    if (计数 == 0) 计数变化.notify_all();
  }
};

存档表类& 共享存档表() {
  static auto* 表 = new 存档表类;
  return *表;
}

存档表类& 存档表() {
  core::check_logic_state("存档表");
  return 共享存档表();
}

std::optional<std::string> 待写文本_(std::int32_t 角色ID, std::size_t 种类) {
  auto& 表 = 共享存档表();
  std::lock_guard 锁(表.待写锁);
  auto 项 = 表.待写.find(角色ID);
  if (项 == 表.待写.end()) return std::nullopt;
  auto 文本 = 项->second.文本.find(种类);
  if (文本 == 项->second.文本.end()) return std::nullopt;
  return 文本->second;
}

std::optional<std::size_t> 种类of(std::string_view 后缀) {
  for (std::size_t 种类 = 0; 种类 < std::size(k文档); ++种类) {
    if (k文档[种类].后缀 == 后缀) return 种类;
  }
  return std::nullopt;
}

void 开始存档(std::int32_t 角色ID, const 存档请求& 请求);

// A character saved inside map 37000 comes back at 99, 21 of map 5000, facing 6.
坐标记录 存档坐标(坐标记录 坐标) {
  if (坐标.地图 == 37000) 坐标 = {.x = 99, .y = 21, .z = 6, .地图 = 5000};
  return 坐标;
}

void 置存档坐标(角色文档& 文档, 坐标记录 坐标) {
  坐标 = 存档坐标(坐标);
  文档.set_int("x", 坐标.x);
  文档.set_int("y", 坐标.y);
  文档.set_int("z", 坐标.z);
  文档.set_int("map", 坐标.地图);
}

// An update that changes nothing reports no row, whether the row is missing or already
// held the text. A missing 数据 row is made (the character's stores have nowhere else to
// go); a missing 角色 row is a failure, the character is gone.
std::string 写一项(core::DbLease& 连接, std::int32_t 角色ID, std::size_t 种类, const std::string& 文本,
                std::optional<bool>& 有行) {
  core::DbResult 结果 = 连接.run(k文档[种类].更新, {文本, 角色ID});
  if (!结果.ok) return 结果.error.empty() ? "写入失败" : 结果.error;
  if (结果.affected_rows != 0) return {};
  const core::GameSql 查询 = 种类 == k角色 ? core::GameSql::character_row_exists : core::GameSql::store_row_exists;
  if (!有行) {
    core::DbResult 行 = 连接.run(查询, {角色ID});
    if (!行.ok) return 行.error;
    有行 = 行.has_row();
  }
  if (*有行) return {};
  if (种类 == k角色) return "没有角色行";
  core::DbResult 新行 = 连接.run(core::GameSql::insert_store_row, {角色ID});
  if (!新行.ok) return 新行.error;
  有行 = true;
  结果 = 连接.run(k文档[种类].更新, {文本, 角色ID});
  return 结果.ok ? std::string() : 结果.error;
}

void 置存档坐标(角色文档& 文档, 坐标记录 坐标);

// The documents of one save land together or not at all: a purse written without the
// bag it paid for, or a mail's claim mark without the pay it claimed, would pay twice (or
// never) after a restart, since every settle and claim is judged from what was saved.
void 写入(存档快照& 快照) {
  TRACE_ROUTINE("存档写入");
  if (快照.项.empty()) return;
  for (存档项& 项 : 快照.项) {
    if (项.文档 && 项.文本.empty()) {
      // A held document is a JSON object; its text is made here, off the logic executor.
      if (项.坐标) {
        角色文档 文档 = *项.文档;
        置存档坐标(文档, *项.坐标);
        项.文本 = 文档.dump();
      } else {
        项.文本 = 项.文档->dump();
      }
      项.文档.reset();
    } else if (项.种类 != k角色) {
      // A store whose text is no JSON object is left alone, in the cache and in its column.
      配置表 检查;
      if (!检查.parse(项.文本)) {
        项.错误 = std::string(k文档[项.种类].后缀) + "不是JSON对象";
        项.可重试 = false;
      }
    }
  }
  // Nothing of the save has landed: each document is kept for the next try.
  const auto 未写 = [&](const std::string& 错误) {
    for (存档项& 项 : 快照.项) {
      项.已写 = false;
      if (项.错误.empty()) 项.错误 = 错误;
    }
  };
  core::DbLease 连接 = 游戏库连接池().acquire();
  if (!连接.begin()) return 未写("写入失败");
  std::optional<bool> 有角色行, 有数据行;
  for (存档项& 项 : 快照.项) {
    if (!项.可重试) continue;
    项.错误 = 写一项(连接, 快照.角色ID, 项.种类, 项.文本, 项.种类 == k角色 ? 有角色行 : 有数据行);
    if (!项.错误.empty()) {
      连接.rollback();
      return 未写("未写入:" + 项.错误);
    }
    项.已写 = true;
  }
  // An answer lost on the way counts as not written: writing the same texts again is
  // harmless, and a save judged landed must have landed.
  if (连接.commit() != core::DbLease::Commit::committed) 未写("提交失败");
}

void 完成存档(存档快照 快照);

// Runs the database writes on a few workers, in the order the copies were taken.
class 存档写入队列 {
 public:
  void 加入(存档快照 快照) {
    {
      std::lock_guard 锁(锁_);
      队列_.push_back(std::move(快照));
      if (写入数_ >= k最多写入数) return;
      ++写入数_;
    }
    // Without a running pool (start-up, tests, the end of a shutdown) the caller writes.
    if (!core::post_worker([this] { 排空(false); })) 排空(true);
  }

 private:
  // 在此: running on the thread that asked for the save, which owns the game state.
  void 排空(bool 在此) {
    for (;;) {
      存档快照 快照;
      {
        std::lock_guard 锁(锁_);
        if (队列_.empty()) {
          --写入数_;
          return;
        }
        快照 = std::move(队列_.front());
        队列_.pop_front();
      }
      {
        // The writes are the pool's work, also when this thread does them for want of one.
        std::optional<core::WorkerScope> 工作;
        if (在此) 工作.emplace();
        写入(快照);
      }
      auto 完成 = [快照 = std::move(快照)]() mutable { 完成存档(std::move(快照)); };
      if (在此 && !core::executor_running()) {
        完成();
      } else if (!core::post_logic(std::move(完成))) {
        // Only once the logic executor has stopped: the rows are written, the keys stay.
        输出系统日志("存档未完成");
      }
    }
  }

  std::mutex 锁_;
  std::deque<存档快照> 队列_;
  int 写入数_ = 0;
};

存档写入队列& 写入队列() {
  static auto* 队列 = new 存档写入队列;
  return *队列;
}

// The 角色 document as it is written: the stored position put in, unless the request
// keeps the document's own. nullopt for a text that is no JSON object.
std::optional<std::string> 角色写入文本(const std::string& 文本, const 存档请求& 请求, bool& 残缺) {
  角色文档 文档;
  if (!文档.parse(文本)) return std::nullopt;
  if (请求.坐标) 置存档坐标(文档, *请求.坐标);
  残缺 = 文档.integer("ID") == 0 || 文档.text("名字").empty();
  return 文档.dump();
}

// A document held in memory, into the save: its snapshot, serialised on the worker. The
// 角色 document gets the stored position there; a character staying in the game gets it
// in memory too, as if reloaded from the row. False for a broken 角色 document (no ID or
// no name), which is never written: it is dropped, for the row's one to come back.
bool 加入常驻项(存档快照& 快照, std::size_t 种类, const std::string& 缓存键, character::DocumentRead 读) {
  if (种类 != k角色) {
    快照.项.emplace_back(种类, std::string());
    快照.项.back().文档 = std::move(读.document);
    快照.项.back().版本 = 读.version;
    return true;
  }
  const 角色文档& 文档 = *读.document;
  if (文档.integer("ID") == 0 || 文档.text("名字").empty()) {
    文档缓存().remove(缓存键);
    return false;
  }
  std::shared_ptr<const 配置表> 写的 = std::move(读.document);
  std::optional<std::uint64_t> 版本 = 读.version;
  std::optional<坐标记录> 坐标;
  if (快照.请求.坐标) {
    const 坐标记录 存的 = 存档坐标(*快照.请求.坐标);
    const bool 不同 = 写的->integer("x") != 存的.x || 写的->integer("y") != 存的.y ||
                      写的->integer("z") != 存的.z || 写的->integer("map") != 存的.地图 ||
                      !写的->has("x") || !写的->has("y") || !写的->has("z") || !写的->has("map");
    if (不同 && 快照.请求.下线) {
      坐标 = 存的;
    } else if (不同) {
      角色文档 新 = *写的;
      置存档坐标(新, 存的);
      文档缓存().replace_document(缓存键, 新);
      if (character::DocumentRead 新读 = 文档缓存().read_document(缓存键, false); 新读.document && !新读.text) {
        写的 = std::move(新读.document);
      }
      版本.reset();
    }
  }
  快照.项.emplace_back(种类, std::string());
  快照.项.back().文档 = std::move(写的);
  快照.项.back().坐标 = 坐标;
  快照.项.back().版本 = 版本;
  return true;
}

void 开始存档(std::int32_t 角色ID, const 存档请求& 请求) {
  TRACE_ROUTINE("开始存档");
  auto& 表 = 存档表();
  存档快照 快照;
  快照.角色ID = 角色ID;
  快照.请求 = 请求;
  if (auto 回报 = 表.待回报.extract(角色ID)) 快照.回报 = std::move(回报.mapped());
  // What a failed save left: this save takes it over, document by document; a text read
  // from the cache now is newer than the one kept.
  待写项 待写;
  {
    std::lock_guard 锁(表.待写锁);
    if (auto 项 = 表.待写.find(角色ID); 项 != 表.待写.end()) {
      待写 = std::move(项->second);
      表.待写.erase(项);
    }
  }
  for (std::size_t 种类 = 0; 种类 < std::size(k文档); ++种类) {
    const std::string 缓存键 = 键(角色ID, k文档[种类].后缀);
    character::DocumentRead 读 = 文档缓存().read_document(缓存键, false);
    const auto 留下的 = 待写.文本.find(种类);
    if (!读.found()) {
      if (读.absent()) {
        快照.需重载 = true;
        // Nothing evicts (the cache refuses instead): a key of a character in the game
        // that is gone means the cache lost it, and the reload brings back the row.
        if (!请求.下线 && 留下的 == 待写.文本.end()) 输出系统日志("存档缺少键:" + 缓存键);
      } else {
        // The cache may still hold a text newer than any this process has.
        快照.读取错误 = "缓存读取失败 " + 读.error;
      }
      if (留下的 == 待写.文本.end()) continue;
      std::string 文本 = 留下的->second;
      if (种类 == k角色) {
        bool 残缺 = false;
        std::optional<std::string> 写入文本 = 角色写入文本(文本, 请求, 残缺);
        if (!写入文本 || 残缺) continue;
        文本 = std::move(*写入文本);
      }
      快照.项.emplace_back(种类, std::move(文本), std::string(), false);
      continue;
    }
    if (读.document && !读.text) {
      // Held in memory: the snapshot is written as it is (its text made on the worker).
      if (!加入常驻项(快照, 种类, 缓存键, std::move(读))) 快照.需重载 = true;
      continue;
    }
    if (种类 != k角色) {
      快照.项.emplace_back(种类, 读.utf8());
      快照.项.back().版本 = 读.version;
      continue;
    }
    const std::string 原文 = 读.utf8();
    bool 残缺 = false;
    std::optional<std::string> 写入文本 = 角色写入文本(原文, 请求, 残缺);
    if (!写入文本) continue;
    if (残缺) {
      // A broken document is never written; the row's one comes back in its place.
      文档缓存().remove(缓存键);
      快照.需重载 = true;
      continue;
    }
    std::string 缓存文本;
    std::optional<std::uint64_t> 版本 = 读.version;
    if (*写入文本 != 原文) {
      if (请求.下线) {
        缓存文本 = 原文;
      } else {
        // The cached document carries the stored position too, as if reloaded from the row.
        文档缓存().replace(缓存键, *写入文本);
        版本.reset();
      }
    }
    快照.项.emplace_back(种类, std::move(*写入文本), std::move(缓存文本));
    快照.项.back().版本 = 版本;
  }
  写入队列().加入(std::move(快照));
}

// Keeps what the save could not write for the next try, and says so.
void 留待重写(const 存档快照& 快照) {
  std::string 错误 = 快照.读取错误;
  std::map<std::size_t, std::string> 文本;
  for (const 存档项& 项 : 快照.项) {
    if (项.已写) continue;
    if (错误.empty()) 错误 = 项.错误;
    if (项.可重试) 文本[项.种类] = 项.文本;
  }
  auto& 表 = 存档表();
  bool 失败过 = false;
  {
    std::lock_guard 锁(表.待写锁);
    if (错误.empty()) {
      表.失败.erase(快照.角色ID);
      return;
    }
    if (!文本.empty() || !快照.读取错误.empty()) {
      // A text handed over while this save ran (交给待写) is newer than this save's.
      待写项& 项 = 表.待写[快照.角色ID];
      项.请求 = 快照.请求;
      for (auto& [种类, 一个] : 文本) 项.文本.try_emplace(种类, std::move(一个));
      项.需重读 = 项.需重读 || !快照.读取错误.empty();
    }
    auto [项, 新的] = 表.失败.insert_or_assign(快照.角色ID, 错误);
    失败过 = !新的;
  }
  if (!表.停止中 || !失败过) 输出系统日志("存档失败:" + std::to_string(快照.角色ID) + " " + 错误);
}

// The save read the character from the cache (its 角色 document there and whole: a cache
// that lost the character loses that one too) and wrote every document it read. A store
// the cache does not hold has nothing newer than its row; a store that is no JSON object
// is never written, and asking again would not change that.
bool 全部写入(const 存档快照& 快照) {
  const auto 是角色 = [](const 存档项& 项) { return 项.种类 == k角色 && 项.来自缓存; };
  return 快照.读取错误.empty() && std::any_of(快照.项.begin(), 快照.项.end(), 是角色) &&
         std::all_of(快照.项.begin(), 快照.项.end(), [](const 存档项& 项) { return 项.已写 || !项.可重试; });
}

void 结束存档(存档快照 快照);

void 完成存档(存档快照 快照) {
  std::vector<std::function<void(bool)>> 回报 = std::move(快照.回报);
  const bool 存好 = 全部写入(快照);
  结束存档(std::move(快照));
  for (auto& 一 : 回报) 一(存好);
}

void 结束存档(存档快照 快照) {
  TRACE_ROUTINE("完成存档");
  const std::int32_t 角色ID = 快照.角色ID;
  const net::ConnectionId 连接 = 客户表().ID取客户(角色ID);
  留待重写(快照);
  bool 又变了 = false;
  // A character back in the game keeps its keys: its new session plays on them. So does
  // one whose new session is loading it: the load counts on the keys it found.
  if (快照.请求.下线 && 连接 == 0 && !载入进行中(角色ID)) {
    for (const 存档项& 项 : 快照.项) {
      // A failed write keeps the key, for the next save to write again.
      if (!项.已写 || !项.来自缓存) continue;
      const std::string 缓存键 = 键(角色ID, k文档[项.种类].后缀);
      if (文档缓存().remove_if_unchanged(缓存键, 项.版本, 项.原文()) ==
          character::DocumentCache::RemoveResult::changed) {
        又变了 = true;
      }
    }
  }
  // A cache that did not answer would fail the reload too, and throw the player out.
  if (!快照.请求.下线 && 快照.需重载 && 快照.读取错误.empty() && 连接 != 0) {
    const core::AllowSqlOnLogic 重载(core::SqlOnLogic::reload_after_lost_keys);
    if (!ID创建缓存(std::to_string(角色ID))) {
      登陆提示(连接, "数据读取失败，请重新连接");
      服务_断开(连接);
    }
  }

  auto& 表 = 存档表();
  auto 项 = 表.进行中.find(角色ID);
  if (项 == 表.进行中.end()) return;
  std::optional<存档请求> 下一个 = std::move(项->second);
  项->second.reset();
  // A key changed after its copy was taken: save again, then remove it.
  if (又变了) {
    if (!下一个) 下一个 = 快照.请求;
    下一个->下线 = true;
  }
  if (下一个) {
    开始存档(角色ID, *下一个);
    return;
  }
  表.进行中.erase(项);
  表.置计数();
  放开角色(角色ID);
  if (auto 等待 = 表.结束后.extract(角色ID)) {
    for (auto& 完成 : 等待.mapped()) 完成();
  }
}

void 请求存档(std::int32_t 角色ID, const 存档请求& 请求, std::function<void(bool)> 回报 = {}) {
  auto& 表 = 存档表();
  if (回报) 表.待回报[角色ID].push_back(std::move(回报));
  auto [项, 新的] = 表.进行中.try_emplace(角色ID);
  if (!新的) {
    // The running save's copy may be older than this request: another one follows it,
    // from a copy taken when it starts. Requests waiting meanwhile become one.
    std::optional<存档请求>& 待办 = 项->second;
    const bool 下线 = 请求.下线 || (待办 && 待办->下线);
    std::optional<坐标记录> 坐标 = 请求.坐标 ? 请求.坐标 : (待办 ? 待办->坐标 : std::nullopt);
    待办 = 请求;
    待办->下线 = 下线;
    待办->坐标 = 坐标;
    return;
  }
  表.置计数();
  开始存档(角色ID, 请求);
}

// Characters no longer in the game whose documents only the cache or this process holds:
// a write that failed, a store saved for a character that was offline. Each is saved as
// a logout is: written, then its keys removed.
void 存离线角色() {
  auto& 表 = 存档表();
  std::vector<std::pair<std::int32_t, 存档请求>> 名单;
  {
    std::lock_guard 锁(表.待写锁);
    for (const auto& [角色ID, 项] : 表.待写) 名单.emplace_back(角色ID, 项.请求);
    for (std::int32_t 角色ID : 表.离线缓存) 名单.emplace_back(角色ID, 存档请求{.坐标 = std::nullopt, .下线 = true});
    表.离线缓存.clear();
  }
  for (auto& [角色ID, 请求] : 名单) {
    // A character in the game is saved by the walk, and takes the kept texts over there.
    if (客户表().ID取客户(角色ID) != 0 || 表.进行中.contains(角色ID)) continue;
    请求.下线 = true;
    请求存档(角色ID, 请求);
  }
}

// The periodic walk over a copy of the character index, one short logic task at a time.
struct 周期存档 {
  std::vector<std::pair<std::int32_t, net::ConnectionId>> 名单;
  std::size_t 下一位 = 0;
};
void 存档一段(std::shared_ptr<周期存档> 周期) {
  const std::size_t 止 = std::min(周期->下一位 + k每段人数, 周期->名单.size());
  for (; 周期->下一位 < 止; ++周期->下一位) {
    const auto [角色ID, 连接] = 周期->名单[周期->下一位];
    // A session that left (or moved to another character) since the copy was taken has
    // been saved at its logout.
    if (客户表().取ID(连接) != 角色ID) continue;
    MySQL存档(std::to_string(角色ID), 客户表().取坐标(连接), false);
  }
  if (周期->下一位 < 周期->名单.size() && core::post_logic([周期] { 存档一段(周期); })) return;
  存档表().周期进行中 = false;
  存档表().置计数();
}

}  // namespace

bool ID创建缓存(std::string_view 角色ID文本) {
  TRACE_ROUTINE("ID创建缓存");
  std::optional<std::int32_t> 角色ID = 解析ID(角色ID文本);
  if (!角色ID) return false;
  载入 状态 = 准备载入(*角色ID);
  if (状态.常驻 && 状态.读缓存) 文档缓存().begin_load(*角色ID);
  执行载入(状态);
  const bool 成功 = 完成载入(状态);
  if (状态.常驻 && 状态.读缓存) 文档缓存().end_load(*角色ID);
  return 成功;
}

void ID创建缓存(std::string_view 角色ID文本, std::function<void(bool 成功)> 完成) {
  TRACE_ROUTINE("ID创建缓存");
  std::optional<std::int32_t> 角色ID = 解析ID(角色ID文本);
  if (!角色ID) {
    完成(false);
    return;
  }
  // A load that read the rows before a direct write ends would cache what it replaces.
  if (auto 直写 = 直写表().find(*角色ID); 直写 != 直写表().end()) {
    直写->second.待载入.push_back(
        [文本 = std::string(角色ID文本), 完成 = std::move(完成)]() mutable { ID创建缓存(文本, std::move(完成)); });
    return;
  }
  auto 状态 = std::make_shared<载入>(准备载入(*角色ID));
  // A held character whose documents are all in memory needs nothing read.
  if (!状态->读缓存 && std::find(状态->要读.begin(), 状态->要读.end(), true) == 状态->要读.end()) {
    完成(true);
    return;
  }
  ++载入中表()[状态->角色ID];
  const bool 记下写入 = 状态->常驻 && 状态->读缓存;
  if (记下写入) 文档缓存().begin_load(状态->角色ID);
  core::post_worker_then_logic(
      [状态] { 执行载入(*状态); },
      [状态, 记下写入, 完成 = std::move(完成)] {
        if (auto 项 = 载入中表().find(状态->角色ID); 项 != 载入中表().end() && --项->second == 0) {
          载入中表().erase(项);
        }
        const bool 成功 = 完成载入(*状态);
        if (记下写入) 文档缓存().end_load(状态->角色ID);
        完成(成功);
        if (载入进行中(状态->角色ID)) return;
        auto 等待 = 载入后表().find(状态->角色ID);
        if (等待 == 载入后表().end()) return;
        std::vector<std::function<void()>> 后续 = std::move(等待->second);
        载入后表().erase(等待);
        for (auto& 步 : 后续) 步();
      },
      {core::WorkKind::entry});
}

bool 载入进行中(std::int32_t 角色ID) { return 载入中表().contains(角色ID); }

void 载入后执行(std::int32_t 角色ID, std::function<void()> 后续) {
  if (!载入进行中(角色ID)) return 后续();
  载入后表()[角色ID].push_back(std::move(后续));
}

void 开始直写(std::int32_t 角色ID, std::function<void()> 开始) {
  直写记录& 记录 = 直写表()[角色ID];
  if (记录.数 > 0 || !记录.待写.empty()) {
    记录.待写.push_back(开始 ? std::move(开始) : [] {});
    return;
  }
  ++记录.数;
  if (开始) 开始();
}

bool 直写中(std::int32_t 角色ID) { return 直写表().contains(角色ID); }

bool 直写等候(std::int32_t 角色ID) {
  const auto 项 = 直写表().find(角色ID);
  return 项 != 直写表().end() && !项->second.待写.empty();
}

void 结束直写(std::int32_t 角色ID) {
  auto 项 = 直写表().find(角色ID);
  if (项 == 直写表().end() || --项->second.数 > 0) return;
  // The next write reads what this one left; the loads wait until none is left.
  if (!项->second.待写.empty()) {
    std::function<void()> 下一个 = std::move(项->second.待写.front());
    项->second.待写.pop_front();
    ++项->second.数;
    下一个();
    return;
  }
  std::vector<std::function<void()>> 待载入 = std::move(项->second.待载入);
  直写表().erase(项);
  for (auto& 载入 : 待载入) 载入();
}

void 放开角色(std::int32_t 角色ID) {
  if (客户表().ID取客户(角色ID) != 0 || 存档表().进行中.contains(角色ID) || 载入中表().contains(角色ID)) return;
  文档缓存().release(角色ID);
}

void MySQL存档(std::string_view 角色ID文本, const 坐标记录& 坐标, bool 下线) {
  TRACE_ROUTINE("MySQL存档");
  std::optional<std::int32_t> 角色ID = 解析ID(角色ID文本);
  // A session that never entered the game has nothing to save or announce.
  if (!角色ID || *角色ID == 0) return;
  if (下线) {
    // The friends see the character go offline.
    上下线更新所有好友(*角色ID, 0);
    发送缓冲 缓冲;
    取角色消失(缓冲, *角色ID);
    群发_地图(坐标.地图, 缓冲);
  }
  请求存档(*角色ID, 存档请求{.坐标 = 坐标, .下线 = 下线});
}

void 存档角色(std::int32_t 角色ID) { 存档角色(角色ID, {}); }

void 存档角色(std::int32_t 角色ID, std::function<void(bool 存好)> 结果) {
  TRACE_ROUTINE("存档角色");
  if (角色ID == 0) {
    if (结果) 结果(false);
    return;
  }
  const net::ConnectionId 连接 = 客户表().ID取客户(角色ID);
  存档请求 请求{.坐标 = std::nullopt, .下线 = 连接 == 0};
  if (连接 != 0) 请求.坐标 = 客户表().取坐标(连接);
  请求存档(角色ID, 请求, std::move(结果));
}

void _定时存档_周期事件() {
  TRACE_ROUTINE("_定时存档_周期事件");
  // One walk at a time: a run that finds the previous walk still going does nothing.
  if (存档表().周期进行中) return;
  存离线角色();
  // A character held but no longer in the game nor saving (an entry refused after its
  // load) is served by Memcached again.
  for (std::int32_t 角色ID : 文档缓存().held_characters()) 放开角色(角色ID);
  auto 周期 = std::make_shared<周期存档>();
  for (const auto& [角色ID, 连接] : 客户表().取ID表()) 周期->名单.emplace_back(角色ID, 连接);
  存档表().周期进行中 = true;
  存档表().置计数();
  存档一段(std::move(周期));
}

bool 注册存档任务(core::线程池类& 线程池) {
  return 线程池.加入计时(
      k存档间隔毫秒, core::计时键{core::计时类别::定时任务, k存档计时ID},
      [](std::int32_t) { _定时存档_周期事件(); }, 0, core::执行处::逻辑执行器);
}

std::optional<std::string> 待写文本(std::int32_t 角色ID, std::string_view 后缀) {
  std::optional<std::size_t> 种类 = 种类of(后缀);
  if (!种类) return std::nullopt;
  return 待写文本_(角色ID, *种类);
}

namespace {

// The text becomes the character's write that waits, in place of a kept one of its kind,
// and a save is asked for; with 只在有时 only while a save runs or a write waits already.
bool 待写交接(std::int32_t 角色ID, std::string_view 后缀, std::string 文本, bool 只在有时) {
  std::optional<std::size_t> 种类 = 种类of(后缀);
  if (!种类) return false;
  auto& 表 = 存档表();
  const bool 下线 = 客户表().ID取客户(角色ID) == 0;
  {
    std::lock_guard 锁(表.待写锁);
    auto 项 = 表.待写.find(角色ID);
    if (项 == 表.待写.end()) {
      if (只在有时 && !表.进行中.contains(角色ID)) return false;
      项 = 表.待写.try_emplace(角色ID).first;
      项->second.请求.下线 = 下线;
    }
    项->second.文本[*种类] = 文本;
  }
  // A key still cached is what the next save reads, in place of the kept text.
  文档缓存().replace(键(角色ID, 后缀), 文本);
  请求存档(角色ID, 存档请求{.坐标 = std::nullopt, .下线 = 下线});
  return true;
}

}  // namespace

bool 交给待写(std::int32_t 角色ID, std::string_view 后缀, std::string 文本) {
  return 待写交接(角色ID, 后缀, std::move(文本), true);
}

void 留待写入(std::int32_t 角色ID, std::string_view 后缀, std::string 文本) {
  待写交接(角色ID, 后缀, std::move(文本), false);
}

void 记下离线缓存(std::int32_t 角色ID) {
  if (角色ID == 0 || 客户表().ID取客户(角色ID) != 0) return;
  auto& 表 = 存档表();
  std::lock_guard 锁(表.待写锁);
  表.离线缓存.insert(角色ID);
}

void 存档结束后(std::int32_t 角色ID, std::function<void()> 完成) {
  auto& 表 = 存档表();
  if (!表.进行中.contains(角色ID)) {
    完成();
    return;
  }
  表.结束后[角色ID].push_back(std::move(完成));
}

void 丢弃角色存档(std::int32_t 角色ID) {
  auto& 表 = 存档表();
  {
    std::lock_guard 锁(表.待写锁);
    表.待写.erase(角色ID);
    表.离线缓存.erase(角色ID);
    表.失败.erase(角色ID);
  }
  for (const 文档种类& 种类 : k文档) 文档缓存().remove(键(角色ID, 种类.后缀));
  放开角色(角色ID);
}

std::vector<std::int32_t> 未存档角色() {
  auto& 表 = 存档表();
  std::set<std::int32_t> 名单;
  for (const auto& [角色ID, 请求] : 表.进行中) 名单.insert(角色ID);
  {
    std::lock_guard 锁(表.待写锁);
    for (const auto& [角色ID, 项] : 表.待写) 名单.insert(角色ID);
    名单.insert(表.离线缓存.begin(), 表.离线缓存.end());
  }
  return {名单.begin(), 名单.end()};
}

void 重置存档状态() {
  // Tests call it from their own thread; it touches only what the lock guards.
  auto& 表 = 共享存档表();
  表.停止中 = false;
  for (std::int32_t 角色ID : 文档缓存().held_characters()) 文档缓存().release(角色ID);
  std::lock_guard 锁(表.待写锁);
  表.待写.clear();
  表.离线缓存.clear();
  表.失败.clear();
}

std::string 未存档原因(std::int32_t 角色ID) {
  auto& 表 = 存档表();
  std::lock_guard 锁(表.待写锁);
  if (auto 项 = 表.失败.find(角色ID); 项 != 表.失败.end()) return 项->second;
  if (表.待写.contains(角色ID) || 表.进行中.contains(角色ID)) return "存档未完成";
  return "仅在缓存中";
}

bool 全部存档并下线(std::chrono::milliseconds 限时) {
  TRACE_ROUTINE("全部存档并下线");
  // Waiting on the logic executor would hold up the very saves it waits for.
  if (core::on_logic_executor()) return false;
  const auto 截止 = std::chrono::steady_clock::now() + 限时;
  const auto 剩余 = [&] {
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(截止 - std::chrono::steady_clock::now()));
  };
  共享存档表().停止中 = true;
  // Memcached first holds every change made so far: should the database not take the
  // saves, it keeps what they could not write. A cache that does not answer holds up the
  // saves only a few seconds.
  文档缓存().wait_written(std::min(k停止先写限时, 剩余()));
  bool 已下线 = core::run_on_logic([] {
    for (const auto& [角色ID, 连接] : 客户表().取ID表()) 客户表().客户下线(连接);
    存离线角色();
  });
  if (!已下线) return false;
  // Writes that fail are tried again until the time is up: the database may come back.
  for (;;) {
    if (!等待存档完成(剩余())) return false;
    // A logout's removals reach Memcached before the character counts as saved.
    文档缓存().wait_written(std::min(k停止重试间隔, 剩余()));
    bool 都存了 = false;
    if (!core::run_on_logic([&] { 都存了 = 未存档角色().empty(); })) return false;
    都存了 = 都存了 && 文档缓存().unwritten().empty();
    if (都存了) return true;
    if (剩余() == std::chrono::milliseconds(0)) return false;
    std::this_thread::sleep_for(std::min(k停止重试间隔, 剩余()));
    if (!core::run_on_logic([] { 存离线角色(); })) return false;
  }
}

bool 等待存档完成(std::chrono::milliseconds 限时) {
  if (core::on_logic_executor()) return false;
  auto& 表 = 共享存档表();
  std::unique_lock 锁(表.计数锁);
  return 表.计数变化.wait_for(锁, 限时, [&] { return 表.计数 == 0; });
}
