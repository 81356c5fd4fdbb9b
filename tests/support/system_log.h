// What the server told the operator: the lines of the system log box that hold a text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/console_model.h"

namespace test_support {

inline std::vector<std::string> system_log_lines_with(std::string_view text) {
  std::vector<std::string> found;
  for (std::string& line : core::ConsoleModel::instance().log_lines("系统日志")) {
    if (line.find(text) != std::string::npos) found.push_back(std::move(line));
  }
  return found;
}

inline std::size_t system_log_count(std::string_view text) { return system_log_lines_with(text).size(); }

}  // namespace test_support
