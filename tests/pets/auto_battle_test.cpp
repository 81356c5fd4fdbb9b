// The auto-battle methods read from the document cache, and 90 19 that shows them.
#include "pets/auto_battle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "core/clock.h"
#include "net/bytes_text.h"
#include "pet_fixture.h"

namespace {

using pets_test::PetTest;

class AutoBattle : public PetTest {};

TEST_F(AutoBattle, MethodsWithTheDefaultForNone) {
  const struct {
    const char* what;
    std::optional<std::string> entry;
    int way, skill;
  } cases[] = {
      {"no entry", std::nullopt, 2, 2},
      {"a method", R"({"方式":3,"技能":5})", 3, 5},
      {"方式 0 discards the skill", R"({"方式":0,"技能":7})", 2, 2},
      {"no 方式 at all", R"({"技能":9})", 2, 2},
      {"no JSON", "破损", 2, 2},
  };
  for (const auto& c : cases) {
    // Both stores are emptied, the cache entry and what the process remembers; otherwise the
    // previous case's method would answer for this one.
    文档缓存().remove(key(id(1), "自动"));
    logic([] { 忘记自动方法(); });
    if (c.entry) cache(id(1), "自动", *c.entry);
    // Starting from −1 shows that the call writes both values even when it falls back to the
    // defaults.
    std::int32_t way = -1, skill = -1;
    logic([&] { ID取自动方法(id(1), way, skill); });
    EXPECT_EQ(way, c.way) << c.what;
    EXPECT_EQ(skill, c.skill) << c.what;
  }
}

TEST_F(AutoBattle, OneEntryWithoutAPetTwoWithOne) {
  // 70000 is 00 01 11 70 in the packet, which shows the skill travels in four bytes.
  cache(id(1), "自动", R"({"方式":3,"技能":70000})");
  const std::string character = be32(id(1));
  const struct {
    const char* what;
    std::int32_t pet;
    std::string payload;
  } cases[] = {
      {"without a pet", 0, "90 19 01 " + character + " 00 00 03 00 01 11 70 00"},
      {"with a pet (no entry: 2 and 2)", id(2),
       "90 19 02 " + character + " 00 00 03 00 01 11 70 00 " + be32(id(2)) + " 00 00 02 00 00 00 02 00"},
  };
  for (const auto& c : cases) {
    发送缓冲 batch;
    logic([&] { 宠物_取自动战斗(batch, id(1), c.pet); });
    EXPECT_EQ(payload(batch.取内容()), c.payload) << c.what;
  }
}

// A fighter that acts every round has its method answered from what this process stored,
// without a cache request, until the cache would have let it go.
TEST_F(AutoBattle, AStoredMethodIsAnsweredWithoutTheCacheUntilItExpires) {
  logic([&] { 写自动方法(id(1), R"({"方式":3,"技能":5})", 60); });
  // The write has to finish before the removal, or it could put the entry back and the cache could
  // answer instead of the process.
  等待自动方法写完();
  文档缓存().remove(key(id(1), "自动"));
  const struct {
    const char* what;
    std::chrono::seconds later;
    int way, skill;
  } cases[] = {
      {"within its time", std::chrono::seconds(59), 3, 5},
      {"after it", std::chrono::seconds(2), 2, 2},
  };
  // The clock is held still so that only the advances count. They add up: 59 seconds is within the
  // 60 given, 59 + 2 = 61 is past it, and with the cache entry gone the defaults return.
  core::clock::fix(core::clock::now());
  for (const auto& c : cases) {
    core::clock::advance(c.later);
    std::int32_t way = -1, skill = -1;
    logic([&] { ID取自动方法(id(1), way, skill); });
    EXPECT_EQ(way, c.way) << c.what;
    EXPECT_EQ(skill, c.skill) << c.what;
  }
  // Hands real time back to the tests that run afterwards.
  core::clock::release();
}

}  // namespace
