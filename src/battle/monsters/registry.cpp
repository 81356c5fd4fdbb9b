#include "battle/monsters/registry.h"

#include <boost/json/serialize.hpp>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>

#include "character/appearance.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "net/send.h"
#include "session/client_table.h"
#include "world/appearance_packets.h"
#include "world/map_cache.h"

namespace {

constexpr std::string_view k缓存键 = "怪物";

// The one writer of the cache copy. The logic executor hands it the table's text after
// each change; a drain on the worker pool stores what it was given last, so a burst of
// spawns costs one or two writes and an older text never lands after a newer one.
class 怪物缓存写入器 {
 public:
  void 交给(std::shared_ptr<const std::string> 文本) {
    {
      std::lock_guard 锁(锁_);
      待写_ = 项{std::move(文本), ++计数_};
      if (排空中_) return;
      排空中_ = true;
    }
    const auto 凭据 = std::make_shared<排空凭据>(this);
    if (!core::post_worker([凭据] { 凭据->运行(); })) 凭据->运行();
  }

  // Writes on the calling thread; a drain still under way can no longer overwrite it.
  void 立即写(std::shared_ptr<const std::string> 文本) {
    std::uint64_t 序号 = 0;
    {
      std::lock_guard 锁(锁_);
      序号 = ++计数_;
      待写_.reset();
    }
    写({std::move(文本), 序号});
  }

 private:
  struct 项 {
    std::shared_ptr<const std::string> 文本;
    std::uint64_t 序号 = 0;
  };

  // A stopping pool drops its queued tasks unrun: the drain it held is given up, and the
  // next hand-over starts another that takes what was left.
  class 排空凭据 {
   public:
    explicit 排空凭据(怪物缓存写入器* 写入器) : 写入器_(写入器) {}
    排空凭据(const 排空凭据&) = delete;
    排空凭据& operator=(const 排空凭据&) = delete;
    ~排空凭据() {
      if (!已运行_) 写入器_->放弃排空();
    }
    void 运行() {
      已运行_ = true;
      写入器_->排空();
    }

   private:
    怪物缓存写入器* 写入器_;
    bool 已运行_ = false;
  };

  void 放弃排空() {
    std::lock_guard 锁(锁_);
    排空中_ = false;
  }

  void 排空() {
    for (;;) {
      项 这次;
      {
        std::lock_guard 锁(锁_);
        if (!待写_) {
          排空中_ = false;
          return;
        }
        这次 = std::move(*待写_);
        待写_.reset();
      }
      写(这次);
    }
  }

  void 写(const 项& 这次) {
    std::lock_guard 锁(写锁_);
    if (这次.序号 <= 已写序号_) return;
    // A failed write is logged by the cache client; the next change or pass writes again.
    怪物缓存().set(k缓存键, *这次.文本);
    已写序号_ = 这次.序号;
  }

  std::mutex 锁_;
  std::optional<项> 待写_;
  std::uint64_t 计数_ = 0;
  bool 排空中_ = false;
  std::mutex 写锁_;
  std::uint64_t 已写序号_ = 0;
};

怪物缓存写入器& 写入器() {
  static auto* 实例 = new 怪物缓存写入器;
  return *实例;
}

std::string 记录文本(const 怪物记录& 记录) { return boost::json::serialize(记录.root()); }

// Owners are character ids stored as numbers: a bounty monster's "归属" holds its owner's
// name, and a name that reads as a number is still no id.
std::optional<std::int64_t> 取归属(const 怪物记录& 记录, std::string_view 键) {
  const boost::json::value* 值 = 记录.root().as_object().if_contains(键);
  if (值 == nullptr) return std::nullopt;
  if (值->is_int64()) return 值->get_int64();
  if (值->is_uint64() && 值->get_uint64() <= static_cast<std::uint64_t>(INT64_MAX)) {
    return static_cast<std::int64_t>(值->get_uint64());
  }
  return std::nullopt;
}

}  // namespace

void 怪物类::消失包::发送() const {
  for (const auto& [地图ID, 缓冲] : 地图) 群发_地图(地图ID, 缓冲);
}

怪物类& 怪物注册表() {
  static auto* 实例 = new 怪物类;
  return *实例;
}

