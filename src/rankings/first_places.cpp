/*
 * Keeps the first places in one JSON file that is read afresh on each call, with a single mutex
 * shared by readers and writers.
 */
#include "rankings/first_places.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include "core/config.h"
#include "core/file_replace.h"

namespace rankings {
namespace {

constexpr std::string_view k文件 = "/排行/排行第一.json";

std::mutex& 文件锁() {
  static std::mutex 锁;
  return 锁;
}

// Takes no lock itself: both callers already hold 文件锁, and locking that mutex twice on one thread
// is not allowed.
core::JsonTable 读文件() {
  std::ifstream 文件(core::run_path(k文件), std::ios::binary);
  const std::string 文本((std::istreambuf_iterator<char>(文件)), std::istreambuf_iterator<char>());
  return core::JsonTable::from_text(文本);
}

}  // namespace

bool 记录排行第一(std::string_view 榜码, std::string_view 槽, std::int32_t 角色ID) {
  // Held from the read to the replace; otherwise two updates could start from the same text and
  // the later write would drop the earlier one.
  std::lock_guard lock(文件锁());
  core::JsonTable 表 = 读文件();
  core::JsonTable 榜 = 表.object(榜码);
  榜.set_int(槽, 角色ID);
  表.set_object(榜码, 榜);
  return core::replace_file(core::run_path(k文件), 表.dump_formatted());
}

core::JsonTable 读排行第一() {
  std::lock_guard lock(文件锁());
  return 读文件();
}

}  // namespace rankings
