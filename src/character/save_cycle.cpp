#include "character/save_cycle.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "character/appearance.h"
#include "character/document.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/trace.h"
#include "net/client_table.h"
#include "net/login.h"
#include "net/send.h"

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

struct 载入项 {
  std::string_view 后缀;
  std::string 文本;
};

std::vector<载入项> 缺少的键(std::int32_t 角色ID) {
  std::vector<载入项> 项;
  for (const 文档种类& 种类 : k文档) {
    if (!文档缓存().exists(键(角色ID, 种类.后缀))) 项.push_back({种类.后缀, {}});
  }
  return 项;
}

// The database half of a load: fills the text of each absent key. False when a read
// fails, the 角色 row is missing or holds no JSON object, or the 数据 row can be neither
// read nor created. A store read that failed must never pass for an empty store: the
// next save would write that over the stored one.
bool 读库载入(core::DbLease& 连接, std::int32_t 角色ID, std::vector<载入项>& 项) {
  bool 要仓库 = false;
  for (载入项& 一项 : 项) {
    if (一项.后缀 != k文档[k角色].后缀) {
      要仓库 = true;
      continue;
    }
    core::DbResult 行 = 连接.run(core::GameSql::select_character_document, {角色ID});
    if (!行.ok) 输出系统日志("角色读取失败:" + std::to_string(角色ID) + " " + 行.error);
    角色文档 文档;
    if (!行.has_row() || !文档.parse(行.text(0, std::size_t{0}))) return false;
    文档.set_int("ID", 角色ID);
    一项.文本 = 文档.dump();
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
  for (载入项& 一项 : 项) {
    auto 列 = std::find(std::begin(k仓库列), std::end(k仓库列), 一项.后缀);
    if (列 == std::end(k仓库列)) continue;
    // An empty or unparsable column loads as the empty store.
    配置表 文档;
    文档.parse(行.text(0, static_cast<std::size_t>(列 - std::begin(k仓库列))));
    一项.文本 = 文档.dump();
  }
  return true;
}

// A key that appeared since it was found absent is newer than the row, so only absent
// keys are filled.
bool 存入缓存(std::int32_t 角色ID, const std::vector<载入项>& 项) {
  bool 全部在 = true;
  for (const 载入项& 一项 : 项) {
    std::string 缓存键 = 键(角色ID, 一项.后缀);
    if (!文档缓存().add(缓存键, 一项.文本) && !文档缓存().exists(缓存键)) 全部在 = false;
  }
  return 全部在;
}

// ---- saving

struct 存档请求 {
  坐标记录 坐标;
  bool 下线 = false;
};

struct 存档项 {
  std::size_t 种类;
  std::string 文本;      // what is written
  std::string 缓存文本;  // what the key held when it differs from 文本 (a logout's 角色)
  bool 已写 = false;

  const std::string& 原文() const { return 缓存文本.empty() ? 文本 : 缓存文本; }
};

// What a save writes: taken on the logic executor, written on a worker, finished on the
// logic executor again.
struct 存档快照 {
  std::int32_t 角色ID = 0;
  存档请求 请求;
  bool 需重载 = false;  // a key was absent or dropped: load it again afterwards
  std::vector<存档项> 项;
};

// The characters with a save queued or running, each with the save asked for meanwhile,
// and whether the periodic walk is still going. Logic executor only; the count mirrors
// both for 等待存档完成 on other threads.
struct 存档表类 {
  std::map<std::int32_t, std::optional<存档请求>> 进行中;
  bool 周期进行中 = false;
  std::mutex 计数锁;
  std::condition_variable 计数变化;
  std::size_t 计数 = 0;

  void 置计数() {
    std::lock_guard 锁(计数锁);
    计数 = 进行中.size() + (周期进行中 ? 1 : 0);
    if (计数 == 0) 计数变化.notify_all();
  }
};

存档表类& 存档表() {
  static auto* 表 = new 存档表类;
  return *表;
}

void 开始存档(std::int32_t 角色ID, const 存档请求& 请求);

// A character saved inside map 37000 comes back at 99, 21 of map 5000, facing 6.
void 置存档坐标(角色文档& 文档, 坐标记录 坐标) {
  if (坐标.地图 == 37000) 坐标 = {.x = 99, .y = 21, .z = 6, .地图 = 5000};
  文档.set_int("x", 坐标.x);
  文档.set_int("y", 坐标.y);
  文档.set_int("z", 坐标.z);
  文档.set_int("map", 坐标.地图);
}

// An update that changes nothing reports no row, whether the row is missing or already
// held the text; only a missing row must keep the key, which may be the last copy.
bool 行存在(core::DbLease& 连接, std::size_t 种类, std::int32_t 角色ID) {
  const core::GameSql 查询 =
      种类 == k角色 ? core::GameSql::select_character_document : core::GameSql::select_store_row;
  return 连接.run(查询, {角色ID}).has_row();
}

void 写入(存档快照& 快照) {
  TRACE_ROUTINE("存档写入");
  if (快照.项.empty()) return;
  core::DbLease 连接 = 游戏库连接池().acquire();
  std::optional<bool> 有角色行, 有数据行;
  for (存档项& 项 : 快照.项) {
    // A store whose text is no JSON object is left alone, in the cache and in its column.
    配置表 检查;
    if (项.种类 != k角色 && !检查.parse(项.文本)) continue;
    core::DbResult 结果 = 连接.run(k文档[项.种类].更新, {项.文本, 快照.角色ID});
    if (!结果.ok) continue;
    // Only a logout removes keys, so only a logout needs to know.
    if (快照.请求.下线 && 结果.affected_rows == 0) {
      std::optional<bool>& 有行 = 项.种类 == k角色 ? 有角色行 : 有数据行;
      if (!有行) 有行 = 行存在(连接, 项.种类, 快照.角色ID);
      if (!*有行) continue;
    }
    项.已写 = true;
  }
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
      写入(快照);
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

void 开始存档(std::int32_t 角色ID, const 存档请求& 请求) {
  TRACE_ROUTINE("开始存档");
  存档快照 快照;
  快照.角色ID = 角色ID;
  快照.请求 = 请求;
  for (std::size_t 种类 = 0; 种类 < std::size(k文档); ++种类) {
    const std::string 缓存键 = 键(角色ID, k文档[种类].后缀);
    std::optional<std::string> 文本 = 文档缓存().get(缓存键);
    if (!文本) {
      快照.需重载 = true;
      continue;
    }
    if (种类 != k角色) {
      快照.项.push_back({种类, std::move(*文本), {}});
      continue;
    }
    角色文档 文档;
    if (!文档.parse(*文本)) continue;
    置存档坐标(文档, 请求.坐标);
    if (文档.integer("ID") == 0 || 文档.text("名字").empty()) {
      // A broken document is never written; the row's one comes back in its place.
      文档缓存().remove(缓存键);
      快照.需重载 = true;
      continue;
    }
    std::string 写入文本 = 文档.dump();
    std::string 缓存文本;
    if (写入文本 != *文本) {
      if (请求.下线) {
        缓存文本 = std::move(*文本);
      } else {
        // The cached document carries the stored position too, as if reloaded from the row.
        文档缓存().replace(缓存键, 写入文本);
      }
    }
    快照.项.push_back({种类, std::move(写入文本), std::move(缓存文本)});
  }
  写入队列().加入(std::move(快照));
}

void 完成存档(存档快照 快照) {
  TRACE_ROUTINE("完成存档");
  const std::int32_t 角色ID = 快照.角色ID;
  const net::ConnectionId 连接 = 客户表().ID取客户(角色ID);
  bool 又变了 = false;
  // A character back in the game keeps its keys: its new session plays on them.
  if (快照.请求.下线 && 连接 == 0) {
    for (const 存档项& 项 : 快照.项) {
      // A failed write keeps the key, for the next save to write again.
      if (!项.已写) continue;
      const std::string 缓存键 = 键(角色ID, k文档[项.种类].后缀);
      std::optional<std::string> 现在 = 文档缓存().get(缓存键);
      if (!现在) continue;
      if (*现在 == 项.原文()) {
        文档缓存().remove(缓存键);
      } else {
        又变了 = true;
      }
    }
  }
  if (!快照.请求.下线 && 快照.需重载 && 连接 != 0 && !ID创建缓存(std::to_string(角色ID))) {
    登陆提示(连接, "数据读取失败，请重新连接");
    服务_断开(连接);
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
}

void 请求存档(std::int32_t 角色ID, const 存档请求& 请求) {
  auto& 表 = 存档表();
  auto [项, 新的] = 表.进行中.try_emplace(角色ID);
  if (!新的) {
    // The running save's copy may be older than this request: another one follows it,
    // from a copy taken when it starts. Requests waiting meanwhile become one.
    std::optional<存档请求>& 待办 = 项->second;
    const bool 下线 = 请求.下线 || (待办 && 待办->下线);
    待办 = 请求;
    待办->下线 = 下线;
    return;
  }
  表.置计数();
  开始存档(角色ID, 请求);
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
  std::vector<载入项> 项 = 缺少的键(*角色ID);
  if (项.empty()) return true;
  core::DbLease 连接 = 游戏库连接池().acquire();
  if (!读库载入(连接, *角色ID, 项)) return false;
  return 存入缓存(*角色ID, 项);
}

void ID创建缓存(std::string_view 角色ID文本, std::function<void(bool 成功)> 完成) {
  TRACE_ROUTINE("ID创建缓存");
  std::optional<std::int32_t> 角色ID = 解析ID(角色ID文本);
  if (!角色ID) {
    完成(false);
    return;
  }
  struct 载入 {
    std::int32_t 角色ID;
    std::vector<载入项> 项;
    bool 读到 = false;
  };
  auto 状态 = std::make_shared<载入>(载入{*角色ID, 缺少的键(*角色ID)});
  if (状态->项.empty()) {
    完成(true);
    return;
  }
  core::post_worker_then_logic(
      [状态] {
        core::DbLease 连接 = 游戏库连接池().acquire();
        状态->读到 = 读库载入(连接, 状态->角色ID, 状态->项);
      },
      [状态, 完成 = std::move(完成)] { 完成(状态->读到 && 存入缓存(状态->角色ID, 状态->项)); });
}

void MySQL存档(std::string_view 角色ID文本, const 坐标记录& 坐标, bool 下线) {
  TRACE_ROUTINE("MySQL存档");
  std::optional<std::int32_t> 角色ID = 解析ID(角色ID文本);
  // A session that never entered the game has nothing to save or announce.
  if (!角色ID || *角色ID == 0) return;
  if (下线) {
    // TODO(social): 上下线更新所有好友 (角色ID, 0): the friends see the character go offline.
    发送缓冲 缓冲;
    取角色消失(缓冲, *角色ID);
    群发_地图(坐标.地图, 缓冲);
  }
  请求存档(*角色ID, 存档请求{.坐标 = 坐标, .下线 = 下线});
}

void _定时存档_周期事件() {
  TRACE_ROUTINE("_定时存档_周期事件");
  // One walk at a time: a run that finds the previous walk still going does nothing.
  if (存档表().周期进行中) return;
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

bool 全部存档并下线(std::chrono::milliseconds 限时) {
  TRACE_ROUTINE("全部存档并下线");
  // Waiting on the logic executor would hold up the very saves it waits for.
  if (core::on_logic_executor()) return false;
  const bool 已下线 = core::run_on_logic([] {
    for (const auto& [角色ID, 连接] : 客户表().取ID表()) 客户表().客户下线(连接);
  });
  return 已下线 && 等待存档完成(限时);
}

bool 等待存档完成(std::chrono::milliseconds 限时) {
  if (core::on_logic_executor()) return false;
  auto& 表 = 存档表();
  std::unique_lock 锁(表.计数锁);
  return 表.计数变化.wait_for(锁, 限时, [&] { return 表.计数 == 0; });
}
