/*
 * Fetches a monster's display data from the registry, draws a magic weapon and maps a progress
 * step to its star god. The three functions share no state.
 */
#include "battle/lineups/monster_lookups.h"

#include <boost/json/object.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>
#include <string_view>

#include "battle/monsters/registry.h"
#include "core/json_table.h"
#include "core/random.h"

void 缓存_取怪物(std::int32_t 怪物ID, std::string* 名字, std::int32_t* 头像, std::int32_t* 等级, std::string* 类型) {
  const 怪物记录* 记录 = 怪物注册表().取怪物(怪物ID);
  if (记录 == nullptr) return;
  const boost::json::object& 怪物 = 记录->root().as_object();
  // The output's pointer type picks the conversion at compile time: text for std::string, a whole
  // number otherwise. A null output or a missing key leaves the caller's value alone.
  auto 读 = [&](std::string_view 键, auto* 输出) {
    const boost::json::value* 值 = 怪物.if_contains(键);
    if (输出 == nullptr || 值 == nullptr) return;
    if constexpr (std::is_same_v<std::remove_pointer_t<decltype(输出)>, std::string>) {
      *输出 = 配置表::value_text(*值);
    } else {
      *输出 = 配置表::value_integer(*值);
    }
  };
  读("名字", 名字);
  读("头像", 头像);
  读("等级", 等级);
  读("类型", 类型);
}

std::string 取随机法宝() {
  static constexpr std::array<std::string_view, 7> 法宝表{"混元金斗", "番天印", "九龙神火罩", "定海珠",
                                                        "金蛟剪",   "阴阳镜", "卸甲金葫"};
  // The clamp keeps the index inside 0 to 6 even if the draw leaves its range.
  const std::int32_t 行 = std::clamp(外部_取随机数(1, 7), 1, 7);
  return std::string(法宝表[行 - 1]);
}

void 进度取星神信息(std::int32_t 进度, std::int32_t& 性别, std::int32_t& 门派, std::string& 名字) {
  struct 星神 {
    std::string_view 名字;
    std::int32_t 性别;
    std::int32_t 门派;
  };
  static constexpr std::array<星神, 12> 星神表{{
      {"天魁星神", 1, 5},
      {"天元星神", 1, 4},
      {"天毒星神", 2, 2},
      {"天罡星神", 1, 5},
      {"天妖星神", 2, 3},
      {"天杀星神", 2, 1},
      {"天狼星神", 2, 4},
      {"天戮星神", 1, 1},
      {"天光星神", 2, 1},
      {"天灭星神", 2, 5},
      {"天劫星神", 1, 5},
      {"天芒星神", 2, 4},
  }};
  // Step 11 reads index 10, 天劫星神; steps 0 and 12 both fall to the last row.
  const 星神& 行 = 进度 >= 1 && 进度 <= 11 ? 星神表[进度 - 1] : 星神表.back();
  性别 = 行.性别;
  门派 = 行.门派;
  名字 = std::string(行.名字);
}
