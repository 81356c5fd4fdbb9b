// The automatic allocation: its settings end to end (2294, 8002, F908 26 and 44), and
// the two allocations the experience grants run, called as they call them.
#include "character/auto_allocation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/computation.h"
#include "request_fixture.h"

namespace {

using character_test::RequestTest;

constexpr std::int32_t kPet = 7001;
// Sent twice when no choice has room, once in a 1FE5 packet and once in a 5000 packet.
constexpr const char* kAllFull = "#R自动相性3条属性都已满，无法自动加相性，请重新配置自动相性";

// Each test puts documents in the cache, calls the allocation or sends a request through a
// connected client, and then reads the cache again, so what it checks is what was stored and not a
// copy in memory.
class AutoAllocation : public RequestTest {
 protected:
  // A character with what the test gives it, recomputed so that its free points are those
  // its level and allocation leave; 气血 and 法力 down to 1, so that a refill shows.
  角色文档 stored_character(int character_id, const std::string& members) {
    // Members come without the outer braces, so a case may be empty or have more appended, as the
    // pet test does with 参战.
    角色文档 d = 角色文档::from_text("{" + members + "}");
    d.set_int("ID", character_id);
    d.set_text("名字", "检" + std::to_string(character_id));
    计算角色(d, true);
    d.set_int("气血", 1);
    d.set_int("法力", 1);
    cache(character_id, "角色", d.dump());
    return d;
  }
  // Unlike a character, a pet is stored without being recomputed, so a case that needs free points
  // has to state 剩余属性 itself. Members must not be empty: a comma stands in front of them, and the
  // JSON would break.
  void stored_pet(int character_id, const std::string& members) {
    cache(character_id, "宠物",
          R"({")" + std::to_string(kPet) + R"(":{"ID":)" + std::to_string(kPet) + R"(,"名字":"小青",)" + members +
              "}}");
  }
  配置表 pet_of(int character_id) { return cached(character_id, "宠物").object(std::to_string(kPet)); }

