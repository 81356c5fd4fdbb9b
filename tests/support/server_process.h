// Runs the real gameserver binary in a child process on a given run directory, with its
// standard output captured, for tests of the whole process. Also runs other programs the
// same way (a test's browser driver).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "support/wait_limits.h"

namespace test_support {

struct ServerProcessOptions {
  std::vector<std::string> env;       // NAME=value pairs added to the environment
  std::size_t output_pipe_bytes = 0;  // the capacity of the output pipe; 0: the system's
  bool output_pipe_full = false;      // filled before the start, as if nobody read it
  bool hangup_ignored = false;        // started the way nohup starts a program
};

class ServerProcess {
 public:
  ServerProcess(const std::string& run_dir, const std::vector<std::string>& extra_env = {});
  ServerProcess(const std::string& run_dir, const ServerProcessOptions& options);
  // Runs command[0] (found on PATH) with the other elements as its arguments.
  ServerProcess(const std::vector<std::string>& command, const std::vector<std::string>& extra_env);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Waits until a line of output contains text; false on time-out or exit.
  bool wait_for_output(const std::string& text, std::chrono::milliseconds timeout = patient(std::chrono::seconds(10)));
  std::string output() const { return output_; }
  // Sends a signal and waits for the exit; returns the exit code (or 128 + signal), -1
  // when the process had to be killed after the timeout. Without read_output, nothing
  // is read from the output pipe until the process has ended.
  int stop(int sig, std::chrono::milliseconds timeout = patient(std::chrono::seconds(15)), bool read_output = true);
  // Waits for the exit without a signal; killed after the timeout. Returns as stop does.
  int wait(std::chrono::milliseconds timeout, bool read_output = true);
  // Bytes the process wrote that nobody has read yet.
  std::size_t unread_output() const;
  // True while the process has not ended.
  bool running();
  pid_t pid() const { return pid_; }

 private:
  void start(const std::vector<std::string>& command, const ServerProcessOptions& options);
  void drain(int timeout_ms);
  pid_t pid_ = -1;
  int out_fd_ = -1;
  std::string output_;
};

}  // namespace test_support
