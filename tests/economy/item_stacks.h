// Bag items as the economy tests lay them into a character's bag.
#pragma once

#include <string>

namespace economy_test {

// A stack of horns as a bag slot holds it: enough base fields for the bag to store it.
inline std::string item_stack(const char* name, int count, int bound = 0) {
  return std::string(R"({"0":{"1":")") + name + R"(","31":1,"74":6,"203":)" + std::to_string(count) +
         R"(,"205":1,"270":)" + std::to_string(bound) + "}}";
}

}  // namespace economy_test
