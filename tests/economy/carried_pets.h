// Pet documents as the economy tests lay them into a character's pet store.
#pragma once

#include <string>

namespace economy_test {

// Eight carried pets: every carrying place taken.
inline std::string eight_carried_pets() {
  std::string pets;
  for (int place = 1; place <= 8; ++place) {
    pets += std::string(place > 1 ? "," : "") + "\"" + std::to_string(place) + "\":{\"ID\":" + std::to_string(place) +
            ",\"名字\":\"狐\",\"原名\":\"狐\",\"位置\":" + std::to_string(place) + "}";
  }
  return "{" + pets + "}";
}

}  // namespace economy_test