  static std::vector<std::int32_t> values(const 配置表& d, const std::vector<const char*>& keys) {
    std::vector<std::int32_t> out;
    for (const char* k : keys) out.push_back(d.integer(k));
    return out;
  }
  // The target is text behind a one-byte length. Cutting three characters off be16 drops its high
  // byte, so target 0 becomes F9 08 00 1A 01 30. That limits a target to 255 bytes.
  static std::string f908_26(const std::string& target) {
    std::string hex = "F9 08 00 1A " + be16(static_cast<int>(target.size())).substr(3);
    for (unsigned char c : target) hex += " " + be16(c).substr(3);
    return hex;
  }
};

// The expected lists below follow this order, with the points still free at the end.
const std::vector<const char*> kAttributes = {"体质", "灵力", "力量", "敏捷", "剩余属性"};
const std::vector<const char*> kElements = {"金", "木", "水", "火", "土", "剩余相性"};

TEST_F(AutoAllocation, ElementSettingIsStoredAndEchoedWithTheIgnoredBytesZero) {
  stored_character(id(0), "");
  test_support::ProtocolClient& client = online(id(0));
  const std::string echo = "4D 5A 00 00 00 00 00 00 00 0D 80 03 00 00 00 00 02 04 01 00 00 01 00";
  // The four FF and two EE bytes are the ignored ones, and nonzero so that echoing them would
  // show. Between them stand the choices 2, 4 and 1, and at the end the switch 1 and the mode 0.
  const auto got = replies(client, "80 02 FF FF FF FF 02 04 01 EE EE 01 00");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(net_test::hex(got[0]), echo);
  EXPECT_EQ(values(cached(id(0), "角色"), {"自动1", "自动2", "自动3", "自动相性开关", "自动相性模式"}),
            (std::vector<std::int32_t>{2, 4, 1, 1, 0}));

  // Asking for the setting gives the same bytes as the echo, now built from what the cache holds.
  const auto asked = replies(client, "F9 08 00 2C");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(net_test::hex(asked[0]), echo);
}

TEST_F(AutoAllocation, AttributeSettingsOfTheCharacterAndOfAPet) {
  stored_character(id(0), "");
  stored_pet(id(0), R"("等级":3)");
  test_support::ProtocolClient& client = online(id(0));
  const std::string head = "4D 5A 00 00 00 00 00 00 00 0C 22 95 00 00 00 00 ";

  // Four bytes of target, 0 for the character, then four ratios, the switch and the mode. Storing
  // sends no reply, so the queries further down are what shows whether a setting was taken.
  EXPECT_TRUE(replies(client, "22 94 00 00 00 00 01 01 01 01 01 02").empty());
  EXPECT_TRUE(replies(client, "22 94 " + be32(kPet) + " 00 00 04 00 01 00").empty());
  // Ratios above the 4 points of a level are not stored, for the character nor a pet.
  EXPECT_TRUE(replies(client, "22 94 00 00 00 00 02 02 01 00 01 00").empty());
  // A single ratio of 5 is already over the limit of 4, so the 00 00 04 00 stored before has to
  // survive.
  EXPECT_TRUE(replies(client, "22 94 " + be32(kPet) + " 00 00 05 00 01 00").empty());
  // A pet the store does not hold gets nothing stored.
  EXPECT_TRUE(replies(client, "22 94 " + be32(kPet + 1) + " 01 01 01 01 01 00").empty());

  // The reply has the same four zero bytes for a pet as for the character, so nothing in it names
  // the target. Text that is no number is answered with the character's settings, and a pet not
  // held with six zeros.
  const struct {
    const char* what;
    std::string target;
    const char* settings;
  } cases[] = {
      {"the character", "0", "01 01 01 01 01 02"},
      {"a pet", std::to_string(kPet), "00 00 04 00 01 00"},
      {"no number names the character", "abc", "01 01 01 01 01 02"},
      {"a pet not held", std::to_string(kPet + 1), "00 00 00 00 00 00"},
  };
  for (const auto& k : cases) {
    const auto got = replies(client, f908_26(k.target));
    ASSERT_EQ(got.size(), 1u) << k.what;
    EXPECT_EQ(net_test::hex(got[0]), head + k.settings) << k.what;
  }
  // The refused setting must not have created an entry for the unknown pet.
  EXPECT_EQ(cached(id(0), "宠物").member_names(), std::vector<std::string>{std::to_string(kPet)});
}

TEST_F(AutoAllocation, AttributePointsGoByTheRatiosAQuarterOfTheFreePointsAtATime) {
  // Level 3 leaves 8 points and level 2 leaves 4, less what is already allocated. The free points
  // are divided by 4 and rounded down, and each ratio is multiplied by the result: 7 free give one
  // round, which spends 4 and leaves 3, and 8 free with a ratio of 4 put 2 x 4 into 体质. A ratio of
  // -2 on 体质 1 would end at -1, so nothing is sent or stored.
  const struct {
    const char* what;
    std::string character;
    std::vector<std::string> packets;
    std::vector<std::int32_t> after;  // 体质, 灵力, 力量, 敏捷, 剩余属性
  } cases[] = {
      {"8 free, one each", R"("等级":3,"自动属性开关":1,"自动体质":1,"自动灵力":1,"自动力量":1,"自动敏捷":1)",
       {"FFF7 panel"}, {2, 2, 2, 2, 0}},
      {"8 free, all to 体质", R"("等级":3,"自动属性开关":1,"自动体质":4)", {"FFF7 panel"}, {8, 0, 0, 0, 0}},
      {"7 free: 4 spent, 3 wait",
       R"("等级":3,"体质":1,"自动属性开关":1,"自动体质":1,"自动灵力":1,"自动力量":1,"自动敏捷":1)", {"FFF7 panel"},
       {2, 1, 1, 1, 3}},
      {"3 free: nothing spent, still sent and stored",
       R"("等级":2,"体质":1,"自动属性开关":1,"自动体质":1,"自动灵力":1,"自动力量":1,"自动敏捷":1)", {"FFF7 panel"},
       {1, 0, 0, 0, 3}},
      {"switch off", R"("等级":3,"自动属性开关":0,"自动体质":4)", {}, {0, 0, 0, 0, 8}},
      {"nothing free", R"("等级":3,"体质":8,"自动属性开关":1,"自动体质":4)", {}, {8, 0, 0, 0, 0}},
      {"a ratio that would take points away", R"("等级":3,"体质":1,"自动属性开关":1,"自动体质":-2)", {},
       {1, 0, 0, 0, 7}},
  };
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const auto& k : cases) {
    stored_character(id(0), k.character);
    EXPECT_EQ(described(packets_of(client, c, [&] { 角色_自动属性加点(c); })), k.packets) << k.what;
    const 角色文档 after = cached(id(0), "角色");
    EXPECT_EQ(values(after, kAttributes), k.after) << k.what;
    // 气血 was stored as 1, so it equals the maximum only after a refill. The refill goes with the
    // panel packet, even when 3 free points were too few to spend.
    EXPECT_EQ(after.integer("气血") == after.integer("最大气血"), !k.packets.empty()) << k.what << ": refill";
  }
}

