// One stored pet as the pet store window receives it, byte for byte. Every key of the
// record has its own value, so a field read from the wrong key, in the wrong place or
// in the wrong width shows in the comparison.
#include "items/stored_pet.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <string>
#include <utility>
#include <vector>

#include "net/bytes_text.h"
#include "pet_record_fixture.h"

namespace {

using net_test::hex;

using namespace pet_record_fixture;

std::string record_of(const 宠物记录& record) {
  发送缓冲 batch;
  快速_仓库宠物(batch, record);
  const auto bytes = batch.取内容();
  if (bytes.size() < 10) return "<nothing>";
  EXPECT_EQ(static_cast<std::size_t>(bytes[8] << 8 | bytes[9]), bytes.size() - 10) << "frame length";
  return hex(bytes.subspan(10));
}

// Group 23 of a record without 介数.
const std::vector<std::string> kGroup23Zero = {
    "00 0A 03 00 00 00 00", "00 03 03 00 00 00 00", "03 9D 03 00 00 00 00", "03 9E 03 00 00 00 00",
    "00 08 03 00 00 00 00", "01 C0 01 00",          "00 DC 02 00 00",
};

std::string expected(const std::vector<std::string>& group0, const std::vector<std::string>& group23 = kGroup23,
                     const std::string& position = "01 60") {
  return "F0 ED 09 70 65 74 5F 73 74 6F 72 65 00 00 00 00 00 01 01 " + position +
         " 00 03"            // no stones: groups 0, 23 and the closing one
         " 00 01 00 84 " +   // group 0, kind 01, 132 fields
         joined(group0) + " 17 02 00 07 " + joined(group23) + " 1A 02" + net_test::repeat(" 00", 27);
}

// Group 0 of a record without keys: every value 0 or empty, the fixed values as they
// stand, the growths at 0 − 40 and the ID "0".
std::vector<std::string> empty_group0() {
  std::vector<std::string> group0 = kGroup0;
  for (std::string& field : group0) {
    const std::size_t width = (field.size() - 8) / 3;
    field = field.substr(0, 8);
    for (std::size_t i = 0; i < width; ++i) field += " 00";
  }
  const std::pair<std::size_t, const char*> kept[] = {
      {1, "00 01 04 00"},      {12, "00 29 07 80 00"},  {35, "00 40 03 00 00 00 01"}, {82, "00 E8 02 FF D8"},
      {83, "00 E9 02 FF D8"},  {84, "00 EB 02 FF D8"},  {85, "00 EC 02 FF D8"},       {86, "00 ED 02 FF D8"},
      {125, "03 C1 01 01"},    {126, "03 C2 01 02"},    {127, "03 C4 01 03"},          {128, "03 C3 01 04"},
      {130, "01 32 04 01 30"}, {131, "01 0B 04 00"},    {132, "00 B0 04 00"},
  };
  for (const auto& [field, bytes] : kept) group0[field - 1] = bytes;
  return group0;
}

TEST(StoredPetRecord, AFullRecordByteForByte) {
  ASSERT_EQ(kGroup0.size(), 132u);
  EXPECT_EQ(record_of(宠物记录::from_text(kRecord)), expected(kGroup0));
}

TEST(StoredPetRecord, AbsentNamesAndATextID) {
  const struct {
    const char* what;
    const char* key;
    const char* value;  // JSON; nullptr removes the key
    std::size_t field;  // the group-0 field (1-based) that changes
    const char* bytes;
  } cases[] = {
      {"no 主人名字: a zero length and no text", "主人名字", nullptr, 132, "00 B0 04 00"},
      {"no 名字", "名字", nullptr, 1, "00 01 04 00"},
      {"an ID stored as text is still its decimal digits", "ID", R"("89")", 130, "01 32 04 02 38 39"},
      {"the morph count is read as the pet record spells it", "幻化法攻次数", "12", 96, "01 44 02 00 0C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    宠物记录 record = 宠物记录::from_text(kRecord);
    if (c.value) {
      record.set_value(c.key, boost::json::parse(c.value));
    } else {
      record.remove(c.key);
    }
    std::vector<std::string> group0 = kGroup0;
    group0[c.field - 1] = c.bytes;
    EXPECT_EQ(record_of(record), expected(group0));
  }
}

TEST(StoredPetRecord, AnEmptyRecordShowsZerosAndTheFixedValues) {
  EXPECT_EQ(record_of(宠物记录()), expected(empty_group0(), kGroup23Zero, "00 00"));
}

TEST(StoredPetRecord, LevelThreeShowsHalfOf363WithTheFractionDropped) {
  std::vector<std::string> group0 = empty_group0();
  group0[5] = "00 1F 02 00 03";
  for (std::size_t field = 13; field <= 16; ++field) group0[field - 1] = group0[field - 1].substr(0, 8) + " 00 03";
  group0[39] = "00 37 03 00 00 00 B5";
  EXPECT_EQ(record_of(宠物记录::from_text(R"({"等级":3})")), expected(group0, kGroup23Zero, "00 00"));
}

}  // namespace
