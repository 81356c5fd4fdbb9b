// 魂器附加属性: what a soul artefact of a given level adds, read by the round start (the
// 薄暮 defence and the 锋芒 armour-break chance), the round end (taking them away again),
// the counters of a hit (the 轮回 heal) and the strikes. An artefact writes only some of
// its seven values; the rest stay 0.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

struct 魂器附加值 {
  std::array<std::int32_t, 7> 值{};  // values 1 to 7 at 0 to 6

  std::int32_t 取(std::size_t 编号) const { return 编号 >= 1 && 编号 <= 值.size() ? 值[编号 - 1] : 0; }
};

// The values of the named artefact at that level; all 0 for a name the table lacks. Most
// are "L × k + L − 1", so a level of 0 gives −1 (魂器·锋芒, 4L, gives 0).
魂器附加值 魂器附加属性(std::string_view 魂器名, std::int32_t 等级);
