// The board files: every ranking board is rendered once per rebuild as the finished
// F0 D5 packet, frame included, stored as a file in the run directory's folder 排行 and
// kept in memory, so a request only sends bytes. One writer renders every board.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/hex_bytes.h"
#include "rankings/sort.h"

class 封包写入类;

namespace rankings {

// A board keeps its first entries only.
inline constexpr std::size_t k榜单条数 = 100;

// The level band of a banded board (both ends inclusive).
struct 分段 {
  std::int32_t 低 = 0;
  std::int32_t 高 = 0;
};

// One entry's bytes (field count and fields, no frame) from its entry text.
using 子项函数 = 字节集 (*)(const std::string& 文本);

// The names of every board file the boards write, bands included ("等级.ph",
// "道行80-89.ph", "武器70-79.ph", …).
const std::vector<std::string>& 排行榜文件名表();

// A board's whole file as the last write left it, or as start-up found it in 排行; null
// when it has none. Immutable: a later write swaps in a new one. Any thread.
std::shared_ptr<const std::string> 取排行榜(std::string_view 文件名);

// Start-up: makes the folder 排行 when it is missing and takes the files already in it
// under the board names into memory, so a board that later rebuilds leave alone is still
// served.
void 载入排行榜文件();

// Renders a board and stores it: the eight fixed bytes of the board (command, code and
// stamp, as hex), the count (the first k榜单条数 texts at most), the band marker (01, or 02
// with the band's bounds), each entry by 子项, the frame. The file is replaced whole
// (a reader finds the old one or the new one) and its bytes kept in memory. An empty
// list writes nothing, so the file of an earlier rebuild stays. False when nothing was
// written (an empty list, a file that could not be written: the memory copy then stays
// as it was too).
bool 写排行榜(std::string_view 头, std::span<const std::string* const> 文本们, std::optional<分段> 段, 子项函数 子项,
             std::string_view 文件名);
// The same with the texts of a sorted list.
bool 写排行榜(std::string_view 头, const 排行列表& 列表, std::optional<分段> 段, 子项函数 子项, std::string_view 文件名);

// The level board "等级.ph" from the sorted 等级 list, and its entry: the id as eight hex
// digits, gang, name, level, 门派 and look.
void 组等级排行(const 排行列表& 列表);
字节集 子等级排行(const std::string& 文本);

}  // namespace rankings
