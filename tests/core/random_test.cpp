/*
 * Makes random draws predictable by fixing what they depend on: a seed for the basic generator,
 * the tick count for clock seeding, a counter for the fast and simple draws, or a script of ready
 * values. The basic generator belongs to its thread, while the seeding counter is shared between
 * threads. The Random fixture resets before and after each test, so that nothing fixed or scripted
 * reaches the next one. The number helpers at the end need no such setup.
 */
#include "core/random.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/number_helpers.h"

namespace {

class Random : public testing::Test {
 protected:
  void SetUp() override { core::random::reset(); }
  void TearDown() override { core::random::reset(); }
};

TEST_F(Random, BasicGeneratorSequence) {
  // The generator's first outputs from state 1: 41, 18467, 6334, 26500.
  置基本随机种子(1);
  EXPECT_EQ(取基本随机数(), 41);
  EXPECT_EQ(取基本随机数(), 18'467);
  EXPECT_EQ(取基本随机数(0, 99), 6'334 % 100);
  // The range is wider than the generator's 15 bits, so the output is added whole: 1000 + 26'500 =
  // 27'500.
  EXPECT_EQ(取基本随机数(1000, 2'000'000'000), 1000 + 26'500);
}

TEST_F(Random, BasicRangeRules) {
  struct Case {
    std::int32_t lo, hi, min, max;
  } cases[] = {
      {10, 1, 1, 10},             // swapped
      {-5, 3, 0, 3},              // negative minimum counts as 0
      {5, -1, 0, 5},              // negative maximum counts as 0
      {0, 100'000, 0, 32'767},    // never more than lo + 32,767
      {1'000, 1'000'000'000, 1'000, 33'767},
  };
  // A fixed seed makes the 2000 draws of each row the same on every run.
  置基本随机种子(12'345);
  for (const auto& c : cases) {
    for (int i = 0; i < 2000; ++i) {
      std::int32_t v = 取基本随机数(c.lo, c.hi);
      ASSERT_GE(v, c.min) << c.lo << ".." << c.hi;
      ASSERT_LE(v, c.max) << c.lo << ".." << c.hi;
    }
  }
}

TEST_F(Random, EqualBoundsDoNotDraw) {
  置基本随机种子(1);
  EXPECT_EQ(取基本随机数(5, 5), 5);
  EXPECT_EQ(取基本随机数(-3, -9), 0);  // both count as 0
  EXPECT_EQ(取基本随机数(), 41);       // the state has not moved
}

TEST_F(Random, EachThreadHasItsOwnGenerator) {
  置基本随机种子(1);
  std::thread other([] {
    置基本随机种子(99);
    for (int i = 0; i < 100; ++i) 取基本随机数();
    外部_取随机数(1, 100);
  });
  other.join();
  EXPECT_EQ(取基本随机数(), 41);
}

TEST_F(Random, ClockSeedingAdvancesTheCounter) {
  core::random::fix_ticks(1000);
  置基本随机种子();  // state 1000 + 0; counter 0 + (1000 & 0xFF) + 100
  EXPECT_EQ(core::random::seeding_counter(), 332u);
  std::int32_t first = 取基本随机数();
  置基本随机种子();  // state 1000 + 332; counter 332 + (1332 & 0xFF) + 100
  EXPECT_EQ(core::random::seeding_counter(), 484u);
  std::int32_t second = 取基本随机数();

  // Seeding by hand with 1000 and 1332 must repeat both outputs, which shows that clock seeding
  // used ticks plus counter as the state.
  置基本随机种子(1000);
  EXPECT_EQ(取基本随机数(), first);
  置基本随机种子(1332);
  EXPECT_EQ(取基本随机数(), second);
}

// A lost update of the shared counter would end the run below the sequential result.
TEST_F(Random, SeedingCounterLosesNoUpdateAcrossThreads) {
  const std::uint32_t ticks = 77;
  core::random::fix_ticks(ticks);
  const int threads = 8, per_thread = 5000;
  std::uint32_t expected = 0;
  // Each update depends only on the counter before it, so any interleaving of the threads ends at
  // this value. With ticks 77 it goes 0, then 77 + 100 = 177, then 177 + 254 + 100 = 531.
  for (int i = 0; i < threads * per_thread; ++i) expected += ((ticks + expected) & 0xFF) + 100;
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([] {
      for (int i = 0; i < per_thread; ++i) 置基本随机种子();
    });
  }
  for (auto& t : pool) t.join();
  EXPECT_EQ(core::random::seeding_counter(), expected);
}

TEST_F(Random, GameDrawRanges) {
  EXPECT_EQ(外部_取随机数(3, 3), 3);
  struct Case {
    // Unlike the basic draw, a negative low bound is kept: -5..5 stays as it is. A negative high
    // bound still counts as 0, so 5..-1 becomes 0..5, and 10..1 is swapped.
    std::int32_t a, b, min, max;
  } cases[] = {{1, 6, 1, 6}, {-5, 5, -5, 5}, {5, -1, 0, 5}, {10, 1, 1, 10}};
  for (const auto& c : cases) {
    for (int i = 0; i < 500; ++i) {
      std::int32_t v = 外部_取随机数(c.a, c.b);
      ASSERT_GE(v, c.min) << c.a << ".." << c.b;
      ASSERT_LE(v, c.max) << c.a << ".." << c.b;
    }
  }
}

TEST_F(Random, NegativeLowBoundDrawsFromTheCounter) {
  core::random::fix_counter(0);  // r = 7
  // The width is 5 - (-5) + 1 = 11, so the draw is -5 + 7 = 2; below, 237 % 100 = 37 gives -63.
  EXPECT_EQ(外部_取随机数(-5, 5), -5 + 7 % 11);
  core::random::fix_counter(10);  // r = 237
  EXPECT_EQ(外部_取随机数(-100, -1), -100 + 237 % 100);
}

TEST_F(Random, ScriptedDraws) {
  core::random::script({7, 1, 2});
  EXPECT_EQ(外部_取随机数(1, 10), 7);
  EXPECT_TRUE(取几率(0.01f));   // draw 1
  EXPECT_FALSE(取几率(0.01f));  // draw 2
  // Each draw took one scripted value. With the script empty, the next draw is random again, and
  // only its range can be checked.
  EXPECT_EQ(core::random::script_left(), 0u);
  std::int32_t v = 外部_取随机数(1, 10);
  EXPECT_GE(v, 1);
  EXPECT_LE(v, 10);
}

TEST_F(Random, ChanceBoundaries) {
  struct Case {
    float percent;
    std::int32_t draw;
    bool expected;
  } cases[] = {
      {100.0f, 10'000, true}, {0.0f, 1, false},     {0.01f, 1, true},     {0.01f, 2, false},
      {50.0f, 5'000, true},   {50.0f, 5'001, false}, {33.33f, 3'333, true}, {33.33f, 3'334, false},
      {-1.0f, 1, false},      {150.0f, 10'000, true},
  };
  for (const auto& c : cases) {
    core::random::script({c.draw});
    // A chance succeeds when the draw is at most percent times 100: 33.33 passes with 3'333 and
    // fails with 3'334. 150 percent passes even the draw 10'000, and a negative percentage fails
    // even with 1.
    EXPECT_EQ(取几率(c.percent), c.expected) << c.percent << " with draw " << c.draw;
  }
  core::random::reset();
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(取几率(100.0f));
    ASSERT_FALSE(取几率(0.0f));
  }
}

TEST_F(Random, CounterDraws) {
  struct Case {
    std::uint32_t counter;
    std::int32_t a, b;
    std::int32_t fast, simple;
  } cases[] = {
      // counter 0: fast r = (2,531,011 >> 16) & 0x7FFF = 38; simple r = 7
      {0, 0, 0, 38, 0},   // for the fast draw only, b = 0 means up to 2,147,483,647
      {0, 7, 7, 7, 7},
      {0, 10, 12, 10 + 38 % 3, 10 + 7 % 3},
      {1, 0, 99, static_cast<std::int32_t>(((214'013u + 2'531'011u) >> 16) & 0x7FFF) % 100, 30},
      {0, -10, -1, -10 + 38 % 10, -10 + 7 % 10},
  };
  for (const auto& c : cases) {
    core::random::fix_counter(c.counter);
    // One fixed counter serves both calls: the fast draw must not disturb what the simple draw
    // reads. For counter 1 the fast value is 2'745'024 >> 16 = 41.
    EXPECT_EQ(取快速随机数(c.a, c.b), c.fast) << c.counter << " " << c.a << ".." << c.b;
    EXPECT_EQ(取简易随机数(c.a, c.b), c.simple) << c.counter << " " << c.a << ".." << c.b;
  }
  // b = a - 1 wraps the width to 0: no division by zero.
  core::random::fix_counter(0);
  // The width is 4 - 5 + 1 = 0, so r is added without a remainder: 5 + 7 = 12, and 0 + 38 = 38 for
  // the fast draw.
  EXPECT_EQ(取简易随机数(5, 4), 12);
  EXPECT_EQ(取快速随机数(0, -1), 38);
}

TEST_F(Random, FastDrawOverZeroRangeStaysIn15Bits) {
  core::random::reset();
  for (int i = 0; i < 2000; ++i) {
    std::int32_t v = 取快速随机数(0, 0);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32'767);
  }
}

TEST(NumberHelpers, TensTowardZero) {
  struct Case {
    std::int32_t in, out;
  } cases[] = {{47, 40}, {-47, -40}, {40, 40}, {9, 0}, {-9, 0}, {0, 0}};
  // -47 gives -40; rounding down would give -50.
  for (const auto& c : cases) EXPECT_EQ(外部_取绝对整(c.in), c.out) << c.in;
}

TEST(NumberHelpers, CountersWrap) {
  std::atomic<std::int32_t> top{std::numeric_limits<std::int32_t>::max()};
  EXPECT_EQ(原子_递增(top), std::numeric_limits<std::int32_t>::min());
  std::int32_t bottom = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(整数_自减(bottom), std::numeric_limits<std::int32_t>::max());
  // The helper returns its argument by reference, not a copy.
  EXPECT_EQ(&整数_自减(bottom), &bottom);
}

TEST(NumberHelpers, AtomicIncrementCountsEveryCall) {
  std::atomic<std::int32_t> counter{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < 4; ++t) {
    pool.emplace_back([&] {
      for (int i = 0; i < 10'000; ++i) 原子_递增(counter);
    });
  }
  for (auto& t : pool) t.join();
  // 4 threads times 10'000 calls; a lost increment would leave the total lower.
  EXPECT_EQ(counter.load(), 40'000);
}

}  // namespace
