// Characters in the game for the pet tests: the online fixture of the character tests
// with the pet tables of sample/ loaded, and the pet packets a client received written in
// a few words that carry what tells them apart (the group of an FF E3, the pet and state
// of a 10 43, the owner and count of a 7F EB, the entries of a 90 19, the channel and
// text of a 3F FF).
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "character/request_fixture.h"
#include "character/save_cycle.h"
#include "core/executor.h"
#include "net/packet_reader.h"
#include "pets/auto_battle.h"
#include "support/sample_data.h"
#include "support/sparring.h"
#include "support/wait_limits.h"

namespace pets_test {

// One bag slot's item: group "0" with enough base fields for the bag to store a lowered
// stack back, bound when 绑定 is 2, and the extra fields given.
inline std::string bag_item(const std::string& name, int count, int level = 1, int bound = 0,
                            const std::string& extra = "") {
  return R"({"0":{"1":")" + name + R"(","31":)" + std::to_string(level) + R"(,"74":6,"203":)" +
         std::to_string(count) + R"(,"205":1,"270":)" + std::to_string(bound) + (extra.empty() ? "" : "," + extra) +
         "}}";
}
// A pet document whose eight carried positions are all taken (pets 1 to 8).
inline std::string eight_carried() {
  std::string eight = "{";
  for (int n = 1; n <= 8; ++n) {
    eight += (n == 1 ? "\"" : ",\"") + std::to_string(n) + R"(":{"ID":)" + std::to_string(n) + R"(,"位置":)" +
             std::to_string(n) + "}";
  }
  return eight + "}";
}
// A bag that holds only that item, in slot 41.
inline std::string bag_with(const std::string& item_json) { return R"({"41":)" + item_json + "}"; }

class PetTest : public character_test::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(tables_.all_loaded());
  }
  void TearDown() override {
    if (fighting_) test_support::end_battles();
    RequestTest::TearDown();
  }
  // The characters' auto-battle entries go with their documents.
  void clear() override {
    RequestTest::clear();
    等待自动方法写完();
    if (!core::run_on_logic(忘记自动方法)) 忘记自动方法();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "自动"));
  }
  // A stone set or taken out asks for the character's save, which runs on the pool after
  // the reply: a case that lays new documents waits for it, and for the writer, first.
  static void settle() {
    ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
    ASSERT_TRUE(文档缓存().wait_written(test_support::kWaitLimit));
  }

  // Player 0, online through `self`, sparring player 1, who comes online for it (10 12,
  // as a player starts it): the battle brings in the pets that player 0's document names,
  // so the test lays it first. What both clients received by then is read away.
  void spar(test_support::ProtocolClient& self) {
    character(id(1), R"("等级":60)");
    test_support::ProtocolClient& other = online(id(1));
    fighting_ = true;
    ASSERT_TRUE(test_support::start_sparring(self, connection_of(id(0)), connection_of(id(1)), id(1)));
    replies_to(self);
    replies_to(other);
  }

  // Player 0's four pet duties as "参战 掠阵 乘骑 鬼宠参战", each the pet's ID or 0.
  std::string duties() const {
    const 配置表 d = cached(id(0), "角色");
    std::string out;
    for (const char* k : {"参战", "掠阵", "乘骑", "鬼宠参战"}) out += (out.empty() ? "" : " ") + std::to_string(d.integer(k));
    return out;
  }

  // The packet in a few words; pet and character ids as "self" when they are the
  // character's, else as numbers.
  std::string pet_packet(const 字节集& packet) const {
    封包读取类 r(packet);
    r.跳过(10);
    const auto command = static_cast<std::uint16_t>(r.读短整数());
    auto number = [&](std::int32_t v) { return v == id(0) ? std::string("self") : std::to_string(v); };
    switch (command) {
      case 0xFFE3: {
        r.跳过(3);
        const std::int32_t pet = r.读整数();
        r.跳过(2);
        const std::int32_t group = r.读字节();
        const char* groups[] = {"panel", "mount", "symbiosis", "concentration", "cultivation"};
        const int kind = group == 0      ? 0
                         : group == 0x17 ? 1
                         : group == 0x1A ? 2
                         : group == 0x19 ? 3
                         : group == 0x18 ? 4
                                         : -1;
        return "FFE3 " + std::to_string(pet) + " " + (kind < 0 ? std::to_string(group) : groups[kind]);
      }
      case 0x1043: {
        const std::int32_t pet = r.读整数();
        return "1043 " + std::to_string(pet) + " " + std::to_string(r.读短整数());
      }
      case 0x20E9:
        return "20E9 " + std::to_string(r.读整数());
      case 0x2FED:
        return "2FED " + std::to_string(r.读整数());
      case 0xFFE7:
        return "FFE7 " + std::to_string(r.读整数());
      case 0x3FFF: {
        const std::int32_t channel = r.读短整数();
        r.读整数();
        r.读文本();
        return "3FFF " + std::to_string(channel) + " " + r.读文本_短长度();
      }
      case 0x2EF7: {
        r.读整数();
        return "2EF7 " + std::to_string(r.读整数());
      }
      case 0x7FEB: {
        const std::int32_t owner = r.读整数();
        return "7FEB " + number(owner) + " " + std::to_string(r.读短整数());
      }
      case 0x9019: {
        const std::int32_t count = r.读字节();
        std::string out = "9019";
        for (int i = 0; i < count; ++i) {
          const std::int32_t fighter = r.读整数();
          r.读字节();
          const std::int32_t way = r.读短整数();
          const std::int32_t skill = r.读整数();
          r.读字节();
          out += " " + number(fighter) + ":" + std::to_string(way) + "/" + std::to_string(skill);
        }
        return out;
      }
      default:
        return describe(packet);
    }
  }
  std::vector<std::string> pet_packets(const std::vector<字节集>& packets) const {
    std::vector<std::string> out;
    for (const auto& p : packets) out.push_back(pet_packet(p));
    return out;
  }

  test_support::SamplePetTables tables_;
  bool fighting_ = false;
};

}  // namespace pets_test
