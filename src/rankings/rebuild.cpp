#include "rankings/rebuild.h"

#include <atomic>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/trace.h"
#include "core/text_helpers.h"
#include "rankings/board_file.h"
#include "rankings/dao_boards.h"
#include "rankings/equipment_boards.h"
#include "rankings/pet_boards.h"
#include "rankings/stat_boards.h"
#include "session/client_table.h"

namespace rankings {
namespace {

// Rows of table 角色 read at once: the rebuild never holds the whole table's texts.
constexpr std::int64_t k每页行数 = 500;
constexpr double k入榜下限 = 1e-7;
constexpr std::int32_t k道行最低等级 = 45;

std::atomic<bool> 重建中{false};

std::mutex 名人堂锁;
std::shared_ptr<const 名人堂榜单类>& 名人堂指针() {
  static std::shared_ptr<const 名人堂榜单类> 指针 = std::make_shared<const 名人堂榜单类>();
  return 指针;
}

std::mutex 钩子锁;
std::function<void()>& 读页钩子() {
  static std::function<void()> 钩子;
  return 钩子;
}

std::int32_t 截为整数(double 值) {
  if (值 >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  if (值 <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(值);
}

double 三项和(const 角色文档& 文档, const std::string& 名) {
  return static_cast<double>(文档.integer(名)) + static_cast<double>(文档.integer("附加" + 名)) +
         static_cast<double>(文档.integer("悟道" + 名));
}

void 放入(排行列表& 列表, double 键, const std::shared_ptr<const std::string>& 文本) { 列表.emplace_back(键, 文本); }

// What the rebuild ranks of an online character instead of its rows: its values, and its
// bag and pets when they could be read.
struct 在线资料 {
  排行条目 条目;
  std::shared_ptr<const core::JsonTable> 背包;
  std::shared_ptr<const core::JsonTable> 宠物;
};
using 在线表 = std::unordered_map<std::int32_t, 在线资料>;

std::shared_ptr<const core::JsonTable> 文档于(const character::DocumentRead& 读) {
  if (读.document) return 读.document;
  if (!读.found()) return nullptr;
  return std::make_shared<const core::JsonTable>(core::JsonTable::from_text(读.utf8()));
}

// The characters online now, from their memory copies: the held documents' immutable
// snapshots are taken in one short logic task (no copy) and read here; the others come in
// one request to the cache. A character whose document the cache does not give is ranked
// by its rows.
在线表 取在线资料() {
  在线快照 快照;
  core::run_on_logic([&] { 快照 = 取在线快照(); });
  在线表 结果;
  for (const auto& 项 : 快照.在内存) {
    结果.emplace(项.角色ID, 在线资料{取排行条目(*项.角色, 项.角色ID), 项.背包, 项.宠物});
  }
  if (快照.待读.empty()) return 结果;
  std::vector<std::string> 键;
  键.reserve(快照.待读.size() * 3);
  for (std::int32_t 角色ID : 快照.待读) {
    键.push_back(角色文档键(角色ID));
    键.push_back(std::to_string(角色ID) + "背包");
    键.push_back(std::to_string(角色ID) + "宠物");
  }
  const std::vector<character::DocumentRead> 读 = 文档缓存().read_documents(键);
  for (std::size_t i = 0; i < 快照.待读.size(); ++i) {
    const std::shared_ptr<const core::JsonTable> 角色 = 文档于(读[3 * i]);
    if (!角色) continue;
    const std::int32_t 角色ID = 快照.待读[i];
    结果.emplace(角色ID, 在线资料{取排行条目(*角色, 角色ID), 文档于(读[3 * i + 1]), 文档于(读[3 * i + 2])});
  }
  return 结果;
}

void 读页前() {
  std::function<void()> 钩子;
  {
    std::lock_guard lock(钩子锁);
    钩子 = 读页钩子();
  }
  if (钩子) 钩子();
}

// Every row of a table in id order, a page at a time; false when a read failed.
template <typename 每行>
bool 分页读(core::GameSql 语句, 每行&& 处理) {
  std::int64_t 上一ID = std::numeric_limits<std::int64_t>::min();
  for (;;) {
    读页前();
    const core::DbResult 页 = 游戏库连接池().run(语句, {上一ID, k每页行数});
    if (!页.ok) return false;
    for (std::size_t r = 0; r < 页.rows.size(); ++r) {
      const std::int32_t 角色ID = core::text_to_int32(页.text(r, 0));
      上一ID = 角色ID;
      处理(角色ID, 页, r);
    }
    if (static_cast<std::int64_t>(页.rows.size()) < k每页行数) return true;
  }
}

// The character lists from table 角色, and every character's name for the owners of the
// items and pets.
bool 读全部角色(const 在线表& 在线, 角色排行列表& 列表, std::unordered_map<std::int32_t, std::string>& 名字) {
  return 分页读(core::GameSql::select_characters_after, [&](std::int32_t 角色ID, const core::DbResult& 页, std::size_t r) {
    名字.emplace(角色ID, 页.text(r, 2));
    if (const auto 找 = 在线.find(角色ID); 找 != 在线.end()) {
      收入排行(列表, 找->second.条目);
      return;
    }
    收入排行(列表, 取排行条目(角色文档::from_text(页.text(r, 1)), 角色ID));
  });
}

// The equipment and pet lists from table 数据: one pass feeds both.
bool 读全部存储(const 在线表& 在线, const std::unordered_map<std::int32_t, std::string>& 名字, 装备排行列表& 装备,
               宠物排行列表& 宠物) {
  return 分页读(core::GameSql::select_stores_after, [&](std::int32_t 角色ID, const core::DbResult& 页, std::size_t r) {
    const auto 名 = 名字.find(角色ID);
    const std::string_view 主人 = 名 == 名字.end() ? std::string_view() : std::string_view(名->second);
    const auto 找 = 在线.find(角色ID);
    const 在线资料* 资料 = 找 == 在线.end() ? nullptr : &找->second;
    if (资料 != nullptr && 资料->背包) {
      收入装备(装备, 资料->背包->root(), 角色ID, 主人);
    } else {
      收入装备(装备, core::JsonTable::from_text(页.text(r, 1)).root(), 角色ID, 主人);
    }
    if (资料 != nullptr && 资料->宠物) {
      收入宠物(宠物, 资料->宠物->root(), 主人);
    } else {
      收入宠物(宠物, core::JsonTable::from_text(页.text(r, 2)).root(), 主人);
    }
  });
}

}  // namespace

在线快照 取在线快照() {
  在线快照 快照;
  快照.在内存.reserve(客户表().ID表().size());
  for (const auto& [角色ID, 连接] : 客户表().ID表()) {
    if (!文档缓存().held(角色ID)) {
      快照.待读.push_back(角色ID);
      continue;
    }
    // Held documents are read in memory, without a copy and without the network.
    const std::string 号 = std::to_string(角色ID);
    快照.在内存.push_back({角色ID, 看角色(角色ID), 文档缓存().read_document(号 + "背包").document,
                       文档缓存().read_document(号 + "宠物").document});
  }
  return 快照;
}

std::shared_ptr<const 名人堂榜单类> 名人堂榜单() {
  std::lock_guard lock(名人堂锁);
  return 名人堂指针();
}

排行条目 取排行条目(const 角色文档& 文档, std::int32_t 角色ID) {
  排行条目 条目;
  条目.物伤 = 三项和(文档, "物伤");
  条目.法伤 = 三项和(文档, "法伤");
  条目.防御 = 三项和(文档, "防御");
  条目.速度 = 三项和(文档, "速度");
  条目.道行 = 文档.integer("道行");
  条目.等级 = 文档.integer("等级");
  条目.元婴等级 = 文档.integer("元婴等级");
  条目.累计 = 文档.integer("累计");
  boost::json::object o;
  o["物伤"] = 截为整数(条目.物伤);
  o["法伤"] = 截为整数(条目.法伤);
  o["防御"] = 截为整数(条目.防御);
  o["速度"] = 截为整数(条目.速度);
  o["帮派名称"] = 文档.text("帮派名称");
  o["道行"] = 文档.integer("道行");
  o["level"] = 文档.integer("等级");
  o["元婴等级"] = 文档.integer("元婴等级");
  o["name"] = 文档.text("名字");
  o["累计"] = 文档.integer("累计");
  o["唯一ID"] = 角色ID;
  o["门派"] = 文档.integer("门派");
  o["外观"] = 文档.integer("头像");
  o["底座"] = 文档.integer("底座");
  o["武器"] = 文档.integer("武器");
  o["套装"] = 文档.integer("套装");
  条目.文本 = std::make_shared<const std::string>(boost::json::serialize(o));
  return 条目;
}

void 收入排行(角色排行列表& 列表, const 排行条目& 条目) {
  const std::pair<排行列表*, double> 七榜[] = {{&列表.等级, 条目.等级}, {&列表.元婴, 条目.元婴等级},
                                            {&列表.物伤, 条目.物伤}, {&列表.累计, 条目.累计},
                                            {&列表.速度, 条目.速度}, {&列表.防御, 条目.防御},
                                            {&列表.法伤, 条目.法伤}};
  for (const auto& [榜, 键] : 七榜) {
    if (键 > k入榜下限) 放入(*榜, 键, 条目.文本);
  }
  if (条目.等级 >= k道行最低等级) 放入(列表.道行, 条目.道行, 条目.文本);
}

bool 刷新排行榜() {
  TRACE_ROUTINE("刷新排行榜");
  if (重建中.exchange(true)) {
    输出系统日志("刷新排行榜:上一次刷新还在进行,本次跳过");
    return false;
  }
  struct 结束时 {
    ~结束时() { 重建中 = false; }
  } 结束;

  const 在线表 在线 = 取在线资料();
  角色排行列表 列表;
  std::unordered_map<std::int32_t, std::string> 名字;
  // A read that fails part way counts as no read at all: no board is written from half
  // the characters.
  if (!读全部角色(在线, 列表, 名字)) 列表 = {};

  希尔排序_希尔排序数据(列表.等级);
  组等级排行(列表.等级);
  auto 名人堂 = std::make_shared<名人堂榜单类>();
  希尔排序_希尔排序数据(列表.道行);
  名人堂->道行 = 列表.道行;
  名人堂->道行前五 = 道行各段前五(列表.道行);
  组道行排行(列表.道行);
  希尔排序_希尔排序数据(列表.物伤);
  名人堂->物伤 = 列表.物伤;
  组物伤排行(列表.物伤);
  希尔排序_希尔排序数据(列表.法伤);
  名人堂->法伤 = 列表.法伤;
  组法伤排行(列表.法伤);
  希尔排序_希尔排序数据(列表.速度);
  名人堂->速度 = 列表.速度;
  组速度排行(列表.速度);
  希尔排序_希尔排序数据(列表.防御);
  名人堂->防御 = 列表.防御;
  {
    std::lock_guard lock(名人堂锁);
    名人堂指针() = std::move(名人堂);
  }
  组防御排行(列表.防御);
  希尔排序_希尔排序数据(列表.元婴);
  组元婴排行(列表.元婴);
  希尔排序_希尔排序数据(列表.累计);
  组累充排行(列表.累计);
  // The items and pets of table 数据, in one pass: 包裹目录排行, then 宠物排行.
  装备排行列表 装备;
  宠物排行列表 宠物;
  if (!读全部存储(在线, 名字, 装备, 宠物)) {
    装备 = {};
    宠物 = {};
  }
  名字.clear();
  组装备排行(装备);
  宠物排行(宠物);
  return true;
}

void 刷新排行榜任务() {
  if (重建中.load()) {
    输出系统日志("刷新排行榜:上一次刷新还在进行,本次跳过");
    return;
  }
  core::post_worker([] { 刷新排行榜(); });
}

void 置读页钩子(std::function<void()> 钩子) {
  std::lock_guard lock(钩子锁);
  读页钩子() = std::move(钩子);
}

}  // namespace rankings
