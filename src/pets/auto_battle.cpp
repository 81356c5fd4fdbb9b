#include "pets/auto_battle.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "character/document.h"
#include "core/clock.h"
#include "core/executor.h"
#include "core/json_table.h"
#include "core/trace.h"
#include "net/packet_writer.h"

namespace {

constexpr std::int32_t k默认方法 = 2;

void 写方法(封包写入类& 写入, std::int32_t 战斗者ID) {
  std::int32_t 方式 = 0;
  std::int32_t 技能 = 0;
  ID取自动方法(战斗者ID, 方式, 技能);
  写入.写整数(战斗者ID, true);
  写入.写字节(0);
  写入.写短整数(方式, true);
  写入.写整数(技能, true);
  写入.写字节(0);
}

std::string 方法键(std::int32_t 战斗者ID) { return std::to_string(战斗者ID) + "自动"; }

自动方法 读方法(const std::optional<std::string>& 文本) {
  配置表 记录;
  if (文本) 记录.parse(*文本);
  自动方法 方法{记录.integer("方式"), 记录.integer("技能")};
  if (方法.方式 == 0) 方法 = {k默认方法, k默认方法};
  return 方法;
}

// The stored texts the cache has not taken yet, newest per key, and whether a worker is
// writing them: one writer at a time keeps each key's writes in their order.
struct 待写方法 {
  std::mutex mutex;
  std::condition_variable 写完;
  std::map<std::string, std::pair<std::string, std::uint32_t>> 待写;
  bool 写入中 = false;
};

待写方法& 待写() {
  static 待写方法 d;
  return d;
}

// The methods this process stored, with the instant the cache lets each go: a fighter
// that acts every round is answered from here, not from a cache request on the logic
// executor. Only what this process wrote is kept, so its expiry is known exactly; the
// first read of a method an earlier run stored asks the cache. Logic executor only.
struct 已写方法 {
  std::string 文本;
  core::clock::time_point 到期;
};
constexpr std::size_t k清理间隔 = 4096;

struct 已写表 {
  std::map<std::string, 已写方法> 方法;
  std::size_t 写数 = 0;
};

已写表& 已写() {
  static 已写表 t;
  return t;
}

void 记下已写(const std::string& 键, const std::string& 文本, std::uint32_t 有效秒) {
  const core::clock::time_point 现在 = core::clock::now();
  已写表& t = 已写();
  t.方法[键] = {文本, 现在 + std::chrono::seconds(有效秒)};
  // Now and then the entries the cache has let go are dropped, so the table holds only
  // the fighters of the last hours.
  if (++t.写数 % k清理间隔 != 0) return;
  std::erase_if(t.方法, [&](const auto& 项) { return 项.second.到期 <= 现在; });
}

// A text this process stored that the cache still holds (or has still to take), by key.
std::optional<std::string> 已写文本(const std::string& 键) {
  const auto 项 = 已写().方法.find(键);
  if (项 == 已写().方法.end()) return std::nullopt;
  if (项->second.到期 <= core::clock::now()) {
    已写().方法.erase(项);
    return std::nullopt;
  }
  return 项->second.文本;
}

// The writer: takes what waits, writes it, and goes on until nothing waits. A text stays
// readable from the queue until the cache has it.
void 写出待写方法() {
  for (;;) {
    std::map<std::string, std::pair<std::string, std::uint32_t>> 批;
    {
      std::lock_guard lock(待写().mutex);
      if (待写().待写.empty()) {
        待写().写入中 = false;
        待写().写完.notify_all();
        return;
      }
      批 = 待写().待写;
    }
    for (const auto& [键, 值] : 批) 文档缓存().set(键, 值.first, 值.second);
    std::lock_guard lock(待写().mutex);
    // A newer text of the key came meanwhile: it is written on the next pass.
    for (const auto& [键, 值] : 批) {
      const auto 项 = 待写().待写.find(键);
      if (项 != 待写().待写.end() && 项->second == 值) 待写().待写.erase(项);
    }
  }
}

}  // namespace

void 写自动方法(std::int32_t 战斗者ID, std::string 文本, std::uint32_t 有效秒) {
  const std::string 键 = 方法键(战斗者ID);
  记下已写(键, 文本, 有效秒);
  {
    std::lock_guard lock(待写().mutex);
    待写().待写[键] = {std::move(文本), 有效秒};
    if (待写().写入中) return;
    待写().写入中 = true;
  }
  // Without a running pool (start-up, tests) the write is made here.
  if (!core::post_worker(写出待写方法)) 写出待写方法();
}

void 忘记自动方法() { 已写().方法.clear(); }

void 等待自动方法写完() {
  std::unique_lock lock(待写().mutex);
  待写().写完.wait(lock, [] { return !待写().写入中; });
}

void ID取自动方法(std::int32_t 战斗者ID, std::int32_t& 方式, std::int32_t& 技能) {
  TRACE_ROUTINE("ID取自动方法");
  const std::string 键 = 方法键(战斗者ID);
  std::optional<std::string> 文本 = 已写文本(键);
  if (!文本) 文本 = 文档缓存().get(键);
  const 自动方法 方法 = 读方法(文本);
  方式 = 方法.方式;
  技能 = 方法.技能;
}

std::vector<自动方法> ID取自动方法(std::span<const std::int32_t> 战斗者ID) {
  TRACE_ROUTINE("ID取自动方法");
  std::vector<std::string> 键;
  键.reserve(战斗者ID.size());
  for (const std::int32_t id : 战斗者ID) 键.push_back(方法键(id));
  std::vector<自动方法> 方法;
  方法.reserve(键.size());
  if (键.empty()) return 方法;
  // What still waits for the cache is newer than what the cache holds.
  std::vector<std::optional<std::string>> 文本(键.size());
  for (std::size_t i = 0; i < 键.size(); ++i) 文本[i] = 已写文本(键[i]);
  if (std::any_of(文本.begin(), 文本.end(), [](const auto& t) { return !t.has_value(); })) {
    const std::vector<std::optional<std::string>> 读到 = 文档缓存().get_many(键);
    for (std::size_t i = 0; i < 键.size() && i < 读到.size(); ++i) {
      if (!文本[i]) 文本[i] = 读到[i];
    }
  }
  for (const std::optional<std::string>& t : 文本) 方法.push_back(读方法(t));
  return 方法;
}

void 宠物_取自动战斗(发送缓冲& 缓冲, std::int32_t 角色ID, std::int32_t 宠物ID) {
  TRACE_ROUTINE("宠物_取自动战斗");
  封包写入类 写入;
  写入.写十六进制("90 19");
  写入.写字节(宠物ID != 0 ? 2 : 1);
  写方法(写入, 角色ID);
  if (宠物ID != 0) 写方法(写入, 宠物ID);
  写入.追加封包到(缓冲);
}
