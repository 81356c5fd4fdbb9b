/*
 * Loads one character's bag document from the cache, a waiting write or the database, then finds,
 * places, counts and removes items in it by slot number. The edits change only document_ in
 * memory, so a caller opens the bag, edits it and then calls 保存 to keep the result. Opening also
 * sets the two size fields from which the range helpers compute the slots that the searches walk.
 * Item fields are read through 基础整数 and 基础文本, which turn anything missing into 0 or an empty text.
 */
#include "character/bag_store.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "character/document.h"
#include "character/save_cycle.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/trace.h"
#include "items/item_packet.h"
#include "net/packet_writer.h"
#include "session/client_table.h"
#include "net/tips.h"
#include "net/send.h"

namespace {

// Returns a pointer into the item itself, so it holds only while the item is neither changed nor
// destroyed. An item that is no object, a missing group "0" and a missing field all give nullptr.
const boost::json::value* 基础字段(const boost::json::value& 物品, std::string_view 字段) {
  const auto* 对象 = 物品.if_object();
  if (!对象) return nullptr;
  auto 组 = 对象->find("0");
  if (组 == 对象->end() || !组->value().is_object()) return nullptr;
  const auto& 基础 = 组->value().get_object();
  auto it = 基础.find(字段);
  return it == 基础.end() ? nullptr : &it->value();
}

}  // namespace

std::int32_t 基础整数(const boost::json::value& 物品, std::string_view 字段) {
  const auto* v = 基础字段(物品, 字段);
  return v ? 配置表::value_integer(*v) : 0;
}

std::string 基础文本(const boost::json::value& 物品, std::string_view 字段) {
  const auto* v = 基础字段(物品, 字段);
  return v ? 配置表::value_text(*v) : std::string();
}

namespace {

// Units of one name, bound flag and kind share a stack.
bool 同堆(const boost::json::value& 物品, std::string_view 名字, std::int32_t 绑定, std::int32_t 种类) {
  // A missing flag or kind reads as 0, so an item without "270" shares a stack with unbound units.
  return 基础文本(物品, "1") == 名字 && 基础整数(物品, "270") == 绑定 && 基础整数(物品, "31") == 种类;
}

// Both bag ranges of an opened bag as one run: 41 to 140, then 141 to 165. These are fixed
// numbers, so they must change together with the sizes that 打开背包 sets.
constexpr std::int32_t 背包首格 = 41;
constexpr std::int32_t 背包末格 = 165;

}  // namespace

std::optional<std::string> 工作线程读背包(std::int32_t 角色ID) {
  const character::DocumentRead 缓存 = 文档缓存().read_document(std::to_string(角色ID) + "背包", false);
  if (缓存.found()) return 缓存.utf8();
  // Stricter than 打开背包: a cache that fails to answer ends the read here, whether or not the
  // character is in the game.
  if (缓存.failed()) return std::nullopt;
  if (std::optional<std::string> 留下的 = 待写文本(角色ID, "背包")) return 留下的;
  const core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_bag_store, {角色ID});
  if (!行.has_row()) return std::nullopt;
  return 行.text(0, std::size_t{0});
}

bool 背包类::打开背包(std::int32_t 角色ID) {
  TRACE_ROUTINE("背包类.打开背包");
  // A reused object must not keep another character's bag under this key.
  document_ = 背包文档();
  // The sizes go back to 0 as well, so after a failed open the second range runs from 141 to 140
  // and yields no slot.
  opened_ = false;
  额外背包大小_ = 0;
  第二范围大小_ = 0;
  set_key(角色ID, "背包");
  character::DocumentRead 缓存 = 文档缓存().read_document(key_);
  if (缓存.found()) {
    // A cache hit without a document leaves the bag unopened and does not fall back to the kept
    // write or the row.
    opened_ = 缓存.document != nullptr;
    if (opened_) document_ = *缓存.document;
  } else if (缓存.failed() && 客户表().ID取客户(角色ID) != 0) {
    // For a character who is not in the game a failed cache read goes on to the kept write and
    // then the row.
    return false;
  } else {
    std::string 文本;
    if (std::optional<std::string> 留下的 = 待写文本(角色ID, "背包")) {
      文本 = std::move(*留下的);
    } else {
      // Declared outside the condition so that the permission, when taken, still lives while the
      // query below runs.
      std::optional<core::AllowSqlOnLogic> 丢失;
      if (core::on_logic_executor() && 客户表().ID取客户(角色ID) != 0) 丢失.emplace(core::SqlOnLogic::lost_document_in_game);
      core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_bag_store, {角色ID});
      if (!行.ok) {
        输出系统日志("背包读取失败:" + std::to_string(角色ID) + " " + 行.error);
        return false;
      }
      if (!行.has_row()) return false;
      文本 = 行.text(0, std::size_t{0});
    }
    opened_ = document_.parse(文本);
  }
  if (opened_) {
    // With 50 the bag ends at 40 + 50 + 50 = 140 and the warehouse at 200 + 50 + 50 = 300; with 25
    // the second range ends at 165.
    额外背包大小_ = 50;
    第二范围大小_ = 25;
  }
  return opened_;
}

