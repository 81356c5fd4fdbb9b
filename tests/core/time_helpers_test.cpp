#include "core/time_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/text_helpers.h"
#include "support/local_time.h"

namespace {

using namespace std::chrono;

// Runs each test on a fixed clock in a chosen zone, and puts both back afterwards.
class GameClock : public testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    had_tz_ = tz != nullptr;
    if (had_tz_) saved_tz_ = tz;
    use_zone("Asia/Shanghai");
  }
  void TearDown() override {
    core::clock::release();
    if (had_tz_) {
      setenv("TZ", saved_tz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  static void use_zone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  // Fixes the clock at a local wall-clock reading of the current zone.
  static void fix_local(int y, int mo, int d, int h, int mi, int s) {
    core::clock::fix(test_support::local_time(y, mo, d, h, mi, s));
  }
  static void fix_unix(std::int64_t secs, int ms = 0) {
    core::clock::fix(system_clock::time_point(seconds(secs) + milliseconds(ms)));
  }
  // Fixes the clock at the local reading that 时间戳到时间 gives for t.
  static void fix_at_timestamp(std::int32_t t) {
    year_month_day date{floor<days>(时间戳到时间(t))};
    hh_mm_ss<seconds> hms{时间戳到时间(t) - floor<days>(时间戳到时间(t))};
    fix_local(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
              static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(hms.hours().count()),
              static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
  }

 private:
  bool had_tz_ = false;
  std::string saved_tz_;
};

struct ZoneCase {
  const char* zone;
  std::int64_t unix_at_zero;  // the Unix time whose local reading is 1970-01-01 08:00:00
};

class TimestampZones : public GameClock, public testing::WithParamInterface<ZoneCase> {};

// The timestamp counts local wall-clock seconds from 08:00, whatever the host's zone.
TEST_P(TimestampZones, CountsFromLocalEightOClock) {
  use_zone(GetParam().zone);
  fix_local(1970, 1, 1, 8, 0, 0);
  EXPECT_EQ(取时间戳(), 0);
  EXPECT_EQ(core::clock::now(), system_clock::time_point(seconds(GetParam().unix_at_zero)));
  fix_local(1970, 1, 1, 8, 0, 1);
  EXPECT_EQ(取时间戳(), 1);
  fix_local(1970, 1, 1, 7, 59, 59);
  EXPECT_EQ(取时间戳(), -1);
  fix_local(2021, 8, 5, 11, 19, 54);
  EXPECT_EQ(取时间戳(), 1'628'133'594);
}

INSTANTIATE_TEST_SUITE_P(Zones, TimestampZones,
                         testing::Values(ZoneCase{"Asia/Shanghai", 0}, ZoneCase{"UTC", 28'800},
                                         ZoneCase{"America/New_York", 46'800}));

TEST_F(GameClock, TimestampToDateTimeRoundTrips) {
  EXPECT_EQ(时间戳到时间(0), local_days{1970y / January / 1} + 8h);
  for (std::int32_t t : {0, 1, -1, 86'399, 1'628'133'594, 2'000'000'000}) {
    fix_at_timestamp(t);
    EXPECT_EQ(取时间戳(), t) << t;
  }
}

TEST_F(GameClock, AddingDays) {
  fix_unix(1'628'133'594);
  EXPECT_EQ(外部_时间戳增加天数(0, 1), 1'628'133'594 + 86'400);
  EXPECT_EQ(外部_时间戳增加天数(1'000'000, -2), 1'000'000 - 172'800);
  EXPECT_EQ(外部_时间戳增加天数(1'000'000, 0), 1'000'000);
}

TEST_F(GameClock, LimitsExtendAndCapAtSixtyDays) {
  const std::int32_t now = 1'628'133'594;
  const std::int32_t day = 86'400;
  fix_unix(now);
  struct Case {
    std::int32_t stored;
    std::int32_t days;
    std::int32_t expected;
  } cases[] = {
      {0, 10, -(now + 10 * day)},                   // no limit yet: from now
      {-(now + 5 * day), 10, -(now + 15 * day)},    // extended from the stored limit
      {-(now + 55 * day), 10, -(now + 60 * day)},   // capped at 60 days from now
      {-(now + 50 * day), 10, -(now + 60 * day)},   // exactly 60 days: kept
      {-(now + 50 * day + 1), 10, -(now + 60 * day)},  // one second more: capped
      {-(now - 20 * day), 10, -(now - 10 * day)},   // a passed limit stays in the past
  };
  for (const auto& c : cases) EXPECT_EQ(外部_增加限制时间(c.stored, c.days), c.expected) << c.stored;
}

TEST_F(GameClock, MillisecondTextAndIds) {
  fix_unix(1'628'133'594, 123);
  EXPECT_EQ(取毫秒时间戳文本(false), "1628133594123");
  EXPECT_EQ(取毫秒时间戳文本(true), "1628133594");
  EXPECT_EQ(外部_取时间戳ID(), -1'481'607'884);  // digits 2813359412, wrapped
  EXPECT_EQ(取时间戳ID(), 628'133'594);
  fix_unix(1'628'133'594, 7);
  EXPECT_EQ(取毫秒时间戳文本(false), "1628133594007");
  fix_unix(1'600'000'000, 250);
  EXPECT_EQ(外部_取时间戳ID(), 25);  // digits 0000000025
}

TEST_F(GameClock, ShortTimestampsArePaddedBehind) {
  fix_unix(100, 5);
  EXPECT_EQ(取毫秒时间戳文本(false), "1000050000000");  // "100" + "005", then zeros to 13
  EXPECT_EQ(取毫秒时间戳文本(true), "1000050000");
}

TEST_F(GameClock, TimestampText) {
  fix_unix(1'628'133'594, 42);
  core::local_datetime at100 = 时间戳到时间(100);
  EXPECT_EQ(取时间戳文本(at100, true, true), "0000000100");
  EXPECT_EQ(取时间戳文本(at100, true, false), "100");
  // The millisecond comes from the clock even when a date-time is given.
  EXPECT_EQ(取时间戳文本(at100, false, true), "0000000100042");
  EXPECT_EQ(取时间戳文本(std::nullopt, false, false), "1628133594042");
  EXPECT_EQ(取时间戳文本(std::nullopt, true, false), "1628133594");
}

TEST_F(GameClock, LocalDateTimeToUnixTime) {
  fix_unix(1'628'133'594);
  EXPECT_EQ(时间到时间戳(时间戳到时间(1'628'133'594), false), 1'628'133'594);
  EXPECT_EQ(时间到时间戳(时间戳到时间(1'628'133'594), true), 1'628'133'594'000);
  // On a UTC host the same wall-clock reading is eight hours later in Unix time.
  use_zone("UTC");
  EXPECT_EQ(时间到时间戳(时间戳到时间(0), false), 28'800);
  EXPECT_EQ(时间到时间戳(时间戳到时间(0), true), 28'800'000);
}

TEST_F(GameClock, CalendarRecordConversion) {
  use_zone("UTC");
  fix_unix(0);
  EXPECT_EQ(算3(116'444'736'000'000'000), 0);
  EXPECT_EQ(算4({1970, 1, 4, 1, 0, 0, 1, 500}, true), 1'500);
  EXPECT_EQ(算4({1970, 1, 4, 1, 0, 0, 1, 500}, false), 1);
  EXPECT_EQ(算4({2021, 8, 4, 5, 3, 19, 54, 0}, false), 1'628'133'594);
  EXPECT_EQ(算4({2021, 13, 0, 5, 0, 0, 0, 0}, false), 0);  // no such month
  EXPECT_EQ(算4({2021, 2, 0, 30, 0, 0, 0, 0}, false), 0);  // no such day
}

TEST(LeftPad, PadsToGbkWidth) {
  struct Case {
    const char* text;
    std::int32_t width;
    const char* expected;
  } cases[] = {{"12", 3, "012"}, {"1234", 3, "1234"}, {"", 2, "00"}, {"7", 0, "7"}, {"中", 3, "0中"}};
  for (const auto& c : cases) EXPECT_EQ(文本_左补零(c.text, c.width), c.expected) << c.text;
}

}  // namespace
