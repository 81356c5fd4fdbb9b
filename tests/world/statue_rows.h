// The statues of the sample world for the statue tests: the hero-hall champion 16743 and
// the school-1 master 15835 as schema/seed/sample_game.sql seeds them, so the tests and
// scripts/run show the same rows; and an element-hall statue of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "support/paths.h"
#include "support/services.h"

namespace statue_test {

constexpr int kHero = 16743;    // levels 70 to 79, on 天墉城 5000
constexpr int kMaster = 15835;  // school 1, on 天墉城 5000
constexpr int kHall = 16553;    // element hall, 性别 1, levels 90 to 99
constexpr int kHallMap = 29002;
constexpr int kHeroHolder = 1900001;  // the character the seeded hero statue shows

// The seed's statement of the statue rows.
inline std::string seeded_statues() {
  std::string seed;
  if (!core::read_text_file(test_support::source_dir() + "/schema/seed/sample_game.sql", seed)) return {};
  const std::string head = "INSERT IGNORE INTO `雕像` (`id`, `地图`, `坐标`, `称谓`, `角色`, `宠物`, `对话`)";
  const std::size_t from = seed.find(head);
  if (from == std::string::npos) return {};
  const std::size_t to = seed.find(";\n", from);
  return to == std::string::npos ? std::string() : seed.substr(from, to - from);
}

inline void remove_statues(test_support::SqlFixture& sql) {
  sql.exec("DELETE FROM `雕像` WHERE id IN (" + std::to_string(kHero) + ", " + std::to_string(kMaster) + ", " +
           std::to_string(kHall) + ")");
}

// The seeded rows afresh, and the element-hall statue on 29002 with the given champion
// in one element column (its 角色 stays empty).
inline void lay_statues(test_support::SqlFixture& sql, const std::string& element, const std::string& champion) {
  remove_statues(sql);
  const std::string seeded = seeded_statues();
  ASSERT_FALSE(seeded.empty()) << "no statue rows in the seed";
  ASSERT_TRUE(sql.exec(seeded)) << sql.error();
  ASSERT_TRUE(sql.exec("INSERT INTO `雕像` (id, 地图, 坐标, 称谓, `" + element + "`, 对话) VALUES (" +
                       std::to_string(kHall) + ", " + std::to_string(kHallMap) + ", '40,40,2', '证道殿魁首', '" +
                       champion + "', '证道殿魁首在此。[一睹风采][挑战证道殿][离开]')"))
      << sql.error();
}

}  // namespace statue_test
