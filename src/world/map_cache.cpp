#include "world/map_cache.h"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <array>
#include <vector>

#include "core/config.h"
#include "core/executor.h"
#include "core/random.h"
#include "core/text.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "net/packet_writer.h"
#include "world/option_routes.h"

namespace {

using core::JsonTable;

// The maps the grinding quests send players to, in the order a draw indexes them.
constexpr std::array<std::int32_t, 19> k刷道地图{1000,  5000,  3000,  27002, 20000, 22001, 21001, 23000, 7000, 25000,
                                              19000, 8000,  10000, 14000, 13000, 15000, 16000, 12000, 11000};
// An NPC the grinding quests never send anyone to.
constexpr std::int32_t k不刷道NPC = 16024;

// A data file of the run directory as a table; a file that is missing or does not hold a
// JSON object gives the empty table, which loads as a map without NPCs or without exits.
JsonTable 读数据文件(const std::string& 相对路径) {
  std::string 文本;
  JsonTable 表;
  if (core::read_text_file(core::run_path(相对路径), 文本)) 表.parse(文本);
  return 表;
}

// A member of a JSON object, or nullptr (also when the value is no object).
const boost::json::value* 成员(const boost::json::value& 对象, std::string_view 名称) {
  const auto* o = 对象.if_object();
  return o == nullptr ? nullptr : o->if_contains(名称);
}

std::int32_t 地图整数成员(const boost::json::value& 对象, std::string_view 名称) {
  const auto* v = 成员(对象, 名称);
  return v == nullptr ? 0 : JsonTable::value_integer(*v);
}

std::string 文本成员(const boost::json::value& 对象, std::string_view 名称) {
  const auto* v = 成员(对象, 名称);
  return v == nullptr ? std::string() : JsonTable::value_text(*v);
}

// A draw from 1 to 数量 as a 0-based index, kept inside the list whatever the generator
// (or a test's script) answers.
std::size_t 随机序号(std::size_t 数量) {
  const std::int32_t 序号 = 外部_取随机数(1, static_cast<std::int32_t>(数量));
  return static_cast<std::size_t>(std::clamp<std::int32_t>(序号, 1, static_cast<std::int32_t>(数量)) - 1);
}

// The entry of the map an id names (through "MapID.json", as every id lookup goes), or
// nullptr.
const 地图缓存类::地图条目* 取条目(const 地图缓存类::快照& 快照, std::int32_t 地图) {
  const auto 名 = 快照.地图ID表.find(std::to_string(地图));
  if (名 == 快照.地图ID表.end()) return nullptr;
  const auto 条目 = 快照.地图表.find(名->second);
  return 条目 == 快照.地图表.end() ? nullptr : 条目->second.get();
}

// One NPC of a map as its file gives it, or nullptr.
const boost::json::value* 取NPC(const 地图缓存类::快照& 快照, std::int32_t 地图, std::int32_t NPC) {
  const 地图缓存类::地图条目* 条目 = 取条目(快照, 地图);
  if (条目 == nullptr) return nullptr;
  const auto* 值 = 成员(条目->NPC.root(), std::to_string(NPC));
  return 值 != nullptr && 值->is_object() ? 值 : nullptr;
}

// One map's entry from its two files (加入): the NPC file is named by the map's id, the
// exit file by its name.
std::shared_ptr<const 地图缓存类::地图条目> 加入(std::string_view 名称, std::int32_t ID) {
  auto 条目 = std::make_shared<地图缓存类::地图条目>();
  条目->ID = ID;
  条目->NPC = 读数据文件("/data/地图/NPC/" + std::to_string(ID) + ".json");
  地图缓存类::组合NPC数据(条目->缓存, 条目->NPC);
  条目->出口 = 读数据文件("/data/地图/出口/" + std::string(名称) + ".json");
  地图缓存类::组合出口数据(条目->缓存, 条目->出口);
  return 条目;
}

}  // namespace

地图缓存类::地图缓存类() : 快照_(std::make_shared<const 快照>()) {}

std::shared_ptr<const 地图缓存类::快照> 地图缓存类::取快照() const {
  std::lock_guard 锁(快照锁_);
  return 快照_;
}

地图缓存类& 地图缓存() {
  // Never destroyed: lookups may come from any thread until the process ends.
  static auto* 实例 = new 地图缓存类;
  return *实例;
}

