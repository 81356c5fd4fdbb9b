// Payload hex as the economy tests compare it: built from fields (text8, be32, fixed
// bytes) whose joins need not carry the spaces of net_test::hex.
#pragma once

#include <string>

namespace economy_test {

// The hex text without its spaces.
inline std::string squash(const std::string& hex) {
  std::string out;
  for (char ch : hex) {
    if (ch != ' ') out += ch;
  }
  return out;
}

}  // namespace economy_test
