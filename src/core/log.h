// Log lines for the operator: "yyyy/M/d hh:mm:ss " + text, appended to a log box of the
// console model (and so to standard output).
#pragma once

#include <string>
#include <string_view>

#include "core/clock.h"

namespace core {

// Formats a time with a locale-style picture for the date part and one for the time part
// (yyyy yy MM M dd d for dates; hh h HH H mm m ss s for times, other characters kept).
// A picture shorter than 3 characters contributes nothing. force_24h makes hh/h count
// 0-23; otherwise they count 1-12. Each part is at most 50 characters.
std::string 取日期时间文本(clock::time_point t, std::string_view date_picture, std::string_view time_picture,
                          bool force_24h);

// The long form used in the error log: 2021年3月1日14时5分3秒, shortened when the
// seconds (then minutes, then the hour) are zero.
std::string long_date_time_text(clock::time_point t);

// Appends one timestamped line to a log channel of the console ("系统日志", "积分日志", ...).
void log_line(std::string_view channel, std::string_view text);

}  // namespace core

void 输出系统日志(std::string_view text);
void 记录日志(std::string_view text);