void 怪物类::创建(std::int32_t 起始值) {
  TRACE_ROUTINE("怪物类.创建");
  表_.clear();
  索引_.clear();
  地图索引_.clear();
  队列_.clear();
  已变_ = true;
  文本_.reset();
  检查点文件();

  const 配置表 存储 = 配置表::from_text(怪物缓存().get(k缓存键).value_or(""));
  for (const auto& 成员 : 存储.root().as_object()) {
    const std::optional<std::int32_t> ID = core::exact_int32(成员.key());
    const boost::json::object* 对象 = 成员.value().if_object();
    怪物记录 记录{对象 != nullptr ? boost::json::value(*对象) : boost::json::value()};
    // Only a record under its own id can be found, shown and removed again.
    if (!ID || 对象 == nullptr || 记录.integer("ID") != *ID || 索引_.contains(*ID)) {
      输出系统日志("怪物缓存记录无效:" + std::string(成员.key()));
      continue;
    }
    // No battle outlives the process that ran it: a lock left by one would keep its
    // monster from ever leaving.
    if (记录.integer("状态") != 0) 记录.set_int("状态", 0);
    插入(std::move(记录));
  }

  const std::int32_t 数量 = 起始值 < kID数 ? kID数 : 0;
  队列容量_ = static_cast<std::size_t>(数量);
  for (std::int32_t ID = k首个ID; ID < k首个ID + 数量; ++ID) {
    if (!索引_.contains(ID)) 队列_.push_back(ID);
  }
}

std::shared_ptr<const std::string> 怪物类::表文本() {
  if (已变_ || !文本_) {
    std::string 文本;
    std::size_t 长度 = 2;
    for (const 条目& 项 : 表_) 长度 += 项.文本.size() + 16;
    文本.reserve(长度);
    文本 += '{';
    for (const 条目& 项 : 表_) {
      if (文本.size() > 1) 文本 += ',';
      文本 += '"';
      文本 += std::to_string(项.ID);
      文本 += "\":";
      文本 += 项.文本;
    }
    文本 += '}';
    文本_ = std::make_shared<const std::string>(std::move(文本));
    已变_ = false;
  }
  return 文本_;
}

void 怪物类::保存() {
  if (!已变_ || 待写出_) return;
  // On the logic executor the text is made once for all the changes of a task: forty
  // spawns in a row write the table once, in the logic task behind them.
  if (core::on_logic_executor()) {
    待写出_ = true;
    if (core::post_logic([this] {
          待写出_ = false;
          if (已变_) 写入器().交给(表文本());
        })) {
      return;
    }
    待写出_ = false;
  }
  写入器().交给(表文本());
}

void 怪物类::最后保存() {
  TRACE_ROUTINE("怪物类.最后保存");
  写入器().立即写(表文本());
}

std::int64_t 怪物类::取队列数() const { return static_cast<std::int64_t>(队列_.size()); }

bool 怪物类::入队(std::int32_t ID) {
  if (队列容量_ != 0 && 队列_.size() >= 队列容量_) return false;
  队列_.push_back(ID);
  return true;
}

void 怪物类::归还索引(std::int32_t ID) { 入队(ID); }

bool 怪物类::索引是否已调用(std::int32_t& ID) {
  if (队列_.empty()) return false;
  ID = 队列_.front();
  队列_.pop_front();
  return !索引_.contains(ID);
}

void 怪物类::插入(怪物记录 记录) {
  条目 项;
  项.ID = 记录.integer("ID");
  项.地图 = 记录.integer("地图");
  项.消失 = 记录.integer("消失");
  项.状态 = 记录.integer("状态");
  项.归属 = 取归属(记录, "归属");
  项.归属ID = 取归属(记录, "归属ID");
  项.海盗 = 记录.text("是否海盗") == "真";
  项.文本 = 记录文本(记录);
  项.记录 = std::move(记录);
  const std::int32_t ID = 项.ID;
  const std::int32_t 地图 = 项.地图;
  表_.push_back(std::move(项));
  索引_.emplace(ID, std::prev(表_.end()));
  地图索引_[地图].push_back(ID);
  已变_ = true;
}

怪物类::位置 怪物类::移除(位置 项, 消失包& 包) {
  取角色消失(包.地图[项->地图], 项->ID);
  auto 地图项 = 地图索引_.find(项->地图);
  if (地图项 != 地图索引_.end()) {
    std::vector<std::int32_t>& 列 = 地图项->second;
    列.erase(std::find(列.begin(), 列.end(), 项->ID));
    if (列.empty()) 地图索引_.erase(地图项);
  }
  索引_.erase(项->ID);
  入队(项->ID);
  已变_ = true;
  return 表_.erase(项);
}

