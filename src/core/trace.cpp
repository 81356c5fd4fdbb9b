/*
 * A thread-local stack of name pointers, pushed and popped by Scope and read as text by
 * active_routines() on the same thread.
 */
#include "core/trace.h"

namespace core::trace {

std::atomic<bool> 跟踪开关{false};

namespace {
thread_local const char* t_stack[kMaxDepth];
thread_local int t_depth = 0;
}  // namespace

Scope::Scope(const char* name) noexcept : pushed_(false) {
  if (!跟踪开关.load(std::memory_order_relaxed)) return;
  if (t_depth < kMaxDepth) t_stack[t_depth] = name;
  // Counts past kMaxDepth too, though the name is dropped, so pops stay balanced.
  ++t_depth;
  pushed_ = true;
}

Scope::~Scope() {
  if (pushed_) --t_depth;
}

std::string active_routines() {
  std::string out;
  int depth = t_depth < kMaxDepth ? t_depth : kMaxDepth;
  for (int i = 0; i < depth; ++i) {
    out.append(static_cast<std::size_t>(i), ' ');
    out.append(t_stack[i] ? t_stack[i] : "?");
    out.append("\r\n");
  }
  return out;
}

}  // namespace core::trace