bool 背包类::保存() {
  TRACE_ROUTINE("背包类.保存");
  return save_cached();
}

void 背包类::清空(net::ConnectionId 连接) {
  TRACE_ROUTINE("背包类.清空");
  发送缓冲 缓冲;
  for (std::int32_t 格 = 背包首格; 格 <= 背包末格; ++格) {
    character::remove_member(document_, std::to_string(格));
    快速_置空背包_单(缓冲, 格);
  }
  取组合提示(缓冲, "背包已清理!");
  服务_Send_快速(连接, 缓冲);
}

背包文档 背包类::取背包() const { return document_; }

bool 背包类::有物品(std::int32_t 格) const { return character::has_member(document_, std::to_string(格)); }

std::int32_t 背包类::首个空位(格范围 范围) const {
  for (std::int32_t 格 = 范围.首; 格 <= 范围.末; ++格) {
    if (!有物品(格)) return 格;
  }
  // 0 can mean "none" because every range searched here starts above it.
  return 0;
}

std::int32_t 背包类::取卡包空位() const { return 首个空位({2002, 2502}); }

std::int32_t 背包类::取背包空位() const {
  if (std::int32_t 格 = 首个空位(背包范围())) return 格;
  return 首个空位(第二范围());
}

bool 背包类::找叠加(格范围 范围, std::string_view 名字, std::int32_t 绑定, std::int32_t 种类, std::int32_t& 数量,
                std::int32_t& 格, std::int32_t& 首个空格) const {
  const auto& 物品们 = document_.root().get_object();
  for (std::int32_t 当前 = 范围.首; 当前 <= 范围.末; ++当前) {
    auto it = 物品们.find(std::to_string(当前));
    if (it == 物品们.end()) {
      // Kept from an earlier range when already set, so an empty slot in the bag wins over one in
      // the second range, while a stack with room in either range wins over both.
      if (首个空格 == 0) 首个空格 = 当前;
      continue;
    }
    const auto& 物品 = it->value();
    if (!同堆(物品, 名字, 绑定, 种类)) continue;
    // Written for full stacks too, which is why the callers reset 数量 before they hand out an empty
    // slot.
    数量 = 基础整数(物品, "203");
    if (数量 < 堆叠上限) {
      格 = 当前;
      return true;
    }
  }
  return false;
}

std::int32_t 背包类::取背包空位叠加(std::string_view 名字, std::int32_t 绑定, std::int32_t& 数量,
                           std::int32_t 种类) const {
  std::int32_t 格 = 0;
  std::int32_t 首个空格 = 0;
  if (找叠加(背包范围(), 名字, 绑定, 种类, 数量, 格, 首个空格) ||
      找叠加(第二范围(), 名字, 绑定, 种类, 数量, 格, 首个空格)) {
    return 格;
  }
  // Example: slot 41 holds a full stack of 1000 and 42 is empty. The search leaves 数量 at 1000, and
  // the reset makes the answer slot 42 with 0 units.
  if (首个空格 != 0) 数量 = 0;
  return 首个空格;
}

std::int64_t 背包类::取背包叠加空间(std::string_view 名字, std::int32_t 绑定, std::int32_t 种类) const {
  const auto& 物品们 = document_.root().get_object();
  std::int64_t 空间 = 0;
  for (格范围 范围 : {背包范围(), 第二范围()}) {
    for (std::int32_t 格 = 范围.首; 格 <= 范围.末; ++格) {
      auto it = 物品们.find(std::to_string(格));
      if (it == 物品们.end()) {
        // Example: one empty slot and one matching stack of 940 give 1000 + 60 = 1060; stacks of
        // other items add nothing.
        空间 += 堆叠上限;
        continue;
      }
      if (!同堆(it->value(), 名字, 绑定, 种类)) continue;
      // A damaged amount below 0 counts as an empty stack, as the grant fills it.
      const std::int32_t 数量 = std::max(基础整数(it->value(), "203"), 0);
      if (数量 < 堆叠上限) 空间 += 堆叠上限 - 数量;
    }
  }
  return 空间;
}

