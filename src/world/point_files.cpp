/*
 * Splits a position file into its non-empty lines and draws one at random.
 */
#include "world/point_files.h"

#include "core/config.h"
#include "core/random.h"
#include "core/text.h"

std::vector<std::string> 读位置行(std::string_view 路径) {
  std::string 文本;
  if (!core::read_text_file(core::run_path(路径), 文本)) return {};
  std::vector<std::string> 行;
  std::string_view 余下 = 文本;
  while (!余下.empty()) {
    const std::size_t 换行 = 余下.find("\r\n");
    const std::string_view 这行 = 余下.substr(0, 换行);
    if (!这行.empty()) 行.emplace_back(这行);
    if (换行 == std::string_view::npos) break;
    余下.remove_prefix(换行 + 2);
  }
  return 行;
}

std::string 抽一行(const std::vector<std::string>& 行) {
  if (行.empty()) return {};
  // The draw counts from 1, so one is taken off for the index: with 3 lines, 1 to 3 become 0 to 2.
  return 行[static_cast<std::size_t>(取快速随机数(1, static_cast<std::int32_t>(行.size())) - 1)];
}
