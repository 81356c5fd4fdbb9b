// The 道行 ranking: seven boards, one per level band, and the hall of fame (828E), whose
// five best are read from the hall-of-fame lists the last rebuild left.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>
#include <span>
#include <string>
#include <string_view>

#include "net/connection_id.h"
#include "net/hex_bytes.h"
#include "rankings/sort.h"

class 封包读取类;

namespace rankings {

// The seven bands: the levels of the board (both ends inclusive), and the label and low
// level the hall of fame shows for it (band 1 holds levels 45 to 79 but is called 60-79).
struct 道行分段 {
  std::int32_t 低;
  std::int32_t 高;
  std::string_view 标签;
  std::int32_t 显示低;
};
inline constexpr 道行分段 k道行分段[] = {
    {45, 79, "60-79", 60},      {80, 89, "80-89", 80},      {90, 99, "90-99", 90},      {100, 109, "100-109", 100},
    {110, 119, "110-119", 110}, {120, 129, "120-129", 120}, {130, 139, "130-139", 130},
};

// The first five entries of each band of a sorted 道行 list, in band order: what the hall
// of fame shows, split once per rebuild.
using 道行名人 = std::array<std::vector<std::shared_ptr<const std::string>>, std::size(k道行分段)>;
道行名人 道行各段前五(const 排行列表& 列表);

// Splits the sorted 道行 list into the bands (each keeps the list's order) and writes each
// band's board; a band empty now keeps its file and first place.
void 组道行排行(const 排行列表& 列表);
// One band's board "道行<low>-<high>.ph" and its first place under "102", slot "<high>".
void 组合道行排行(std::span<const std::string* const> 文本们, std::int32_t 低, std::int32_t 高);
// A band board's entry: name, 道行, a zero field, the id as eight hex digits, level, 门派,
// look.
字节集 子道行排行(const std::string& 文本);

// 828E: type 1 and a band label, or a stat type (3 物伤, 4 法伤, 5 防御, 6 速度); 828F with
// the first five of the hall-of-fame list. No reply for anything else, for an empty list,
// or before the first rebuild.
void 名人堂(net::ConnectionId 连接, 封包读取类& 读取);
// One hall entry: the server name, name, the id in hex without leading zeros, the value
// (道行, or the stat), the look fields and a closing 00.
字节集 名人子道排行(const std::string& 文本);
字节集 名人子4维排行(const std::string& 文本, std::string_view 属性);

}  // namespace rankings
