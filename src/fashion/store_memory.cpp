#include "fashion/store_memory.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/db_pool.h"
#include "core/executor.h"
#include "core/log.h"
#include "session/held_work.h"

namespace fashion {
namespace {

// The five rows of a character, in the order of 名字仓库种类 and then the custom row.
constexpr int k行数 = k名字仓库数 + 1;
constexpr int k自定义行 = k名字仓库数;

constexpr core::GameSql k读行[k行数] = {
    core::GameSql::select_fashion_row, core::GameSql::select_effect_row, core::GameSql::select_follow_pet_row,
    core::GameSql::select_team_icon_row, core::GameSql::select_custom_fashion_row};
constexpr core::GameSql k写行[k行数] = {
    core::GameSql::upsert_fashion_row, core::GameSql::upsert_effect_row, core::GameSql::upsert_follow_pet_row,
    core::GameSql::upsert_team_icon_row, core::GameSql::upsert_custom_fashion_row};
constexpr const char* k行名[k行数] = {"时装", "特效", "跟宠", "队标", "自定义时装"};

// The two columns after id of one row, as JSON texts or the worn name.
struct 行值 {
  std::string 甲;
  std::string 乙;
};

// The writes of the characters, shared with the workers. A character has at most one
// worker writing for it; what is queued meanwhile waits for that worker to take it.
class 行写入器 {
 public:
  void 排队(std::int32_t 角色ID, int 行, 行值 值) {
    std::unique_lock 锁(互斥_);
    写入状态& 状态 = 表_[角色ID];
    状态.待写[行] = std::move(值);
    状态.失败 = false;
    if (状态.在写) return;
    状态.在写 = true;
    锁.unlock();
    开始(角色ID);
  }

  // Forgets what waits; true when no write runs (nothing will land any more).
  bool 丢弃(std::int32_t 角色ID) {
    std::lock_guard 锁(互斥_);
    auto 项 = 表_.find(角色ID);
    if (项 == 表_.end()) return true;
    if (项->second.在写) {
      项->second.待写 = {};
      项->second.失败 = false;
      return false;
    }
    表_.erase(项);
    空闲_.notify_all();
    return true;
  }

  bool 忙(std::int32_t 角色ID) const {
    std::lock_guard 锁(互斥_);
    return 表_.contains(角色ID);
  }

  bool 等待(std::chrono::milliseconds 限时) {
    const auto 截止 = std::chrono::steady_clock::now() + 限时;
    std::unique_lock 锁(互斥_);
    while (!表_.empty()) {
      std::vector<std::int32_t> 重试;
      for (auto& [角色ID, 状态] : 表_) {
        if (状态.失败 && !状态.在写) {
          状态.失败 = false;
          状态.在写 = true;
          重试.push_back(角色ID);
        }
      }
      if (!重试.empty()) {
        锁.unlock();
        for (std::int32_t 角色ID : 重试) 开始(角色ID);
        锁.lock();
        continue;
      }
      if (std::chrono::steady_clock::now() >= 截止) {
        for (const auto& [角色ID, 状态] : 表_) {
          输出系统日志("外观未存:" + std::to_string(角色ID) + " " + 状态.错误);
        }
        return false;
      }
      空闲_.wait_for(锁, std::chrono::milliseconds(200));
    }
    return true;
  }

  void 重置() {
    std::lock_guard 锁(互斥_);
    表_.clear();
  }

 private:
  struct 写入状态 {
    std::array<std::optional<行值>, k行数> 待写;
    bool 在写 = false;
    bool 失败 = false;  // kept writes wait for the next try
    std::string 错误;
  };

  void 开始(std::int32_t 角色ID) {
    core::post_worker_or_run([this, 角色ID] { 写出(角色ID); });
  }

  // On a worker: writes what waits until nothing does.
  void 写出(std::int32_t 角色ID) {
    for (;;) {
      std::array<std::optional<行值>, k行数> 手中;
      {
        std::lock_guard 锁(互斥_);
        写入状态& 状态 = 表_[角色ID];
        手中 = std::exchange(状态.待写, {});
        if (std::none_of(手中.begin(), 手中.end(), [](const auto& 值) { return 值.has_value(); })) {
          表_.erase(角色ID);
          空闲_.notify_all();
          break;
        }
      }
      for (int 行 = 0; 行 < k行数; ++行) {
        if (!手中[行]) continue;
        const core::DbResult 结果 = 游戏库连接池().run(k写行[行], {角色ID, 手中[行]->甲, 手中[行]->乙});
        if (结果.ok) continue;
        输出系统日志("外观存档失败:" + std::to_string(角色ID) + " " + k行名[行] + " " + 结果.error);
        记下失败(角色ID, std::move(手中), 行, 结果.error);
        return;
      }
    }
    core::post_logic([角色ID] { 写完(角色ID); });
  }