std::int32_t 背包类::取背包空位数() const {
  std::int32_t 空位 = 0;
  for (格范围 范围 : {背包范围(), 第二范围()}) {
    for (std::int32_t 格 = 范围.首; 格 <= 范围.末; ++格) {
      if (!有物品(格)) ++空位;
    }
  }
  return 空位;
}

std::int32_t 背包类::取仓库空位叠加(std::string_view 名字, std::int32_t 绑定, std::int32_t& 数量,
                           std::int32_t 种类) const {
  std::int32_t 格 = 0;
  std::int32_t 首个空格 = 0;
  // The warehouse is a single range, so one search settles both the stack and the empty slot.
  if (找叠加(仓库范围(), 名字, 绑定, 种类, 数量, 格, 首个空格)) return 格;
  if (首个空格 != 0) 数量 = 0;
  return 首个空格;
}

void 背包类::置物品(std::int32_t 格, const 物品文档& 物品) {
  if (!可置物品(物品)) return;
  character::put_member(document_, std::to_string(格), 物品);
}

物品文档 背包类::取物品(std::int32_t 格) const { return character::member_of(document_, std::to_string(格)); }

物品文档 背包类::取物品1(std::int32_t 格) const {
  if (格 <= 10 || (格 >= 21 && 格 <= 25)) return 取物品(格);
  return 物品文档();
}

物品文档 背包类::取物品2(std::int32_t 格) const {
  if (格 >= 10) return 取物品(格);
  return 物品文档();
}

物品文档 背包类::名字取物品(std::int32_t 格) const { return 取物品(格); }

void 背包类::删物品(std::int32_t 格) { character::remove_member(document_, std::to_string(格)); }

bool 背包类::名字删除物品(std::string_view 名字, std::int32_t 数量, bool 全部, 发送缓冲& 缓冲) {
  TRACE_ROUTINE("背包类.名字删除物品");
  // A negative amount would add units to the first stack it meets.
  if (数量 < 0) return false;
  auto& 物品们 = document_.root().get_object();
  // Slot numbers are collected instead of iterators, because the second pass removes and rewrites
  // members of the same object.
  std::vector<std::int32_t> 匹配格;
  std::int64_t 总数 = 0;
  for (std::int32_t 格 = 背包首格; 格 <= 背包末格; ++格) {
    std::string 键 = std::to_string(格);
    auto it = 物品们.find(键);
    if (it == 物品们.end()) continue;
    if (基础文本(it->value(), "1") != 名字) continue;
    if (!全部 && 基础整数(it->value(), "270") != 0) continue;
    总数 += 基础整数(it->value(), "203");
    匹配格.push_back(格);
  }
  // Counted before anything is taken: a bag short of the amount keeps every stack.
  if (总数 < 数量) return false;

  // Example: 60 units from stacks of 30 in slot 41 and 50 in slot 45. Slot 41 is removed and 30
  // remain to take, then slot 45 is rewritten with 20, so the list holds two changed slots.
  std::int64_t 剩余 = 数量;
  std::int32_t 变动数 = 0;
  封包写入类 条目;
  bool 完成 = false;
  for (std::int32_t 格 : 匹配格) {
    const std::string 键 = std::to_string(格);
    std::int32_t 现有 = 基础整数(物品们.at(键), "203");
    ++变动数;
    // Strictly greater: a stack that matches the rest exactly is removed below instead of staying
    // behind with 0 units.
    if (现有 > 剩余) {
      物品文档 物品 = character::member_of(document_, 键);
      物品.set_int("//0.203", 现有 - 剩余);
      character::put_member(document_, 键, 物品);
      快速_道具包(条目, 格, 物品);
      完成 = true;
      break;
    }
    character::remove_member(document_, 键);
    // An emptied slot is its slot byte and the empty body.
    快速_道具包(条目, 格, 物品文档());
    剩余 -= 现有;
    if (剩余 == 0) {
      完成 = true;
      break;
    }
  }
  // Reached with an amount of 0 and no matching stack: the count check passes, the loop never runs
  // and 缓冲 stays untouched.
  if (!完成) return false;
  快速_组合背包(缓冲, 变动数, 条目.取字节集());
  return true;
}

std::int32_t 背包类::取仓库空位() const { return 首个空位(仓库范围()); }

物品文档 背包类::ID取物品(std::int32_t 唯一ID) const {
  // Walks the whole document, worn equipment and warehouse included. Pass an id other than 0,
  // since an item without "306" reads as 0.
  for (const auto& 成员 : document_.root().get_object()) {
    if (基础整数(成员.value(), "306") == 唯一ID) return character::member_of(document_, 成员.key());
  }
  return 物品文档();
}

std::int32_t 背包类::取魂窍空位() const { return 首个空位({5401, 5500}); }
