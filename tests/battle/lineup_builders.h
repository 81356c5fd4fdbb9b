// The enemy line-up builders reached as the PVE entry reaches them: the kind text picks
// the row, the row passes its arguments (the own side's level, the attacked world
// monster, the own side's count), and the builder registered under the row's name fills
// the enemy side. The world monster registry holds the fixture's monsters; the monster
// configuration and the equipment table are the sample's. Draws follow the test's script.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "battle/lineups/enemy_family.h"
#include "battle/pve_entry.h"
#include "character/document.h"
#include "core/random.h"
#include "support/monster_registry.h"
#include "support/sample_data.h"
#include "support/services.h"

namespace battle_test {

class LineupBuilders : public testing::Test {
 protected:
  void SetUp() override {
    settings_ = test_support::services();
    if (!settings_) GTEST_SKIP() << "MariaDB and Memcached not configured";
    ASSERT_TRUE(怪物缓存().open("127.0.0.1", settings_->monster_cache_port));
    scope_.emplace();
    test_support::lay_monsters(monsters());
    ASSERT_TRUE(test_support::load_sample_table("怪物配置"));
    ASSERT_TRUE(test_support::load_sample_table("装备配置"));
    注册敌方阵容();
  }
  void TearDown() override {
    core::random::reset();
    丢弃开战提交();
    test_support::unload_table("怪物配置");
    test_support::unload_table("装备配置");
    scope_.reset();
  }
  virtual std::string monsters() const { return "{}"; }

  // The enemy side the kind's row builds for own-side level L, world monster A and an own
  // side of N entries.
  static 阵容列表 build(const std::string& kind, std::int32_t L, std::int32_t A = 0, std::int32_t N = 1) {
    阵容列表 side;
    const std::optional<PVE分派> row = 分派PVE(kind, PVE实参{.等级 = L, .值 = A, .数 = N});
    EXPECT_TRUE(row.has_value()) << kind;
    if (row) {
      EXPECT_TRUE(生成敌方(row->敌方, side)) << kind;
    }
    return side;
  }

  // One field of every member, in side order.
  template <class F>
  static auto column(const 阵容列表& side, F field) {
    std::vector<std::decay_t<decltype(field(side[0]))>> v;
    for (const 阵容成员记录& m : side) v.push_back(field(m));
    return v;
  }
  static std::vector<std::int32_t> ids(const 阵容列表& s) { return column(s, [](auto& m) { return m.成员ID; }); }
  static std::vector<std::int32_t> places(const 阵容列表& s) { return column(s, [](auto& m) { return m.站位; }); }
  static std::vector<std::string> names(const 阵容列表& s) { return column(s, [](auto& m) { return m.名字; }); }
  static std::vector<std::int32_t> icons(const 阵容列表& s) { return column(s, [](auto& m) { return m.头像; }); }
  static std::vector<std::int32_t> levels(const 阵容列表& s) { return column(s, [](auto& m) { return m.等级; }); }
  static std::vector<std::int32_t> schools(const 阵容列表& s) { return column(s, [](auto& m) { return m.门派; }); }

  std::optional<test_support::ServiceSettings> settings_;
  std::optional<test_support::MonsterRegistryScope> scope_;
};

inline const std::vector<std::int32_t> kEnemyPlaces{3, 2, 4, 1, 5, 8, 7, 9, 6, 10};
inline const std::vector<std::int32_t> kFrontPlaces{3, 2, 4, 1, 5};

// n values v.
template <class T>
std::vector<T> times(std::size_t n, const T& v) {
  return std::vector<T>(n, v);
}
// a, then n - 1 values b.
template <class T>
std::vector<T> lead(const T& a, std::size_t n, const T& b) {
  std::vector<T> v(n, b);
  v[0] = a;
  return v;
}

}  // namespace battle_test
