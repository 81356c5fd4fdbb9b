// Log lines for the operator: "yyyy/M/d hh:mm:ss " + text, appended to a log box of the
// console model and echoed to standard output.
#pragma once

#include <chrono>
#include <cstdint>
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

// Appends one timestamped line to a log channel of the console ("系统日志", "积分日志", ...)
// and queues it for standard output. Control characters of the text are written as
// "\n", "\r", "\t" or "\xHH": one call, one line, whatever the text holds.
void log_line(std::string_view channel, std::string_view text);

// Standard output is written by a thread of its own from a bounded queue, so a terminal
// paused by its user or a pipe nobody reads never holds up the caller of log_line. When
// the queue is full a line is dropped from standard output only (its console channel
// keeps it); once there is room again a line "标准输出丢弃日志:" + count says how many.
void set_standard_output_echo(bool on);
// Lines dropped from standard output since the process started.
std::uint64_t dropped_standard_output_lines();
// Waits until every queued line has been written; false when that took longer than the
// limit (the lines stay queued).
bool flush_standard_output(std::chrono::milliseconds limit);

}  // namespace core

void 输出系统日志(std::string_view text);
void 记录日志(std::string_view text);