void 地图缓存类::创建() {
  TRACE_ROUTINE("地图缓存类.创建");
  // Two rebuilds at once would each start from the same old snapshot, and the one that
  // finished last would win even with older files.
  std::lock_guard 锁(创建锁_);
  auto 新 = std::make_shared<快照>();
  // Maps dropped from the list keep their entries (they are shared, not copied).
  新->地图表 = 取快照()->地图表;

  const JsonTable ID表 = 读数据文件("/data/地图/MapID.json");
  for (const auto& 项 : ID表.root().as_object()) {
    新->地图ID表.insert_or_assign(std::string(项.key()), JsonTable::value_text(项.value()));
  }
  const JsonTable 名表 = 读数据文件("/data/地图/Map名.json");
  for (const auto& 项 : 名表.root().as_object()) {
    const std::int32_t ID = JsonTable::value_integer(项.value());
    新->地图名表.insert_or_assign(std::string(项.key()), ID);
    新->地图表.insert_or_assign(std::string(项.key()), 加入(项.key(), ID));
  }
  for (const auto& [名, 条目] : 新->地图表) {
    if (const auto* NPC们 = 条目->NPC.root().if_object()) {
      for (const auto& 项 : *NPC们) 新->NPC表.insert(core::text_to_int32(项.key()));
    }
  }

  std::shared_ptr<const 快照> 旧 = std::move(新);
  {
    std::lock_guard 换锁(快照锁_);
    快照_.swap(旧);
  }
  // 旧 is freed here, outside the lock (unless a reader still holds it): freeing a whole
  // snapshot takes longer than a lookup should wait.
  core::set_map_names(this);
}

void 地图缓存类::重建(std::function<void()> 完成) {
  auto 任务 = [this, 完成 = std::move(完成)] {
    创建();
    if (完成 && !core::post_logic(完成)) 完成();
  };
  if (!core::post_worker(任务)) 任务();
}

std::string 地图缓存类::ID取名(std::int32_t 地图) const {
  const auto 快照 = 取快照();
  const auto 名 = 快照->地图ID表.find(std::to_string(地图));
  return 名 == 快照->地图ID表.end() ? std::string() : 名->second;
}

std::int32_t 地图缓存类::名取ID(std::string_view 名称) const {
  const auto 快照 = 取快照();
  const auto ID = 快照->地图名表.find(名称);
  return ID == 快照->地图名表.end() ? 0 : ID->second;
}

void 地图缓存类::取缓存(发送缓冲& 缓冲, std::int32_t 地图) const {
  const auto 快照 = 取快照();
  if (const 地图条目* 条目 = 取条目(*快照, 地图)) 缓冲.追加(条目->缓存.取内容());
}

void 地图缓存类::组合出口数据(发送缓冲& 缓冲, const JsonTable& 出口表) {
  const auto* 出口 = 出口表.root().if_object();
  if (出口 == nullptr || 出口->empty()) return;
  封包写入类 写入;
  写入.写短整数(0xFFFB, true);
  写入.写字节(1);
  写入.写短整数(static_cast<std::int32_t>(出口->size()), true);
  for (const auto& 项 : *出口) {
    写入.写文本(项.key());
    const std::string 进入坐标 = 文本成员(项.value(), "进入坐标");
    // One exit without its place spoils the whole list: the client gets none of them.
    if (进入坐标.empty()) return;
    const auto 部分 = core::split(进入坐标, '.');
    if (部分.size() != 3) continue;
    写入.写短整数(core::text_to_int32(部分[0]), true);
    写入.写短整数(core::text_to_int32(部分[1]), true);
    写入.写空白(4);
  }
  写入.追加封包到(缓冲);
}

void 地图缓存类::组合NPC数据(发送缓冲& 缓冲, const JsonTable& NPC表) {
  const auto* NPC们 = NPC表.root().if_object();
  if (NPC们 == nullptr) return;
  封包写入类 写入;
  for (const auto& 项 : *NPC们) {
    const std::int32_t ID = core::text_to_int32(项.key());
    const boost::json::value& NPC = 项.value();
    const std::int32_t 图标 = 地图整数成员(NPC, "图标");
    // The appear packet in its NPC form: object kind 4, no weapon, the look three times.
    写入.清空();
    写入.写短整数(0xFFF9, true);
    写入.写整数(ID, true);
    写入.写短整数(地图整数成员(NPC, "X"), true);
    写入.写短整数(地图整数成员(NPC, "Y"), true);
    写入.写短整数(地图整数成员(NPC, "Z"), true);
    写入.写整数(图标, true);
    写入.写整数(0, true);
    写入.写短整数(4, true);
    写入.写空白(12);
    写入.写文本(文本成员(NPC, "名称"));
    写入.写空白(13);
    写入.写整数(图标, true);
    写入.写空白(64);
    写入.写整数(图标, true);
    写入.写空白(7);
    写入.追加封包到(缓冲);
    // Its state: none set.
    写入.清空();
    写入.写短整数(0xF0E7, true);
    写入.写整数(ID, true);
    写入.写字节(0);
    写入.追加封包到(缓冲);
  }
}

