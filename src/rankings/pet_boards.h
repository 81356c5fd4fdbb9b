// The pet boards: every pet of level 60 or more of every character on the boards of
// 武学, 物伤 and 法伤 (when that value is not 0), 防御 and 速度 (always).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "net/hex_bytes.h"
#include "rankings/sort.h"

namespace rankings {

// In the order the boards are built: 武学, 物伤, 法伤, 防御, 速度.
using 宠物排行列表 = std::array<排行列表, 5>;

// Puts the pets of a pet store document on the lists they qualify for.
void 收入宠物(宠物排行列表& 列表, const boost::json::value& 宠物们, std::string_view 主人);
// Sorts each list and writes its board.
void 宠物排行(宠物排行列表& 列表);

// An entry: the owner id as eight hex digits, the key "<pet hex8>:<owner hex8>", name,
// level, the board's stat and the owner's name.
字节集 子宠物武学排行(const std::string& 文本);
字节集 子宠物物伤排行(const std::string& 文本);
字节集 子宠物法伤排行(const std::string& 文本);
字节集 子宠物防御排行(const std::string& 文本);
字节集 子宠物速度排行(const std::string& 文本);

}  // namespace rankings
