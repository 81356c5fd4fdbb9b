// The world monster registry on the sample world: players in the game on the sample's
// maps (over the real socket), the registry loaded from the test monster cache, the game
// clock fixed. Registry calls run on the logic executor through logic().
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/monsters/registry.h"
#include "character/document.h"
#include "core/clock.h"
#include "core/random.h"
#include "net/bytes_text.h"
#include "support/local_time.h"
#include "support/monster_registry.h"
#include "world/sample_world.h"

namespace battle_test {

using namespace std::chrono_literals;

constexpr std::int32_t kTown = 1000;     // 揽仙镇
constexpr std::int32_t kOutskirts = 1100;  // 揽仙镇外
constexpr std::int32_t kCity = 5000;     // 天墉城
constexpr std::int32_t kVillage = 11000; // 东海渔村
constexpr std::int32_t kHamlet = 23000;  // 无名小镇
constexpr std::int32_t kArena = 38004;   // 试道场
constexpr std::int32_t kUnderworld = 60003;  // 幽冥地府

class MonsterWorld : public world_test::SampleMapsTest {
 protected:
  void SetUp() override {
    SampleMapsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(怪物缓存().open("127.0.0.1", settings_.monster_cache_port));
    scope_.emplace();
    test_support::lay_monsters(std::nullopt);
    core::clock::fix(test_support::local_time(2024, 5, 10, 12, 0, 0));
  }
  void TearDown() override {
    core::random::reset();
    scope_.reset();
    SampleMapsTest::TearDown();
  }

  static 怪物类& registry() { return 怪物注册表(); }

  // The text the monster cache holds under "怪物" ("" when absent), once the writes the
  // last logic task queued are done.
  static std::string cached_registry() {
    logic([] {});
    return 怪物缓存().get("怪物").value_or("");
  }

  static std::optional<怪物记录> monster(std::int32_t id) {
    std::optional<怪物记录> found;
    logic([&] {
      if (const 怪物记录* m = registry().取怪物(id)) found = *m;
    });
    return found;
  }
  static std::int64_t free_ids() {
    std::int64_t n = 0;
    logic([&] { n = registry().取队列数(); });
    return n;
  }
  // Every id the queue still hands out, in order (it is empty afterwards).
  static std::vector<std::int32_t> drain_ids() {
    std::vector<std::int32_t> ids;
    logic([&] {
      std::int32_t id = 0;
      while (registry().取队列数() > 0) {
        if (registry().索引是否已调用(id)) ids.push_back(id);
      }
    });
    return ids;
  }

  // Everything the client has been sent so far (replies_to).
  std::vector<字节集> drain(test_support::ProtocolClient& client) { return replies_to(client); }
  // The object id right behind the command (appearance, vanish).
  static std::int64_t object(const 字节集& f) {
    std::int64_t v = 0;
    for (std::size_t i = 12; i < 16 && i < f.size(); ++i) v = v << 8 | f[i];
    return v;
  }
  static std::vector<std::int64_t> objects(const std::vector<字节集>& packets, std::uint16_t cmd) {
    std::vector<std::int64_t> ids;
    for (const 字节集& f : packets) {
      if (net_test::command_code(f) == cmd) ids.push_back(object(f));
    }
    return ids;
  }

  static void set_now(int hour, int minute, int second) {
    core::clock::fix(test_support::local_time(2024, 5, 10, hour, minute, second));
  }

  std::optional<test_support::MonsterRegistryScope> scope_;
};

}  // namespace battle_test
