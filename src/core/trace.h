// Routine tracing for the crash log. While the trace switch is on, each traced routine
// pushes its name on a small per-thread stack on entry and pops it on exit, so the crash
// handler can say what the failing thread was doing. Costs two stores per routine.
#pragma once

#include <atomic>
#include <string>

namespace core::trace {

extern std::atomic<bool> 跟踪开关;

constexpr int kMaxDepth = 64;

class Scope {
 public:
  explicit Scope(const char* name) noexcept;
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  bool pushed_;
};

// The names active on the calling thread, outermost first, each line indented by its
// depth: the "错误函数" block of the error log.
std::string active_routines();

}  // namespace core::trace

#define TRACE_CONCAT_INNER(a, b) a##b
#define TRACE_CONCAT(a, b) TRACE_CONCAT_INNER(a, b)
#define TRACE_ROUTINE(name) ::core::trace::Scope TRACE_CONCAT(trace_scope_, __LINE__)(name)
