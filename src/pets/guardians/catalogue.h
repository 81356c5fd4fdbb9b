// The guardians a character can recruit, and what a guardian is worth in battle.
//
// The catalogue is fixed: fifteen guardians in three tiers (the attendants and the elders
// are paid in 游戏币, the gods in 金元宝). A guardian's five elements and four attributes
// follow from its owner's level and its rank factor, by its school's column of a formula
// table; recruiting and the preview each have their own table, and the two differ (the
// preview shows 金 54 where a recruited 云霄童子 of level 100 gets 81), as the client
// has always shown them. Nothing recomputes a stored guardian: it keeps the values of
// its recruitment.
#pragma once

#include <cstdint>
#include <string_view>

#include "character/guardian_store.h"

namespace pets {

struct 守护条目 {
  std::string_view 名字;
  std::int32_t 头像;
  std::int32_t 系数;  // the rank factor: the multiplier of the owner's level
  std::int32_t 类型;  // 1 the attendants, 2 the elders, 3 the gods
  std::int32_t 门派;  // 1 to 5
  std::int32_t 游戏币价;
  std::int32_t 金元宝价;
};

inline constexpr std::int32_t k神守护类型 = 3;  // the tier paid in 金元宝

enum class 守护公式 { 召唤, 预览 };

}  // namespace pets

// The catalogue entry of that exact name (no trimming, no path); nullptr for any other.
const pets::守护条目* 守护名取守护信息(std::string_view 名字);

// A new record for the entry at the owner's level: 亲密 0, the ID (left out when 0, as
// for a preview), 名字 and 原名 the catalogue name, 门派, 等级, 头像, 类型, the five
// elements and four attributes of the table asked for, then the battle values of
// 计算守护. The keys stand in that order.
守护记录 新守护记录(const pets::守护条目& 条目, std::int32_t 等级, pets::守护公式 公式, std::int32_t ID = 0);

// Writes 最大气血, 气血 (the same), 物伤, 法伤, 速度 and 防御 from the record's 等级,
// attributes and elements. A guardian has no mana.
void 计算守护(守护记录& 守护);
