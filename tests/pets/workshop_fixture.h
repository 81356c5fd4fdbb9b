// The pet workshop (D042) over a real session: player 0 online at a fixed time, the
// requests written as the client sends them, and the pets and bag read back from the
// cache.
#pragma once

#include <string>
#include <vector>

#include "core/random.h"
#include "pet_fixture.h"

namespace pets_test {

class WorkshopTest : public PetTest {
 protected:
  void SetUp() override {
    PetTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    client_ = &online(id(0));
    at(2026, 3, 1, 12, 0, 0);
  }
  void TearDown() override {
    core::random::reset();
    PetTest::TearDown();
  }

  // D042: the sub-command, the position, the argument, then what the sub-command reads on.
  static std::string workshop(const std::string& command, int position, const std::string& argument,
                              const std::string& further = "") {
    return "D0 42 " + text8(command) + " " + be32(position) + " " + text8(argument) + (further.empty() ? "" : " " + further);
  }
  // A text behind a big-endian u16 length (digits only).
  static std::string text16(const std::string& digits) {
    std::string out = be16(static_cast<int>(digits.size()));
    for (char c : digits) out += " " + be16(c).substr(3);
    return out;
  }
  std::vector<字节集> send(const std::string& request) { return replies(*client_, request); }
  std::vector<std::string> sent(const std::string& request) { return pet_packets(send(request)); }
  // Pets keyed by ID at the positions given, each "ID":{members}.
  void pets(const std::string& records) { cache(id(0), "宠物", "{" + records + "}"); }
  static std::string pet(int pet_id, int position, const std::string& name, const std::string& members = "") {
    return "\"" + std::to_string(pet_id) + R"(":{"ID":)" + std::to_string(pet_id) + R"(,"原名":")" + name +
           R"(","名字":"小)" + name + R"(","位置":)" + std::to_string(position) + (members.empty() ? "" : "," + members) +
           "}";
  }
  配置表 pet_now(int pet_id) { return cached(id(0), "宠物").object(std::to_string(pet_id)); }
  bool has_pet(int pet_id) { return cached(id(0), "宠物").has(std::to_string(pet_id)); }
  int units(int slot = 41) { return cached(id(0), "背包").integer("//" + std::to_string(slot) + ".0.203"); }

  test_support::ProtocolClient* client_ = nullptr;
};

}  // namespace pets_test
