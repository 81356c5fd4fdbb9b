#include "core/time_helpers.h"

#include <ctime>

#include "core/text_helpers.h"

namespace core {
namespace {

using namespace std::chrono;

// The instant every timestamp counts from, on the local calendar.
constexpr local_datetime kEpoch = local_days{1970y / January / 1} + 8h;

// The host's UTC offset at an instant, in seconds.
long utc_offset_of(clock::time_point t) {
  std::time_t secs = system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&secs, &local);
  return local.tm_gmtoff;
}

std::int32_t wrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kFileTimeTo1970 = 116'444'736'000'000'000;

}  // namespace

local_datetime local_datetime_of(clock::time_point t) {
  std::time_t secs = system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&secs, &local);
  // Calendar arithmetic on the local wall-clock fields, no time-zone rule.
  return local_datetime{seconds{timegm(&local)}};
}

int millisecond_of(clock::time_point t) {
  auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000;
  return static_cast<int>(ms < 0 ? ms + 1000 : ms);
}

std::int32_t timestamp_of(clock::time_point t) {
  return wrap32((local_datetime_of(t) - kEpoch).count());
}

}  // namespace core

std::int32_t 取时间戳() { return core::timestamp_of(core::clock::now()); }

core::local_datetime 时间戳到时间(std::int32_t 时间戳) {
  return core::kEpoch + std::chrono::seconds{时间戳};
}

std::int32_t 外部_时间戳增加天数(std::int32_t 时间戳, std::int32_t 天数) {
  std::int64_t start = 时间戳 == 0 ? 取时间戳() : 时间戳;
  return core::wrap32(start + 86'400LL * 天数);
}

std::int32_t 外部_增加限制时间(std::int32_t 存储限制, std::int32_t 天数) {
  std::int32_t now = 取时间戳();
  // The stored limit is extended from itself even when it has already passed.
  std::int32_t start = 存储限制 == 0 ? now : core::wrap32(-static_cast<std::int64_t>(存储限制));
  std::int32_t limit = 外部_时间戳增加天数(start, 天数);
  if (static_cast<std::int64_t>(limit) - now > 5'184'000) limit = 外部_时间戳增加天数(now, 60);
  return core::wrap32(-static_cast<std::int64_t>(limit));
}

std::int64_t 算3(std::int64_t 文件时间) { return 文件时间 - core::kFileTimeTo1970; }

std::int64_t 算4(const core::calendar_record& 记录, bool 毫秒) {
  using namespace std::chrono;
  year_month_day date{year{记录.year}, month{static_cast<unsigned>(记录.month)},
                      day{static_cast<unsigned>(记录.day)}};
  if (记录.year < 1601 || 记录.year > 30827 || !date.ok() || 记录.hour < 0 || 记录.hour > 23 ||
      记录.minute < 0 || 记录.minute > 59 || 记录.second < 0 || 记录.second > 59 ||
      记录.millisecond < 0 || 记录.millisecond > 999) {
    return 0;
  }
  std::int64_t local_secs = (local_days{date} + hours{记录.hour} + minutes{记录.minute} +
                             seconds{记录.second} - local_days{1970y / January / 1})
                                .count();
  // Local 100-ns count since 1601, then to UTC by the offset in force now (not the one
  // of the date given): a summer date converted in winter is off by the DST hour.
  std::int64_t local_filetime =
      (local_secs * 1000 + 记录.millisecond) * 10'000 + core::kFileTimeTo1970;
  std::int64_t utc_filetime =
      local_filetime - static_cast<std::int64_t>(core::utc_offset_of(core::clock::now())) * 10'000'000;
  std::int64_t since_1970 = 算3(utc_filetime);
  return 毫秒 ? since_1970 / 10'000 : since_1970 / 10'000'000;
}

std::int64_t 时间到时间戳(core::local_datetime 时间, bool 毫秒) {
  using namespace std::chrono;
  local_days day_part = floor<days>(时间);
  year_month_day date{day_part};
  hh_mm_ss<seconds> clock_part{时间 - day_part};
  weekday dow{day_part};
  core::calendar_record record{static_cast<int>(date.year()),
                               static_cast<int>(static_cast<unsigned>(date.month())),
                               static_cast<int>(dow.c_encoding()),
                               static_cast<int>(static_cast<unsigned>(date.day())),
                               static_cast<int>(clock_part.hours().count()),
                               static_cast<int>(clock_part.minutes().count()),
                               static_cast<int>(clock_part.seconds().count()),
                               0};
  return 算4(record, 毫秒);
}

namespace {

// Seconds from the epoch to a date-time, followed by the millisecond: the 13-character
// form for any timestamp of ten digits.
std::string millisecond_text(std::int64_t seconds, int millisecond) {
  std::string ms = std::to_string(millisecond);
  return std::to_string(seconds) + 文本_左补零(ms, 3);
}

}  // namespace

std::string 取毫秒时间戳文本(bool 仅秒) {
  // One reading of the clock gives both the seconds and the millisecond, so the two
  // never straddle a second boundary.
  auto now = core::clock::now();
  std::string text = millisecond_text(core::timestamp_of(now), core::millisecond_of(now));
  if (仅秒) {
    if (text.size() > 10) text.resize(10);
    while (text.size() < 10) text += '0';
  } else {
    while (text.size() < 13) text += '0';
  }
  return text;
}

std::int32_t 外部_取时间戳ID() {
  std::string text = 取毫秒时间戳文本(false);
  std::string_view first12 = std::string_view(text).substr(0, 12);
  std::string_view last10 = first12.size() > 10 ? first12.substr(first12.size() - 10) : first12;
  return core::text_to_int32(last10);
}

std::int32_t 取时间戳ID() {
  std::string text = std::to_string(取时间戳());
  std::string_view last9 = text.size() > 9 ? std::string_view(text).substr(text.size() - 9) : text;
  return core::text_to_int32(last9);
}

std::string 取时间戳文本(std::optional<core::local_datetime> 时间, bool 仅秒, bool 补零) {
  auto now = core::clock::now();
  core::local_datetime when = 时间 ? *时间 : core::local_datetime_of(now);
  std::string text = std::to_string((when - core::kEpoch).count());
  if (补零) text = 文本_左补零(text, 10);
  if (仅秒) return text.substr(0, 10);
  return text + 文本_左补零(std::to_string(core::millisecond_of(now)), 3);
}
