// The game's time base. A timestamp is the whole seconds from 1970-01-01 08:00:00 to a
// date-time, both read on the host's local calendar (so on a UTC+8 host it is Unix time).
// Time limits in item and pet documents ("限制") are stored negated: -t for a limit at
// timestamp t, 0 for none.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "core/clock.h"

namespace core {

// A local calendar date and time in whole seconds, with no time zone attached.
using local_datetime = std::chrono::local_seconds;

// The timestamp of an instant.
std::int32_t timestamp_of(clock::time_point t);
// The local calendar reading of an instant, to the second.
local_datetime local_datetime_of(clock::time_point t);
// The millisecond (0-999) of an instant on the local clock.
int millisecond_of(clock::time_point t);

// The calendar record of the platform: what 算4 takes.
struct calendar_record {
  int year = 0;
  int month = 0;
  int day_of_week = 0;  // 0 = Sunday; not used by the conversion
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

}  // namespace core

// The current timestamp, from the game clock.
std::int32_t 取时间戳();
// 1970-01-01 08:00:00 plus that many seconds.
core::local_datetime 时间戳到时间(std::int32_t 时间戳);
// The timestamp (0 = now) moved by whole calendar days; negative days go back.
std::int32_t 外部_时间戳增加天数(std::int32_t 时间戳, std::int32_t 天数);
// Extends a stored (negated) limit by days, or starts one from now when none is stored.
// A limit never reaches more than 60 days past now.
std::int32_t 外部_增加限制时间(std::int32_t 存储限制, std::int32_t 天数);

// The true Unix time of a local date-time, through the host's current UTC offset: in
// milliseconds with the flag, else in seconds.
std::int64_t 时间到时间戳(core::local_datetime 时间, bool 毫秒);
// The same from a calendar record. A record that names no real date-time gives 0.
std::int64_t 算4(const core::calendar_record& 记录, bool 毫秒);
// 100-nanosecond intervals since 1601-01-01 UTC -> the same since 1970-01-01 UTC.
std::int64_t 算3(std::int64_t 文件时间);

// The timestamp followed by the current millisecond as three digits (13 characters), or
// only its first 10 characters with 仅秒.
std::string 取毫秒时间戳文本(bool 仅秒);
// The base of item and mail ids: digits 3 to 12 of the millisecond timestamp text, read
// as a number and wrapped into 32 bits. Changes every 10 ms.
std::int32_t 外部_取时间戳ID();
// The current timestamp modulo 1,000,000,000 (its last nine digits).
std::int32_t 取时间戳ID();
// The seconds from 1970-01-01 08:00:00 to the date-time (default: now) as text, padded
// to 10 digits with 补零; with 仅秒 the first 10 characters, else followed by the current
// millisecond as three digits.
std::string 取时间戳文本(std::optional<core::local_datetime> 时间 = std::nullopt, bool 仅秒 = false,
                   bool 补零 = false);