  // The rows not written from 行 on are kept unless a newer write of them waits.
  void 记下失败(std::int32_t 角色ID, std::array<std::optional<行值>, k行数> 手中, int 行, const std::string& 错误) {
    std::lock_guard 锁(互斥_);
    写入状态& 状态 = 表_[角色ID];
    for (int 余 = 行; 余 < k行数; ++余) {
      if (手中[余] && !状态.待写[余]) 状态.待写[余] = std::move(手中[余]);
    }
    状态.在写 = false;
    状态.失败 = true;
    状态.错误 = 错误;
    if (泵在等_) return;
    泵在等_ = true;
    // One worker at most waits to try the kept writes again, however many there are.
    core::post_worker([this] {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      重试失败();
    });
  }

  void 重试失败() {
    std::vector<std::int32_t> 重试;
    {
      std::lock_guard 锁(互斥_);
      泵在等_ = false;
      for (auto& [角色ID, 状态] : 表_) {
        if (!状态.失败 || 状态.在写) continue;
        状态.失败 = false;
        状态.在写 = true;
        重试.push_back(角色ID);
      }
    }
    for (std::int32_t 角色ID : 重试) 开始(角色ID);
  }

  static void 写完(std::int32_t 角色ID);

  mutable std::mutex 互斥_;
  std::condition_variable 空闲_;
  std::unordered_map<std::int32_t, 写入状态> 表_;
  bool 泵在等_ = false;
};

行写入器& 写入器() {
  static auto* 器 = new 行写入器;
  return *器;
}

// What the logic executor holds of a character.
struct 条目 {
  std::optional<角色外观> 外观;
  bool 载入中 = false;
  bool 下线 = false;
  std::uint64_t 代 = 0;  // which load is the current one
  std::vector<std::pair<net::ConnectionId, std::function<void()>>> 等待;
};

std::unordered_map<std::int32_t, 条目>& 持有() {
  static auto* 表 = new std::unordered_map<std::int32_t, 条目>;
  return *表;
}
std::unordered_map<std::int32_t, std::vector<std::function<void()>>>& 删除等待() {
  static auto* 表 = new std::unordered_map<std::int32_t, std::vector<std::function<void()>>>;
  return *表;
}
std::uint64_t 下一代 = 0;

// On a worker: the five rows. A row that is missing leaves its store empty.
std::optional<角色外观> 读行(std::int32_t 角色ID) {
  core::DbLease 租 = 游戏库连接池().acquire();
  角色外观 外观;
  for (int 行 = 0; 行 < k行数; ++行) {
    const core::DbResult 结果 = 租.run(k读行[行], {角色ID});
    if (!结果.ok) {
      输出系统日志("外观读取失败:" + std::to_string(角色ID) + " " + k行名[行] + " " + 结果.error);
      return std::nullopt;
    }
    if (!结果.has_row()) continue;
    if (行 == k自定义行) {
      外观.自定义.仓库 = core::JsonTable::from_text(结果.text(0, 0));
      外观.自定义.穿戴 = core::JsonTable::from_text(结果.text(0, 1));
    } else {
      外观.名字[行].数据 = core::JsonTable::from_text(结果.text(0, 0));
      外观.名字[行].穿戴 = 结果.text(0, 1);
    }
  }
  return 外观;
}

// Runs a waiting request, its session resumed however it ends.
void 运行等待(net::ConnectionId 连接, const std::function<void()>& 之后, bool 成功) {
  struct 续行 {
    net::ConnectionId 连接;
    ~续行() { net::放开会话(连接); }
  } 之后续行{连接};
  if (成功 && 之后) 之后();
}

void 载入完成(std::int32_t 角色ID, std::uint64_t 代, std::optional<角色外观> 结果, const std::function<void()>& 之后) {
  auto 项 = 持有().find(角色ID);
  // Dropped meanwhile (a deletion): nothing is held for it.
  if (项 == 持有().end() || 项->second.代 != 代) return;
  条目& 条 = 项->second;
  条.载入中 = false;
  auto 等待 = std::exchange(条.等待, {});
  const bool 成功 = 结果.has_value();
  if (成功) {
    条.外观 = std::move(*结果);
  } else {
    持有().erase(项);
  }
  if (成功 && 之后) 之后();
  for (const auto& [连接, 回调] : 等待) 运行等待(连接, 回调, 外观已载入(角色ID));
  // Left while it loaded: nothing to write, nothing to keep.
  if (auto 又 = 持有().find(角色ID);
      又 != 持有().end() && 又->second.下线 && !又->second.载入中 && !写入器().忙(角色ID)) {
    持有().erase(又);
  }
}

void 开始载入(条目& 条, std::int32_t 角色ID, net::ConnectionId 连接, std::function<void()> 之后) {
  条.载入中 = true;
  条.代 = ++下一代;
  auto 结果 = std::make_shared<std::optional<角色外观>>();
  net::读库后回复(
      连接, [角色ID, 结果] { *结果 = 读行(角色ID); },
      [角色ID, 代 = 条.代, 结果, 之后 = std::move(之后)] { 载入完成(角色ID, 代, std::move(*结果), 之后); });
}

void 行写入器::写完(std::int32_t 角色ID) {
  if (写入器().忙(角色ID)) return;
  if (auto 等 = 删除等待().find(角色ID); 等 != 删除等待().end()) {
    auto 回调 = std::move(等->second);
    删除等待().erase(等);
    for (const auto& 之后 : 回调) 之后();
  }
  if (auto 项 = 持有().find(角色ID); 项 != 持有().end() && 项->second.下线 && !项->second.载入中) 持有().erase(项);
}

名字仓库* 可写名字仓库(std::int32_t 角色ID, 名字仓库种类 种类) {
  auto 项 = 持有().find(角色ID);
  if (项 == 持有().end() || !项->second.外观) return nullptr;
  return &项->second.外观->名字[static_cast<int>(种类)];
}

void 排队自定义(std::int32_t 角色ID, const 自定义仓库& 仓库) {
  写入器().排队(角色ID, k自定义行, 行值{仓库.仓库.dump(), 仓库.穿戴.dump()});
}

自定义仓库* 可写自定义(std::int32_t 角色ID) {
  auto 项 = 持有().find(角色ID);
  if (项 == 持有().end() || !项->second.外观) return nullptr;
  return &项->second.外观->自定义;
}

}  // namespace

bool 外观已载入(std::int32_t 角色ID) { return 取外观(角色ID) != nullptr; }

const 角色外观* 取外观(std::int32_t 角色ID) {
  auto 项 = 持有().find(角色ID);
  if (项 == 持有().end() || !项->second.外观) return nullptr;
  return &*项->second.外观;
}

void 载入外观后(net::ConnectionId 连接, std::int32_t 角色ID, std::function<void()> 之后) {
  条目& 条 = 持有()[角色ID];
  if (条.外观) {
    之后();
    return;
  }
  if (条.载入中) {
    net::保持会话(连接);
    条.等待.emplace_back(连接, std::move(之后));
    return;
  }
  开始载入(条, 角色ID, 连接, std::move(之后));
}

void 预载外观(std::int32_t 角色ID) {
  条目& 条 = 持有()[角色ID];
  条.下线 = false;
  if (条.外观 || 条.载入中) return;
  开始载入(条, 角色ID, 0, {});
}

void 存名字仓库(std::int32_t 角色ID, 名字仓库种类 种类, 名字仓库 仓库) {
  名字仓库* 持 = 可写名字仓库(角色ID, 种类);
  if (持 == nullptr) return;
  写入器().排队(角色ID, static_cast<int>(种类), 行值{仓库.数据.dump(), 仓库.穿戴});
  *持 = std::move(仓库);
}

void 存自定义仓库(std::int32_t 角色ID, core::JsonTable 仓库) {
  自定义仓库* 持 = 可写自定义(角色ID);
  if (持 == nullptr) return;
  持->仓库 = std::move(仓库);
  排队自定义(角色ID, *持);
}

void 存自定义穿戴(std::int32_t 角色ID, core::JsonTable 穿戴) {
  自定义仓库* 持 = 可写自定义(角色ID);
  if (持 == nullptr) return;
  持->穿戴 = std::move(穿戴);
  排队自定义(角色ID, *持);
}

void 外观下线(std::int32_t 角色ID) {
  auto 项 = 持有().find(角色ID);
  if (项 == 持有().end()) return;
  项->second.下线 = true;
  if (!项->second.载入中 && !写入器().忙(角色ID)) 持有().erase(项);
}

void 丢弃外观(std::int32_t 角色ID, std::function<void()> 之后) {
  if (auto 项 = 持有().find(角色ID); 项 != 持有().end()) {
    // A request that waited for the load gets nothing: the character is gone.
    for (const auto& [连接, 回调] : 项->second.等待) 运行等待(连接, 回调, false);
    持有().erase(项);
  }
  if (写入器().丢弃(角色ID)) {
    之后();
    return;
  }
  删除等待()[角色ID].push_back(std::move(之后));
}

bool 等待外观写完(std::chrono::milliseconds 限时) { return 写入器().等待(限时); }

bool 外观写入中(std::int32_t 角色ID) { return 写入器().忙(角色ID); }

void 重置外观仓库() {
  持有().clear();
  删除等待().clear();
  写入器().重置();
}

}  // namespace fashion