TEST_F(AutoAllocation, TheFightingPetIsServedAfterTheCharacterUnlessTheCharactersSettingIsBroken) {
  // A character whose switch is off or absent does not hold the pet back; a negative ratio does.
  // With 5 free points the pet gets one round, 2 into 灵力 and 2 into 敏捷, and keeps 1.
  const struct {
    const char* what;
    std::string character;
    std::string pet;
    std::vector<std::int32_t> character_after;  // 体质, 灵力, 力量, 敏捷, 剩余属性
    std::vector<std::int32_t> pet_after;
  } cases[] = {
      {"both", R"("等级":3,"自动属性开关":1,"自动体质":4)", R"("等级":3,"自动属性开关":1,"自动力量":4,"剩余属性":8)",
       {8, 0, 0, 0, 0}, {0, 0, 8, 0, 0}},
      {"the pet alone", R"("等级":3,"自动属性开关":0)",
       R"("等级":3,"体质":3,"自动属性开关":1,"自动灵力":2,"自动敏捷":2,"剩余属性":5)", {0, 0, 0, 0, 8},
       {3, 2, 0, 2, 1}},
      {"pet switched off", R"("等级":3)", R"("等级":3,"自动属性开关":0,"自动力量":4,"剩余属性":8)", {0, 0, 0, 0, 8},
       {0, 0, 0, 0, 8}},
      {"the character's broken setting stops both", R"("等级":3,"体质":1,"自动属性开关":1,"自动体质":-2)",
       R"("等级":3,"自动属性开关":1,"自动力量":4,"剩余属性":8)", {1, 0, 0, 0, 7}, {0, 0, 0, 0, 8}},
  };
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const auto& k : cases) {
    // 参战 holds the ID of the fighting pet and has to match the key stored_pet uses.
    stored_character(id(0), k.character + R"(,"参战":)" + std::to_string(kPet));
    stored_pet(id(0), k.pet);
    packets_of(client, c, [&] { 角色_自动属性加点(c); });
    EXPECT_EQ(values(cached(id(0), "角色"), kAttributes), k.character_after) << k.what;
    EXPECT_EQ(values(pet_of(id(0)), kAttributes), k.pet_after) << k.what;
  }
}