坐标记录 地图缓存类::取传送坐标(std::int32_t 地图, std::string_view 出口名) const {
  const auto 快照 = 取快照();
  坐标记录 坐标;
  const 地图条目* 条目 = 取条目(*快照, 地图);
  if (条目 == nullptr) return 坐标;
  const auto* 出口 = 成员(条目->出口.root(), 出口名);
  if (出口 == nullptr) return 坐标;
  const std::string 传送坐标 = 文本成员(*出口, "传送坐标");
  const auto 部分 = core::split(传送坐标, '.');
  if (部分.size() <= 2) return 坐标;
  坐标.x = core::text_to_int32(部分[0]);
  坐标.y = core::text_to_int32(部分[1]);
  const auto 目的地 = 快照->地图名表.find(出口名);
  坐标.地图 = 目的地 == 快照->地图名表.end() ? 0 : 目的地->second;
  return 坐标;
}

bool 地图缓存类::取NPC对话(std::int32_t 地图, std::int32_t NPC, std::int32_t& 图标, std::string& 名称,
                          std::string& 对话) const {
  const auto 快照 = 取快照();
  const boost::json::value* 值 = 取NPC(*快照, 地图, NPC);
  if (值 == nullptr) {
    图标 = 0;
    名称.clear();
    对话.clear();
    return false;
  }
  图标 = 地图整数成员(*值, "图标");
  名称 = 文本成员(*值, "名称");
  对话 = 文本成员(*值, "对话");
  return 图标 != 0;
}

bool 地图缓存类::取NPC坐标(std::int32_t 地图, std::int32_t NPC, 坐标记录& 坐标) const {
  const auto 快照 = 取快照();
  const boost::json::value* 值 = 取NPC(*快照, 地图, NPC);
  if (值 == nullptr) return false;
  坐标.x = 地图整数成员(*值, "X");
  坐标.y = 地图整数成员(*值, "Y");
  坐标.地图 = 地图;
  return true;
}

std::int32_t 地图缓存类::名取NPC(std::int32_t 地图, std::string_view 名称) const {
  const auto 快照 = 取快照();
  const 地图条目* 条目 = 取条目(*快照, 地图);
  const auto* NPC们 = 条目 == nullptr ? nullptr : 条目->NPC.root().if_object();
  if (NPC们 == nullptr) return 0;
  for (const auto& 项 : *NPC们) {
    if (文本成员(项.value(), "名称") == 名称) return core::text_to_int32(项.key());
  }
  return 0;
}

bool 地图缓存类::是地图NPC(std::int32_t NPC) const { return 取快照()->NPC表.contains(NPC); }

bool 地图缓存类::取刷道NPC(std::int32_t& NPC, std::string& 名称, 坐标记录& 坐标) const {
  const auto 快照 = 取快照();
  const std::int32_t 地图 = k刷道地图[随机序号(k刷道地图.size())];
  const 地图条目* 条目 = 取条目(*快照, 地图);
  const auto* NPC们 = 条目 == nullptr ? nullptr : 条目->NPC.root().if_object();
  if (NPC们 == nullptr) return false;
  // Drawn among the NPCs other than 16024 at once: redrawing until another comes up
  // never ends on a map where 16024 stands alone. Nor is an NPC drawn whose click or menu
  // would never fight the round: the team could only give it up.
  std::vector<const boost::json::key_value_pair*> 可选;
  for (const auto& 项 : *NPC们) {
    const std::int32_t NPC号 = core::text_to_int32(项.key());
    if (NPC号 != k不刷道NPC && 可作刷道目标(NPC号)) 可选.push_back(&项);
  }
  if (可选.empty()) return false;
  const auto* 选中 = 可选[随机序号(可选.size())];
  if (!选中->value().is_object()) return false;
  NPC = core::text_to_int32(选中->key());
  名称 = 文本成员(选中->value(), "名称");
  坐标.x = 地图整数成员(选中->value(), "X");
  坐标.y = 地图整数成员(选中->value(), "Y");
  坐标.地图 = 地图;
  return true;
}
