#include "core/log.h"

#include <ctime>

#include "core/console_model.h"

namespace core {
namespace {

std::tm local_tm(clock::time_point t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&secs, &tm);
  return tm;
}

std::string two(int v) {
  std::string s = std::to_string(v);
  return v < 10 ? "0" + s : s;
}

// Expands a picture. Runs of the same letter form one token.
std::string format_picture(const std::tm& tm, std::string_view picture, bool date, bool force_24h) {
  std::string out;
  std::size_t i = 0;
  while (i < picture.size()) {
    char c = picture[i];
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    bool token = true;
    if (date && c == 'y') {
      out += run >= 3 ? std::to_string(tm.tm_year + 1900) : two((tm.tm_year + 1900) % 100);
    } else if (date && c == 'M') {
      out += run >= 2 ? two(tm.tm_mon + 1) : std::to_string(tm.tm_mon + 1);
    } else if (date && c == 'd') {
      out += run >= 2 ? two(tm.tm_mday) : std::to_string(tm.tm_mday);
    } else if (!date && (c == 'h' || c == 'H')) {
      int hour = tm.tm_hour;
      if (c == 'h' && !force_24h) {
        hour %= 12;
        if (hour == 0) hour = 12;
      }
      out += run >= 2 ? two(hour) : std::to_string(hour);
    } else if (!date && c == 'm') {
      out += run >= 2 ? two(tm.tm_min) : std::to_string(tm.tm_min);
    } else if (!date && c == 's') {
      out += run >= 2 ? two(tm.tm_sec) : std::to_string(tm.tm_sec);
    } else {
      token = false;
    }
    if (!token) out.append(picture.substr(i, run));
    i += run;
  }
  if (out.size() > 50) out.resize(50);
  return out;
}

}  // namespace

std::string 取日期时间文本(clock::time_point t, std::string_view date_picture, std::string_view time_picture,
                          bool force_24h) {
  std::tm tm = local_tm(t);
  std::string out;
  if (date_picture.size() >= 3) out += format_picture(tm, date_picture, true, force_24h);
  if (time_picture.size() >= 3) out += format_picture(tm, time_picture, false, force_24h);
  return out;
}

std::string long_date_time_text(clock::time_point t) {
  std::tm tm = local_tm(t);
  std::string out = std::to_string(tm.tm_year + 1900) + "年" + std::to_string(tm.tm_mon + 1) + "月" +
                    std::to_string(tm.tm_mday) + "日";
  if (tm.tm_sec != 0) {
    out += std::to_string(tm.tm_hour) + "时" + std::to_string(tm.tm_min) + "分" + std::to_string(tm.tm_sec) + "秒";
  } else if (tm.tm_min != 0) {
    out += std::to_string(tm.tm_hour) + "时" + std::to_string(tm.tm_min) + "分";
  } else if (tm.tm_hour != 0) {
    out += std::to_string(tm.tm_hour) + "时";
  }
  return out;
}

void log_line(std::string_view channel, std::string_view text) {
  std::string line = 取日期时间文本(clock::now(), "yyyy/M/d ", "hh:mm:ss ", true);
  line.append(text);
  core::ConsoleModel::instance().append_log(channel, line);
}

}  // namespace core

void 输出系统日志(std::string_view text) { core::log_line("系统日志", text); }
void 记录日志(std::string_view text) { core::log_line("系统日志", text); }
