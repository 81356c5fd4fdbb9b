/*
 * Forks a child whose standard output and error share one pipe, and collects what it writes in
 * output_ whenever a waiting call drains the read end. pid_ is the shared state: positive while
 * the child has not been reaped, -1 afterwards, so no signal goes to a process id the system may
 * have given away again. Whichever call reaps the child first takes its exit status; a later stop
 * or wait returns -1.
 */
#include "support/server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "support/paths.h"

namespace test_support {

ServerProcess::ServerProcess(const std::string& run_dir, const std::vector<std::string>& extra_env) {
  start({gameserver_binary(), run_dir}, ServerProcessOptions{.env = extra_env});
}

ServerProcess::ServerProcess(const std::string& run_dir, const ServerProcessOptions& options) {
  start({gameserver_binary(), run_dir}, options);
}

ServerProcess::ServerProcess(const std::vector<std::string>& command, const std::vector<std::string>& extra_env) {
  start(command, ServerProcessOptions{.env = extra_env});
}

void ServerProcess::start(const std::vector<std::string>& command, const ServerProcessOptions& options) {
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the new program; the copies dup2 makes in the child
  // lack the flag and stay open.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (options.output_pipe_bytes > 0 &&
      fcntl(fds[0], F_SETPIPE_SZ, static_cast<int>(options.output_pipe_bytes)) < 0) {
    throw std::runtime_error("pipe size refused");
  }
  if (options.output_pipe_full) {
    // Non-blocking for the fill only, so that the write into a full pipe fails and ends the loop
    // instead of hanging.
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    const char filler[512] = {};
    while (write(fds[1], filler, sizeof filler) > 0) {
    }
    // The flag belongs to the open pipe end that the child's output shares, so it must be cleared
    // before the fork or the child would write non-blocking.
    fcntl(fds[1], F_SETFL, 0);
  }
  std::vector<char*> argv;
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    for (const auto& kv : options.env) putenv(const_cast<char*>(kv.c_str()));
    // An ignored signal stays ignored across exec, unlike a handler.
    if (options.hangup_ignored) signal(SIGHUP, SIG_IGN);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // With the parent's write end closed, read reports the end of output once the child's copies are
  // gone.
  close(fds[1]);
  out_fd_ = fds[0];
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_fd_ >= 0) close(out_fd_);
}

void ServerProcess::drain(int timeout_ms) {
  // Waits up to the timeout for output, then takes all there is.
  for (int wait_ms = timeout_ms;; wait_ms = 0) {
    pollfd p{out_fd_, POLLIN, 0};
    if (poll(&p, 1, wait_ms) <= 0) return;
    char buf[4096];
    ssize_t n = read(out_fd_, buf, sizeof buf);
    if (n <= 0) return;
    output_.append(buf, static_cast<std::size_t>(n));
  }
}

// Searches everything captured since the start, so text that came before the call counts at once.
bool ServerProcess::wait_for_output(const std::string& text, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (output_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      // The child may have written its last output between the previous drain and its exit.
      drain(0);
      return output_.find(text) != std::string::npos;
    }
    drain(50);
  }
  return true;
}

int ServerProcess::stop(int sig, std::chrono::milliseconds timeout, bool read_output) {
  if (pid_ <= 0) return -1;
  kill(pid_, sig);
  return wait(timeout, read_output);
}

int ServerProcess::wait(std::chrono::milliseconds timeout, bool read_output) {
  if (pid_ <= 0) return -1;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      pid_ = -1;
      return -1;
    }
    // Reading also keeps a talkative child from blocking on a full pipe; the sleep leaves it to
    // fill.
    if (read_output) {
      drain(20);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  drain(0);
  pid_ = -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by SIGKILL (9) gives 137.
  return 128 + WTERMSIG(status);
}

std::size_t ServerProcess::unread_output() const {
  int bytes = 0;
  if (ioctl(out_fd_, FIONREAD, &bytes) != 0) return 0;
  return static_cast<std::size_t>(bytes);
}

bool ServerProcess::running() {
  if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
  return pid_ > 0;
}

}  // namespace test_support