void 怪物类::删除怪物(std::int32_t ID) {
  TRACE_ROUTINE("怪物类.删除怪物");
  const auto 项 = 索引_.find(ID);
  if (项 == 索引_.end()) return;
  消失包 包;
  移除(项->second, 包);
  包.发送();
  保存();
}

template <class 选择>
void 怪物类::批量删除(选择&& 选) {
  消失包 包;
  for (auto 项 = 表_.begin(); 项 != 表_.end();) {
    项 = 选(*项) ? 移除(项, 包) : std::next(项);
  }
  包.发送();
  // Written also when nothing went: the cache holds the table as it stands.
  写入器().交给(表文本());
}

void 怪物类::地图id删除怪物(std::int32_t 地图) {
  TRACE_ROUTINE("怪物类.地图id删除怪物");
  批量删除([地图](const 条目& 项) { return 项.地图 == 地图; });
}

void 怪物类::删除可消失怪物(const std::set<std::int32_t>& 战斗中) {
  TRACE_ROUTINE("怪物类.删除可消失怪物");
  const std::int64_t 现在 = 取时间戳();
  批量删除([&](const 条目& 项) {
    if (项.状态 == 1) return !战斗中.contains(项.ID);
    return 现在 >= static_cast<std::int64_t>(项.消失) + k存在秒数;
  });
}

void 怪物类::清空怪物() {
  TRACE_ROUTINE("怪物类.清空怪物");
  批量删除([](const 条目&) { return true; });
}

void 怪物类::更新状态(std::int32_t ID, std::int32_t 值) {
  TRACE_ROUTINE("怪物类.更新状态");
  const auto 项 = 索引_.find(ID);
  if (项 == 索引_.end()) return;
  条目& 怪物 = *项->second;
  怪物.记录.set_int("状态", 值);
  怪物.状态 = 值;
  怪物.持有战斗 = 0;
  怪物.文本 = 记录文本(怪物.记录);
  已变_ = true;
  保存();
}

std::int32_t 怪物类::检查状态(std::int32_t ID) const {
  const auto 项 = 索引_.find(ID);
  return 项 == 索引_.end() ? 0 : 项->second->状态;
}

bool 怪物类::锁定挑战(std::int32_t ID) {
  if (取怪物(ID) == nullptr || 检查状态(ID) != 0) return false;
  更新状态(ID, 1);
  return true;
}

void 怪物类::置持有战斗(std::int32_t ID, std::int32_t 战斗索引) {
  const auto 项 = 索引_.find(ID);
  if (项 != 索引_.end() && 项->second->状态 == 1) 项->second->持有战斗 = 战斗索引;
}

std::int32_t 怪物类::取持有战斗(std::int32_t ID) const {
  const auto 项 = 索引_.find(ID);
  return 项 == 索引_.end() ? 0 : 项->second->持有战斗;
}

std::int32_t 怪物类::取怪物等级(std::int32_t ID) const {
  const 怪物记录* 记录 = 取怪物(ID);
  return 记录 == nullptr ? 0 : 记录->integer("等级");
}

bool 怪物类::任务类怪物是否存在(std::int32_t ID, std::int32_t 归属) const {
  const auto 项 = 索引_.find(ID);
  return 项 != 索引_.end() && 项->second->属于(归属);
}

const 怪物记录* 怪物类::取怪物(std::int32_t ID) const {
  const auto 项 = 索引_.find(ID);
  return 项 == 索引_.end() ? nullptr : &项->second->记录;
}

std::optional<出生点> 怪物类::落点(std::int32_t ID, std::string 点文本, std::string_view 种类) {
  出生点 点;
  点.坐标 = 文本到坐标(点文本);
  点.地图名 = 文本_取左边(点文本, "(");
  // Map 0 is where sessions wait before they enter the game: no monster stands there.
  if (点.坐标.地图 == 0) {
    输出系统日志("怪物无坐标:" + std::string(种类.empty() ? "各地图" : 种类) + " " + 点文本);
    归还索引(ID);
    return std::nullopt;
  }
  点.文本 = std::move(点文本);
  return 点;
}

bool 怪物类::放出(怪物记录 记录) {
  const std::int32_t ID = 记录.integer("ID");
  const std::int32_t 地图 = 记录.integer("地图");
  if (索引_.contains(ID)) return false;
  发送缓冲 缓冲;
  加载怪物外观(缓冲, 记录);
  插入(std::move(记录));
  保存();
  群发_地图(地图, 缓冲);
  return true;
}
