// The pet detail record (90 17, or its payload inside other packets) byte for byte, and
// the chat pet card's body taken from the owner's cached pet document.
#include "pets/panels/detail_record.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "character/store_fixture.h"
#include "items/pet_record_fixture.h"
#include "net/bytes_text.h"

namespace {

using net_test::hex;
using namespace pet_record_fixture;

// kRecord with the two keys the store window does not show.
宠物记录 detail_record() {
  宠物记录 record = 宠物记录::from_text(kRecord);
  record.set_int("附灵", 7);
  record.set_int("双飞", 1);
  return record;
}

std::vector<std::uint8_t> payload_bytes(const 宠物记录& record) {
  发送缓冲 batch;
  快速_查看宠物(batch, record, true);
  const auto bytes = batch.取内容();
  return {bytes.begin(), bytes.end()};
}

std::string payload_of(const 宠物记录& record) { return hex(payload_bytes(record)); }

// The record's payload: the group count, group 0 (附灵, the fixed 50, then the store
// window's fields), the stone groups, group 23 and the closing group.
std::string expected(const std::vector<std::string>& group0, const std::string& stones = "",
                     const std::string& count = "00 03") {
  std::vector<std::string> group23 = kGroup23;
  group23[5] = "01 C0 01 01";  // 双飞
  return count + " 00 01 00 86 03 ED 03 00 00 00 07 03 EE 03 00 00 00 32 " + joined(group0) +
         (stones.empty() ? "" : " " + stones) + " 17 02 00 07 " + joined(group23) + " 1A 02" +
         net_test::repeat(" 00", 27);
}

// The value bytes of one group-0 field, found by walking the 134 fields by their types;
// nullopt when the walk does not find it or the group is malformed.
std::optional<std::string> field(const std::vector<std::uint8_t>& payload, std::uint16_t code) {
  std::size_t at = 6;  // the group count, then 00 01 00 86
  for (int n = 0; n < 134 && at + 3 <= payload.size(); ++n) {
    const auto this_code = static_cast<std::uint16_t>(payload[at] << 8 | payload[at + 1]);
    const std::uint8_t type = payload[at + 2];
    at += 3;
    std::size_t width = type == 0x03 ? 4 : type == 0x02 || type == 0x07 ? 2 : 1;
    if (type == 0x04) width = 1 + payload[at];
    if (at + width > payload.size()) return std::nullopt;
    if (this_code == code) return hex(std::span(payload).subspan(at, width));
    at += width;
  }
  return std::nullopt;
}

TEST(PetDetailRecord, PayloadByteForByte) {
  ASSERT_EQ(kGroup0.size(), 132u);
  EXPECT_EQ(payload_of(detail_record()), expected(kGroup0));
}

TEST(PetDetailRecord, FramedFormIsTheCommandAndThePayload) {
  const 宠物记录 record = detail_record();
  发送缓冲 batch;
  快速_查看宠物(batch, record, false);
  const std::string payload = payload_of(record);
  const auto bytes = batch.取内容();
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(hex(bytes.first(2)), "4D 5A");
  EXPECT_EQ(static_cast<std::size_t>(bytes[8] << 8 | bytes[9]), bytes.size() - 10) << "frame length";
  EXPECT_EQ(hex(bytes.subspan(10)), "90 17 " + payload);
}

TEST(PetDetailRecord, ComputedFields) {
  const struct {
    const char* what;
    const char* changes;  // JSON members set on kRecord
    std::uint16_t code;
    const char* value;
  } cases[] = {
      {"力量 10 at 等级 50 shows 60", R"({"力量":10,"等级":50})", 0x0002, "00 3C"},
      {"气血成长 30 against 40 is -10", R"({"气血成长":30})", 0x00E8, "FF F6"},
      {"变色 0 shows the portrait", R"({"变色":0})", 0x0028, "17 71"},
      {"a colour change replaces the portrait", R"({"变色":7002})", 0x0028, "1B 5A"},
      {"the second portrait field stays the portrait", R"({"变色":7002})", 0x0056, "17 71"},
      {"a level beyond the experience table takes 0 to fill", R"({"等级":20000})", 0x0037, "00 00 00 00"},
      {"附灵 as int32", R"({"附灵":300})", 0x03ED, "00 00 01 2C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    宠物记录 record = 宠物记录::from_text(kRecord);
    const boost::json::value changes = boost::json::parse(c.changes);
    for (const auto& member : changes.as_object()) {
      record.set_value(member.key(), member.value());
    }
    EXPECT_EQ(field(payload_bytes(record), c.code), c.value);
  }
}

TEST(PetDetailRecord, StoneGroupsInTheObjectsOrder) {
  // Slot 14 before slot 12, as the object holds them.
  const std::string two_stones =
      R"({"14":{"名字":"凝香幻彩","等级":2,"灵气":1500,"属性ID":7,"属性值":190},)"
      R"("12":{"名字":"雷极弧光","等级":3,"灵气":70000,"属性ID":14,"属性值":33}})";
  const std::string stone14 =
      "0E 02 00 04 00 01 04 08 C4 FD CF E3 BB C3 B2 CA 00 1F 02 00 02 00 76 03 00 00 05 DC 00 07 03 00 00 00 BE";
  const std::string stone12 =
      "0C 02 00 04 00 01 04 08 C0 D7 BC AB BB A1 B9 E2 00 1F 02 00 03 00 76 03 00 01 11 70 00 0E 03 00 00 00 21";
  const struct {
    const char* what;
    std::string stones;  // JSON of "妖石"
    std::string groups;
    const char* count;
  } cases[] = {
      {"two stones", two_stones, stone14 + " " + stone12, "00 05"},
      {"no stones", "{}", "", "00 03"},
      {"a stone that is not an object is left out",
       R"({"13":5,"12":{"名字":"雷极弧光","等级":3,"灵气":70000,"属性ID":14,"属性值":33}})", stone12, "00 04"},
      {"妖石 that is not an object shows no stone", R"("12")", "", "00 03"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    宠物记录 record = detail_record();
    record.set_value("妖石", boost::json::parse(c.stones));
    EXPECT_EQ(payload_of(record), expected(kGroup0, c.groups, c.count));
  }
}

class PetCard : public StoreTest {};

TEST_F(PetCard, ThePayloadOfACachedPetOrNothing) {
  const std::string payload = payload_of(宠物记录::from_text(kRecord));
  const struct {
    const char* what;
    std::optional<std::string> pets;  // the cached pet document; nullopt: none cached
    int pet;
    std::string body;
  } cases[] = {
      {"a cached pet", std::string(R"({"1234567":)") + kRecord + "}", 1234567, payload},
      {"no pet document in the cache", std::nullopt, 1234567, ""},
      {"a pet the character does not have", std::string(R"({"1234567":)") + kRecord + "}", 7654321, ""},
      {"a pet without 原名", R"({"5":{"ID":5,"名字":"甲"}})", 5, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    文档缓存().remove(key(id(0), "宠物"));
    if (c.pets) cache(id(0), "宠物", *c.pets);
    EXPECT_EQ(hex(组合_查看宠物(id(0), c.pet)), c.body);
  }
}

}  // namespace
