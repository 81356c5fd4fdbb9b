// A pet's skill lists (7F EB), its heavenly books (2E F7) and the three state packets
// (10 43, 20 E9, 2F ED), byte for byte, with what the skill lists change in the record.
#include "pets/panels/skill_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/bytes_text.h"
#include "pets/panels/state_packets.h"

namespace {

using net_test::hex;

// The element-1 template of a new pet: skills 11, 12 and 14 of ranks 1, 2 and 4.
constexpr const char* kTemplate = R"({"11":{"ID":11,"类型":146,"等级":0,"耗蓝":0,"目标":1,"介数":1},)"
                                  R"("12":{"ID":12,"类型":146,"等级":0,"耗蓝":0,"目标":2,"介数":2},)"
                                  R"("14":{"ID":14,"类型":146,"等级":0,"耗蓝":0,"目标":1,"介数":4}})";

// The starting record for the basic-skill cases. ID 905 appears as 00 00 03 89 right after 7F EB,
// so the list is addressed by the pet's own ID and not by owner 77.
宠物记录 pet_at(int level) {
  宠物记录 pet = 宠物记录::from_text(R"({"ID":905,"主人ID":77})");
  pet.set_int("等级", level);
  pet.set_object("基础技能", 配置表::from_text(kTemplate));
  return pet;
}

// One 7F EB entry of a pet skill: no bonus, 6000, 00, the target twice, 1, 材料, the next
// level's price, last byte 0.
std::string entry(int id, int kind, int level, int mana, int target, const char* material) {
  // High byte first, so 594 becomes 02 52; the casts keep the low 16 bits.
  auto be16 = [](int v) {
    const std::uint8_t b[] = {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    return hex(b);
  };
  auto be32 = [](std::int64_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    const std::uint8_t b[] = {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
                              static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
    return hex(b);
  };
  // Only whether the material is empty counts here: an empty one is a lone zero length byte, and a
  // non-empty one is written as length 3 and the letters of "pot", whatever was passed in.
  std::string text = std::string(material).empty() ? "00" : "03 70 6F 74";
  // The price belongs to the level after the listed one: a skill at 32 costs 33 * 3150 = 103950,
  // sent as 00 01 96 0E.
  return be16(id) + " " + be16(kind) + " " + be16(level) + " 00 00 " + be16(mana) + " 00 00 17 70 00 " + be16(target) +
         " " + be16(target) + " 00 01 " + text + " " + be32((level + 1) * 3150) + " 00";
}

// Bytes 8 and 9 of the 10-byte header hold the payload length, high byte first. A second packet in
// the batch would make the total longer than that length plus 10, so the check also catches an
// extra packet. The result starts at the command bytes.
std::string payload_of(const 发送缓冲& batch) {
  const auto bytes = batch.取内容();
  EXPECT_GE(bytes.size(), 10u);
  EXPECT_EQ(static_cast<std::size_t>(bytes[8] << 8 | bytes[9]), bytes.size() - 10) << "one framed packet";
  return hex(bytes.subspan(10));
}

// The expected numbers fit two rules. The skill level is the pet's level times 1.6 with the
// fraction dropped, so 59 gives 94.4 and is stored as 94. The mana is 18 times the skill level
// plus rank, so rank 4 at 96 gives 18 * 100 = 1800. Levels 19 and 20, then 59 and 60, sit on
// either side of the unlocking of ranks 1 and 4.
TEST(PetSkillList, BasicSkillsUnlockByRankAndFollowTheLevel) {
  const struct {
    const char* what;
    int level;
    std::vector<std::string> entries;
    std::vector<int> levels;  // stored 等级 of skills 11, 12, 14 afterwards
  } cases[] = {
      {"level 19: none listed, none changed", 19, {}, {0, 0, 0}},
      {"level 20: rank 1 at 32, mana 594", 20, {entry(11, 146, 32, 594, 1, "pot")}, {32, 0, 0}},
      {"level 59: ranks 1 and 2 at 94",
       59,
       {entry(11, 146, 94, 1710, 1, "pot"), entry(12, 146, 94, 1728, 2, "pot")},
       {94, 94, 0}},
      {"level 60: all three at 96",
       60,
       {entry(11, 146, 96, 1746, 1, "pot"), entry(12, 146, 96, 1764, 2, "pot"), entry(14, 146, 96, 1800, 1, "pot")},
       {96, 96, 96}},
  };
  for (const auto& c : cases) {
    宠物记录 pet = pet_at(c.level);
    const std::string before = pet.dump();
    发送缓冲 batch;
    // One call does both jobs: it writes the packet and stores the new level and mana in the
    // record, which is why the pet is built afresh for each case.
    刷新宠物技能(batch, pet);
    // The count is two bytes; putting one digit after "00 0" works for lists of up to nine
    // entries.
    std::string expected = "7F EB 00 00 03 89 00 0" + std::to_string(c.entries.size());
    for (const std::string& e : c.entries) expected += " " + e;
    EXPECT_EQ(payload_of(batch), expected) << c.what;
    EXPECT_EQ((std::vector<int>{pet.integer("//基础技能.11.等级"), pet.integer("//基础技能.12.等级"),
                                pet.integer("//基础技能.14.等级")}),
              c.levels)
        << c.what;
    // With nothing unlocked the whole record must stay the same, which also rules out a stray 材料
    // or a changed mana that the three levels would not show.
    if (c.entries.empty()) {
      EXPECT_EQ(pet.dump(), before) << c.what;
    }
  }
  // The skills keep their order and their other members; a listed one gains 材料.
  宠物记录 pet = pet_at(20);
  发送缓冲 batch;
  刷新宠物技能(batch, pet);
  EXPECT_EQ(pet.object("基础技能").dump(),
            R"({"11":{"ID":11,"类型":146,"等级":32,"耗蓝":594,"目标":1,"介数":1,"材料":"pot"},)"
            R"("12":{"ID":12,"类型":146,"等级":0,"耗蓝":0,"目标":2,"介数":2},)"
            R"("14":{"ID":14,"类型":146,"等级":0,"耗蓝":0,"目标":1,"介数":4}})");
}

// 801 is stored before 264 and must be sent first, so the list follows the record's order and not
// the numeric one. The raise from 0 to 1 has to reach the record as well as the packet.
TEST(PetSkillList, HeavenSkillsAreListedAtLevelOneAtLeast) {
  宠物记录 pet =
      宠物记录::from_text(R"({"ID":905,"天技技能":{"801":{"ID":801,"类型":522,"等级":0,"耗蓝":10,"目标":1,"介数":1},)"
                          R"("264":{"ID":264,"类型":522,"等级":3,"耗蓝":10,"目标":1,"介数":1}}})");
  发送缓冲 batch;
  刷新宠物天机技能(batch, pet);
  // The mana stays at the stored 10 instead of following the level as it does for basic skills,
  // and no material is named. The price still follows the level: 6300 at level 1, 12600 at level
  // 3.
  auto heaven = [](int id, int level) { return entry(id, 522, level, 10, 1, ""); };
  EXPECT_EQ(payload_of(batch), "7F EB 00 00 03 89 00 02 " + heaven(801, 1) + " " + heaven(264, 3));
  EXPECT_EQ(pet.integer("//天技技能.801.等级"), 1);
  EXPECT_EQ(pet.integer("//天技技能.264.等级"), 3);

  // Without heaven skills: an empty list, and the record gains nothing.
  宠物记录 none = 宠物记录::from_text(R"({"ID":905})");
  发送缓冲 empty;
  刷新宠物天机技能(empty, none);
  EXPECT_EQ(payload_of(empty), "7F EB 00 00 03 89 00 00");
  EXPECT_EQ(none.dump(), R"({"ID":905})");
}

// Each book is its name with a length byte, the constant 00 01, 灵气 in two bytes and the 不启用
// switch. 灵气 keeps its low 16 bits, so 70000 - 65536 = 4464 goes out as 11 70. 限制 is not sent, and
// the books keep the record's order.
TEST(PetBooks, BooksInTheirOrderWithTheConstantAndTheSwitch) {
  const struct {
    const char* what;
    const char* record;
    const char* payload;
  } cases[] = {
      {"two books, the second switched off",
       R"({"ID":905,"主人ID":77,"天书":{"乙书":{"灵气":300,"限制":5,"不启用":0},"甲书":{"灵气":70000,"不启用":1}}})",
       "2E F7 00 00 00 4D 00 00 03 89 00 02 04 D2 D2 CA E9 00 01 01 2C 00 04 BC D7 CA E9 00 01 11 70 01"},
      {"no books", R"({"ID":905,"主人ID":77})", "2E F7 00 00 00 4D 00 00 03 89 00 00"},
  };
  for (const auto& c : cases) {
    发送缓冲 batch;
    取宠物天书包(batch, 宠物记录::from_text(c.record));
    EXPECT_EQ(payload_of(batch), c.payload) << c.what;
  }
}

// These cases compare the whole frame, header included, so the length field is pinned too: 8 bytes
// with a two-byte state, 6 for the bare ID of the ride toggle, 10 for the removal with its four
// trailing zeros.
TEST(PetStatePackets, FightRideAndRemoval) {
  const struct {
    const char* what;
    void (*build)(发送缓冲&);
    const char* packet;
  } cases[] = {
      {"fighting", [](发送缓冲& b) { 设置_宠物参战(b, 905, pets::k参战状态); },
       "4D 5A 00 00 00 00 00 00 00 08 10 43 00 00 03 89 00 01"},
      {"ridden", [](发送缓冲& b) { 设置_宠物参战(b, 905, pets::k乘骑状态); },
       "4D 5A 00 00 00 00 00 00 00 08 10 43 00 00 03 89 00 03"},
      {"no state", [](发送缓冲& b) { 设置_宠物参战(b, 905, pets::k无状态); },
       "4D 5A 00 00 00 00 00 00 00 08 10 43 00 00 03 89 00 00"},
      {"ride toggle", [](发送缓冲& b) { 设置_宠物乘骑(b, 905); }, "4D 5A 00 00 00 00 00 00 00 06 20 E9 00 00 03 89"},
      {"removal", [](发送缓冲& b) { 取删除宠物(b, 905); },
       "4D 5A 00 00 00 00 00 00 00 0A 2F ED 00 00 03 89 00 00 00 00"},
  };
  for (const auto& c : cases) {
    发送缓冲 batch;
    c.build(batch);
    EXPECT_EQ(hex(batch.取内容()), c.packet) << c.what;
  }
}

}  // namespace