TEST_F(AutoAllocation, OneElementPointACallToTheFirstChoiceNotFull) {
  // Level 139: 108 相性 points, so even three full elements leave some free.
  const struct {
    const char* what;
    std::string character;
    std::vector<std::string> packets;
    std::vector<std::int32_t> after;  // 金, 木, 水, 火, 土, 剩余相性
  } cases[] = {
      {"first choice full, second gets it", R"("等级":139,"木":30,"火":12,"自动相性开关":1,"自动1":2,"自动2":4)",
       {"FFF7 panel"}, {0, 30, 0, 13, 0, 65}},
      {"first choice names no element: nothing, and no further",
       R"("等级":139,"自动相性开关":1,"自动1":0,"自动2":1,"自动3":2)", {"FFF7 panel"}, {0, 0, 0, 0, 0, 108}},
      {"all three full", R"("等级":139,"金":30,"木":30,"水":31,"自动相性开关":1,"自动1":1,"自动2":2,"自动3":3)",
       {std::string("1FE5 ") + kAllFull, std::string("5000 ") + kAllFull}, {30, 30, 31, 0, 0, 17}},
      {"switch off", R"("等级":139,"自动相性开关":2,"自动1":1)", {}, {0, 0, 0, 0, 0, 108}},
      {"nothing free", R"("等级":3,"土":1,"自动相性开关":1,"自动1":1)", {}, {0, 0, 0, 0, 1, 0}},
  };
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const auto& k : cases) {
    const 角色文档 before = stored_character(id(0), k.character);
    // A call that changes nothing answers the same every time.
    const int calls = k.after == values(before, kElements) ? 2 : 1;
    for (int call = 0; call < calls; ++call) {
      角色文档 d = cached(id(0), "角色");
      EXPECT_EQ(described(packets_of(client, c, [&] { 角色_自动相性加点(c, d); })), k.packets) << k.what;
    }
    EXPECT_EQ(values(cached(id(0), "角色"), kElements), k.after) << k.what;
  }
}

TEST_F(AutoAllocation, SeveralLevelsOnOneDocumentPlaceThePointsOneByOne) {
  stored_character(id(0), R"("等级":139,"金":29,"自动相性开关":1,"自动1":1,"自动2":3)");
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  packets_of(client, c, [&] {
    角色文档 d = 取角色(id(0));
    // The three calls share one document, so each must see the point the last one placed. 金 goes
    // from 29 to 30 and is full, and the next two points go to the second choice, 水. Of 108 - 29 =
    // 79 free points 76 remain.
    for (int level = 0; level < 3; ++level) 角色_自动相性加点(c, d);
  });
  EXPECT_EQ(values(cached(id(0), "角色"), kElements), (std::vector<std::int32_t>{30, 0, 2, 0, 0, 76}));
}

TEST_F(AutoAllocation, BothAllocationsOfALevelUpPersist) {
  stored_character(id(0), R"("等级":3,"自动属性开关":1,"自动体质":1,"自动灵力":1,"自动力量":1,"自动敏捷":1,)"
                          R"("自动相性开关":1,"自动1":5)");
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  packets_of(client, c, [&] {
    角色_自动属性加点(c);
    // The attribute allocation works on the stored character by connection, so the document is
    // fetched after it. A copy taken earlier would still hold the old attributes when the element
    // allocation stores it.
    角色文档 d = 取角色(id(0));
    角色_自动相性加点(c, d);
  });
  const 角色文档 stored = cached(id(0), "角色");
  EXPECT_EQ(values(stored, kAttributes), (std::vector<std::int32_t>{2, 2, 2, 2, 0}));
  EXPECT_EQ(values(stored, kElements), (std::vector<std::int32_t>{0, 0, 0, 0, 1, 0}));
}

TEST(ElementName, NumbersOneToFiveNameTheElementsInTheirOrder) {
  const struct {
    std::int32_t number;
    const char* name;
    std::array<std::int32_t, 5> slots;
  } cases[] = {
      {1, "金", {1, 0, 0, 0, 0}}, {2, "木", {0, 1, 0, 0, 0}}, {3, "水", {0, 0, 1, 0, 0}},
      {4, "火", {0, 0, 0, 1, 0}}, {5, "土", {0, 0, 0, 0, 1}}, {0, "", {0, 0, 0, 0, 0}},
      {6, "", {0, 0, 0, 0, 0}},   {-1, "", {0, 0, 0, 0, 0}},
  };
  for (const auto& k : cases) {
    // Starting from 9 shows that all five slots are overwritten, also for a number outside 1 to 5,
    // which leaves them at 0 with an empty name.
    std::array<std::int32_t, 5> slots{9, 9, 9, 9, 9};
    EXPECT_EQ(转相性名称(k.number, slots), k.name) << k.number;
    EXPECT_EQ(slots, k.slots) << k.number;
  }
}

}  // namespace
