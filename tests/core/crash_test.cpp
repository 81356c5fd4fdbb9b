/*
 * Crashes child processes with SIGSEGV and checks the log they leave in the run directory. Each
 * child sets the directory, the handler and tracing for itself after the fork, so the test process
 * keeps its own signal handling. Both children use one directory, which shows that the second
 * entry is appended to the first.
 */
#include "core/crash.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/config.h"
#include "core/text.h"
#include "core/trace.h"
#include "support/paths.h"

namespace {

void crash_inside_routines() {
  TRACE_ROUTINE("外层函数");
  {
    TRACE_ROUTINE("内层函数");
    // Raised while both routines are still open, so the entry must name both, outer first.
    raise(SIGSEGV);
  }
}

// Runs one crash in a child process and returns its termination signal.
int crash_in_child(const std::string& run_dir) {
  pid_t pid = fork();
  if (pid == 0) {
    core::set_run_directory(run_dir);
    core::install_crash_handler();
    core::trace::跟踪开关 = true;
    crash_inside_routines();
    // Reached only if the signal did not end the child; the parent then gets 0 and the SIGSEGV
    // comparison fails.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

TEST(CrashLog, EachCrashAppendsOneWellFormedEntry) {
  test_support::TempDir dir;
  EXPECT_EQ(crash_in_child(dir.path()), SIGSEGV);
  EXPECT_EQ(crash_in_child(dir.path()), SIGSEGV);
  std::string log = core::gbk_to_utf8(dir.read("/错误目录/错误日志.txt"));
  std::string entry_start = "-----------完美的分割线----";
  std::string entry_end = "\r\n---------------------结尾--------------------\r\n";
  ASSERT_EQ(log.find(entry_start), 0u);
  std::size_t second = log.find(entry_start, 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(log.find(entry_start, second + 1), std::string::npos);
  std::string first = log.substr(0, second);
  EXPECT_NE(first.find("---------------\r\n错误：SIGSEGV"), std::string::npos);
  EXPECT_NE(first.find("\r\n错误函数:外层函数\r\n 内层函数\r\n"), std::string::npos);
  EXPECT_EQ(first.substr(first.size() - entry_end.size()), entry_end);
}

}  // namespace
