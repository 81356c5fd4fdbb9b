// Where world monsters appear: the walkable points of the maps, one point file a map,
// under "/data/地图/无障碍/" (and the ghost and chest points in folders of their own).
#include <algorithm>
#include <array>
#include <filesystem>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "battle/monsters/registry.h"
#include "core/config.h"
#include "core/log.h"
#include "core/random.h"
#include "world/map_cache.h"
#include "world/point_files.h"

namespace {

constexpr std::string_view k无障碍 = "/data/地图/无障碍/";

struct 点类 {
  std::string_view 种类;
  std::string_view 目录;
  std::span<const std::string_view> 文件;
};

constexpr std::array<std::string_view, 3> k抓鬼{"地府主城.txt", "鬼门关.txt", "奈何桥.txt"};
constexpr std::array<std::string_view, 8> k除暴{"揽仙镇外.txt", "轩辕坟一层.txt", "轩辕坟二层.txt", "轩辕坟三层.txt",
                                             "桃柳林.txt",   "官道北.txt",     "官道南.txt",     "轩辕庙.txt"};
constexpr std::array<std::string_view, 1> k元魔{"试道场.txt"};
constexpr std::array<std::string_view, 1> k海盗{"无名小镇.txt"};
constexpr std::array<std::string_view, 1> k海盗A{"东海渔村.txt"};
constexpr std::array<std::string_view, 1> k宝箱{"天墉城.txt"};

constexpr std::array<点类, 6> k点类{{
    {"抓鬼", "/data/地图/抓鬼无障碍/", k抓鬼},
    {"除暴", k无障碍, k除暴},
    {"元魔", k无障碍, k元魔},
    {"海盗", k无障碍, k海盗},
    {"海盗A", k无障碍, k海盗A},
    {"宝箱", "/data/地图/宝箱无障碍/", k宝箱},
}};

// Every point file of the walkable maps, sub-folders included (as paths below the
// folder), in name order so that one draw always picks the same file; without the
// arena and the gang hall, whose monsters come from spawners of their own.
std::vector<std::string> 各地图点文件() {
  std::vector<std::string> 文件;
  const std::filesystem::path 目录 = core::run_path(std::string(k无障碍));
  std::error_code 错误;
  for (std::filesystem::recursive_directory_iterator 项(目录, 错误), 尾; !错误 && 项 != 尾; 项.increment(错误)) {
    if (!项->is_regular_file(错误) || 项->path().extension() != ".txt") continue;
    文件.push_back(项->path().lexically_relative(目录).generic_string());
  }
  std::sort(文件.begin(), 文件.end());
  for (std::string_view 除外 : {"试道场.txt", "帮派总坛.txt"}) {
    const auto 项 = std::find(文件.begin(), 文件.end(), 除外);
    if (项 != 文件.end()) 文件.erase(项);
  }
  return 文件;
}

// A listed point file that is missing is the operator's data error: its draws place
// nothing, so the file is named in the log, once a path for the process's life.
void 报告缺失(const std::string& 路径) {
  static std::mutex 锁;
  static std::set<std::string> 已报;
  const std::string 全路径 = core::run_path(路径);
  std::error_code 错误;
  if (std::filesystem::is_regular_file(全路径, 错误)) return;
  std::lock_guard 守(锁);
  if (已报.insert(全路径).second) 输出系统日志("点文件缺失:" + 路径);
}

template <class 名单>
std::string 抽文件(const 名单& 文件) {
  if (文件.empty()) return {};
  return std::string(文件[static_cast<std::size_t>(取快速随机数(1, static_cast<std::int32_t>(文件.size())) - 1)]);
}

}  // namespace

std::string 怪物类::取随机坐标(std::string_view 种类) const {
  for (const 点类& 类 : k点类) {
    if (类.种类 != 种类) continue;
    const std::string 路径 = std::string(类.目录) + 抽文件(类.文件);
    std::string 行 = 抽一行(读位置行(路径));
    if (行.empty()) 报告缺失(路径);
    return 行;
  }
  const std::string 文件 = 抽文件(各地图点文件());
  if (文件.empty()) return {};
  return 抽一行(读位置行(std::string(k无障碍) + 文件));
}

std::string 怪物类::取指定地图随机坐标(std::string_view 地图名) const {
  // The name comes from an operator's file: it names a map, never a path elsewhere.
  if (地图名.find_first_of("/\\") != std::string_view::npos || 地图缓存().名取ID(地图名) == 0) return {};
  const std::vector<std::string> 行 = 读位置行(std::string(k无障碍) + std::string(地图名) + ".txt");
  if (行.empty()) return {};
  const std::int32_t 数 = static_cast<std::int32_t>(行.size());
  return 行[static_cast<std::size_t>(std::clamp(外部_取随机数(1, 数), 1, 数) - 1)];
}

void 怪物类::检查点文件() const {
  for (const 点类& 类 : k点类) {
    for (std::string_view 文件 : 类.文件) 报告缺失(std::string(类.目录) + std::string(文件));
  }
}
