#include "core/crash.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "core/clock.h"
#include "core/config.h"
#include "core/log.h"
#include "core/text.h"
#include "core/trace.h"

namespace core {
namespace {

const char* signal_description(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV 非法内存访问";
    case SIGBUS: return "SIGBUS 总线错误";
    case SIGFPE: return "SIGFPE 算术异常";
    case SIGILL: return "SIGILL 非法指令";
    case SIGABRT: return "SIGABRT 异常终止";
    default: return "致命信号";
  }
}

void on_fatal_signal(int sig) {
  // Best effort: the process is going down anyway, and the entry is worth the risk of
  // calling routines that are not async-signal-safe.
  错误托管(signal_description(sig));
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

std::string crash_entry_text(std::string_view description, std::string_view routines) {
  std::string entry = "-----------完美的分割线----";
  entry += long_date_time_text(clock::now());
  entry += "---------------\r\n错误：";
  entry += description;
  entry += "\r\n错误函数:";
  entry += routines;
  entry += "\r\n---------------------结尾--------------------\r\n";
  return entry;
}

void 错误托管(std::string_view description) {
  std::string folder = run_directory() + "/错误目录";
  mkdir(folder.c_str(), 0755);
  std::string path = folder + "/错误日志.txt";
  std::string bytes = utf8_to_gbk(crash_entry_text(description, trace::active_routines()));
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
}

void install_crash_handler() {
  // The handler runs on an alternate stack so that a stack overflow is still logged.
  static char alt_stack[64 * 1024];
  stack_t ss{};
  ss.ss_sp = alt_stack;
  ss.ss_size = sizeof alt_stack;
  sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_handler = on_fatal_signal;
  sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
}

}  // namespace core
