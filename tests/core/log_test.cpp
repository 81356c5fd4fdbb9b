#include "core/log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <future>
#include <sstream>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "core/console_model.h"
#include "support/local_time.h"
#include "support/wait_limits.h"

namespace {

using namespace std::chrono_literals;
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

// A text from a client (a name, an account) cannot start a line of its own: its control
// characters show escaped, on the line its call wrote.
TEST(Log, ControlCharactersOfTheTextAreEscaped) {
  const struct {
    std::string text;
    const char* logged;
  } cases[] = {
      {"\n存档失败:7", "\\n存档失败:7"},
      {"甲\r\n未能存档:7 x", "甲\\r\\n未能存档:7 x"},
      {"a\tb", "a\\tb"},
      {std::string("\0\x1B[2J\x7F", 6), "\\x00\\x1B[2J\\x7F"},
      {"\\n stays as typed", "\\n stays as typed"},
      {"角色 名字#R", "角色 名字#R"},
  };
  auto& model = core::ConsoleModel::instance();
  core::clock::fix(local_time(2021, 3, 1, 9, 5, 3));
  for (const auto& c : cases) {
    model.reset();
    输出系统日志(c.text);
    const auto lines = model.log_lines("系统日志");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string("2021/3/1 09:05:03 ") + c.logged);
  }
  core::clock::release();
}

TEST(Log, ShortPicturesContributeNothing) {
  auto t = local_time(2021, 8, 5, 14, 3, 7);
  EXPECT_EQ(core::取日期时间文本(t, "yyyy/M/d ", "", true), "2021/8/5 ");
  EXPECT_EQ(core::取日期时间文本(t, "", "hh:mm:ss", true), "14:03:07");
  EXPECT_EQ(core::取日期时间文本(t, "yy", "hh", true), "");
  EXPECT_EQ(core::取日期时间文本(t, "", "hh:mm:ss", false), "02:03:07");
}

// Standard output that stops being read (a terminal paused with Ctrl-S, a pipe nobody
// drains): logging goes on at once, the console keeps every line, and standard output
// gets the lines that fit, in order, then how many it lost.
TEST(Log, StandardOutputThatStallsLosesLinesButHoldsUpNobody) {
  auto& model = core::ConsoleModel::instance();
  model.reset();
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  ASSERT_GE(fcntl(fds[0], F_SETPIPE_SZ, 4096), 0);
  std::fflush(stdout);
  // Until standard output is back, no assertion may print into the stalled pipe.
  const int saved_stdout = dup(STDOUT_FILENO);
  dup2(fds[1], STDOUT_FILENO);
  close(fds[1]);
  core::set_standard_output_echo(true);
  const std::uint64_t dropped_before = core::dropped_standard_output_lines();

  constexpr int kLines = 600;  // 4.8 MB: more than standard output may hold back
  auto logging = std::async(std::launch::async, [] {
    core::log_line("积分日志", "另一频道");
    const std::string padding(8000, 'x');
    for (int i = 0; i < kLines; ++i) 输出系统日志("行" + std::to_string(i) + " " + padding);
  });
  const bool logged_unread = logging.wait_for(test_support::kWaitLimit) == std::future_status::ready;
  const std::uint64_t dropped = core::dropped_standard_output_lines() - dropped_before;

  std::string out;
  std::thread reader([&] {
    char buf[65536];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  });
  const bool flushed = core::flush_standard_output(20s);
  logging.wait();
  core::set_standard_output_echo(false);
  dup2(saved_stdout, STDOUT_FILENO);  // the pipe's last writer: the reader sees its end
  close(saved_stdout);
  reader.join();
  close(fds[0]);

  EXPECT_TRUE(logged_unread);
  EXPECT_TRUE(flushed);
  EXPECT_EQ(model.log_lines("系统日志").size(), static_cast<std::size_t>(kLines));
  ASSERT_GT(dropped, 0u);

  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front().rfind("[积分日志] ", 0), 0u) << lines.front();
  EXPECT_NE(lines.front().find(" 另一频道"), std::string::npos) << lines.front();
  // The lines written are the first ones, whole and in order; the count comes last.
  const std::size_t written = lines.size() - 2;
  for (std::size_t i = 0; i < written; ++i) {
    const std::string& line = lines[i + 1];
    ASSERT_NE(line.find(" 行" + std::to_string(i) + " "), std::string::npos) << i;
    ASSERT_EQ(line.size(), line.find(" 行") + std::string(" 行" + std::to_string(i) + " ").size() + 8000) << i;
  }
  EXPECT_NE(lines.back().find(" 标准输出丢弃日志:" + std::to_string(dropped)), std::string::npos) << lines.back();
  EXPECT_EQ(written + dropped, static_cast<std::size_t>(kLines));
  model.reset();
}

}  // namespace
