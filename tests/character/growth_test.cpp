/*
 * Pins two lookups, full experience by level and breakthrough price by layer and stage, to exact
 * values at and beyond their range ends.
 */
#include <gtest/gtest.h>

#include "character/growth.h"

namespace {

TEST(FullExperience, Table) {
  struct Case {
    std::int32_t level;
    std::int64_t experience;
  };
  // Not monotonic: level 26 needs less than 25, and 140 less than 139. Levels -1, 0 and 198 give
  // 0.
  const Case cases[] = {{-1, 0},        {0, 0},          {1, 120},         {14, 10028},      {25, 49525},
                        {26, 43276},    {54, 520965},    {72, 2597597},    {139, 346169214}, {140, 346161234},
                        {164, 1599999999}, {196, 1999999999}, {197, 1999999999}, {198, 0}};
  for (const auto& c : cases) EXPECT_EQ(取满经验(c.level), c.experience) << c.level;
}

TEST(EnlightenmentPrice, Table) {
  struct Case {
    std::int32_t layer, stage, price;
  };
  // In layer 1, stages 11 and -1 cost the same 2800 as stage 10, while layers 0, 11 and -1 cost 0.
  const Case cases[] = {
      {1, 0, 1200}, {1, 1, 1000},  {1, 9, 2600},  {1, 10, 2800}, {1, 11, 2800}, {1, -1, 2800},
      {2, 1, 1760}, {3, 10, 7360}, {7, 5, 17760}, {7, 6, 21960}, {10, 10, 45000},
      {0, 1, 0},    {11, 1, 0},    {-1, 1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(取悟道消耗(c.layer, c.stage), c.price) << c.layer << "/" << c.stage;
}

}  // namespace
