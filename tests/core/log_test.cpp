#include "core/log.h"

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/console_model.h"
#include "support/local_time.h"

namespace {

using test_support::local_time;

struct LongCase {
  int h, mi, s;
  const char* expected;
};

TEST(Log, LongDateTimeDropsTrailingZeroUnits) {
  const LongCase cases[] = {{14, 5, 3, "2021年3月1日14时5分3秒"},
                            {14, 5, 0, "2021年3月1日14时5分"},
                            {14, 0, 0, "2021年3月1日14时"},
                            {0, 0, 0, "2021年3月1日"},
                            {0, 0, 9, "2021年3月1日0时0分9秒"}};
  for (const auto& c : cases) {
    EXPECT_EQ(core::long_date_time_text(local_time(2021, 3, 1, c.h, c.mi, c.s)), c.expected);
  }
}

TEST(Log, LinesCarryTheTimestampInTwentyFourHourForm) {
  auto& model = core::ConsoleModel::instance();
  model.reset();
  core::clock::fix(local_time(2021, 3, 1, 9, 5, 3));
  输出系统日志("早");
  core::clock::fix(local_time(2021, 8, 5, 21, 0, 0));
  记录日志("晚");
  core::clock::release();
  auto lines = model.log_lines("系统日志");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "2021/3/1 09:05:03 早");
  EXPECT_EQ(lines[1], "2021/8/5 21:00:00 晚");
}

TEST(Log, ShortPicturesContributeNothing) {
  auto t = local_time(2021, 8, 5, 14, 3, 7);
  EXPECT_EQ(core::取日期时间文本(t, "yyyy/M/d ", "", true), "2021/8/5 ");
  EXPECT_EQ(core::取日期时间文本(t, "", "hh:mm:ss", true), "14:03:07");
  EXPECT_EQ(core::取日期时间文本(t, "yy", "hh", true), "");
  EXPECT_EQ(core::取日期时间文本(t, "", "hh:mm:ss", false), "02:03:07");
}

}  // namespace
