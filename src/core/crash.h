// The crash log: a fatal signal appends one entry to 错误目录/错误日志.txt under the
// run directory (with the routines active on the crashing thread), then the process
// dies with the same signal.
#pragma once

#include <string>
#include <string_view>

namespace core {

void install_crash_handler();

// Appends one entry with the given error description; the routine names come from the
// calling thread's trace stack.
void 错误托管(std::string_view description);

// The entry text (UTF-8) as 错误托管 writes it, for a given time and description.
std::string crash_entry_text(std::string_view description, std::string_view routines);

}  // namespace core
