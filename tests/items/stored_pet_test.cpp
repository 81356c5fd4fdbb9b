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

namespace {

using net_test::hex;

// Level 10, 介数 2; a growth of 35 (the −40 field goes negative); 类型 511 (wider than its
// byte); 法力 growth layers absent (they count 0).
constexpr const char* kRecord = R"({
  "ID":1234567,"名字":"甲","原名":"Frog","主人名字":"Owner","位置":352,
  "气血":1001,"最大气血":1002,"法力":1003,"最大法力":1004,"等级":10,"类型":511,"剩余属性":7,"门派":3,
  "头像":6001,"力量":25,"灵力":26,"体质":27,"敏捷":28,"物伤":2001,"法伤":2002,"速度":300,"防御":2003,
  "亲密":4001,"经验":5001,"剩余抗性":11,"抗金":12,"抗木":13,"抗水":14,"抗火":15,"抗土":16,"抗中毒":17,
  "抗冰冻":18,"抗昏睡":19,"抗遗忘":20,"抗混乱":21,"寿命":9001,"武学":6002,"忠诚":99,
  "气血成长":35,"点化气血":1,"羽化气血":2,"幻化气血":3,"飞升气血":4,
  "法力成长":42,
  "速度成长":50,"点化速度":5,
  "物攻成长":60,"点化物攻":1,"羽化物攻":2,"幻化物攻":3,"强化物攻":4,"飞升物攻":5,
  "法攻成长":70,"点化法攻":10,"羽化法攻":20,"幻化法攻":30,"强化法攻":40,"飞升法攻":50,
  "强化物攻次数":6,"强化法攻次数":7,"是否坐骑":1,"强化物攻进度":8,"强化法攻进度":9,
  "洗气血":31,"洗法力":32,"洗速度":33,"洗物攻":34,"洗法攻":35,"限制":77,"携带等级":45,
  "点化进度":3,"当前点化":1234,"最大点化":5000,"羽化进度":4,"当前羽化":2345,"最大羽化":6000,"羽化阶段":2,
  "幻化气血次数":1,"幻化法力次数":2,"幻化速度次数":3,"幻化物攻次数":4,"幻化法攻次数":5,
  "幻化气血进度":6,"幻化法力进度":7,"幻化速度进度":8,"幻化物攻进度":9,"幻化法攻进度":10,
  "风灵丸":123,"介数":2,"坐骑隐藏":1,"飞升":1
})";

// Group 0 of kRecord, one field a line, in the order the client reads them.
const std::vector<std::string> kGroup0 = {
    "00 01 04 02 BC D7",       // 1 名字 "甲" in GBK
    "00 06 03 00 00 03 E9",    // 气血
    "00 07 03 00 00 03 EA",    // 最大气血
    "00 0B 03 00 00 03 EB",    // 法力
    "00 0C 03 00 00 03 EC",    // 最大法力
    "00 1F 02 00 0A",          // 等级
    "00 6D 01 FF",             // 类型 511: its low byte
    "00 10 02 00 07",          // 剩余属性
    "00 2C 02 00 03",          // 门派
    "00 11 02 00 00",          // 10
    "00 28 07 17 71",          // 头像
    "00 29 07 80 00",          // 12
    "00 02 02 00 23",          // 力量 25 + 等级 10
    "00 09 02 00 24",          // 灵力 + 等级
    "00 05 02 00 25",          // 体质 + 等级
    "00 0D 02 00 26",          // 敏捷 + 等级
    "00 03 03 00 00 07 D1",    // 物伤
    "00 0A 03 00 00 07 D2",    // 法伤
    "00 0E 02 01 2C",          // 速度
    "00 08 03 00 00 07 D3",    // 20 防御
    "00 3F 03 00 00 0F A1",    // 亲密
    "00 19 03 00 00 13 89",    // 经验
    "00 41 02 00 0B",          // 剩余抗性
    "00 32 02 00 0C",          // 抗金
    "00 33 02 00 0D",          // 抗木
    "00 34 02 00 0E",          // 抗水
    "00 35 02 00 0F",          // 抗火
    "00 36 02 00 10",          // 抗土
    "00 38 02 00 11",          // 抗中毒
    "00 39 02 00 12",          // 30 抗冰冻
    "00 3A 02 00 13",          // 抗昏睡
    "00 3B 02 00 14",          // 抗遗忘
    "00 3C 02 00 15",          // 抗混乱
    "00 3D 03 00 00 23 29",    // 寿命
    "00 40 03 00 00 00 01",    // 35
    "00 3E 03 00 00 17 72",    // 武学
    "01 D2 03 00 00 00 00",    //
    "01 D3 03 00 00 00 00",    //
    "00 42 03 00 00 00 63",    // 忠诚
    "00 37 03 00 00 03 C0",    // 40: half of 1920, the full experience of level 10
    "00 56 07 17 71",          // 头像
    "00 68 02 00 2D",          // 35 + 1 + 2 + 3 + 4
    "00 69 02 00 2A",          // 42 and four absent layers
    "00 6A 02 00 37",          // 50 + 5
    "00 6B 02 00 4B",          // 45: 60 + 1 + 2 + 3 + 4 + 5
    "00 6C 02 00 DC",          // 70 + 10 + 20 + 30 + 40 + 50
    "00 6E 02 00 00",          //
    "01 05 02 00 00",          //
    "01 0F 02 00 00",          //
    "01 06 02 00 00",          // 50
    "00 79 03 00 00 00 00",    //
    "00 7A 03 00 00 00 00",    //
    "01 09 03 00 00 00 06",    // 强化物攻次数
    "01 0A 03 00 00 00 07",    // 强化法攻次数
    "01 26 01 01",             // 是否坐骑
    "02 CF 03 00 00 00 08",    // 强化物攻进度
    "02 D0 03 00 00 00 09",    // 强化法攻进度
    "03 20 03 00 00 00 04",    // 强化物攻
    "03 21 03 00 00 00 28",    // 强化法攻
    "03 22 02 00 1F",          // 60 洗气血
    "03 23 02 00 20",          // 洗法力
    "03 24 02 00 21",          // 洗速度
    "03 25 02 00 22",          // 洗物攻
    "03 26 02 00 23",          // 洗法攻
    "02 D1 02 00 00",          //
    "02 D2 02 00 00",          //
    "02 D5 02 00 00",          //
    "02 D3 02 00 00",          //
    "02 D4 02 00 00",          //
    "02 D6 02 00 00",          // 70
    "01 37 01 00",             //
    "01 0E 03 00 00 00 4D",    // 限制
    "00 CD 06 2D",             // 携带等级
    "03 66 01 03",             // 点化进度
    "03 67 03 00 00 04 D2",    // 当前点化
    "03 68 03 00 00 13 88",    // 最大点化
    "03 A3 01 04",             // 羽化进度
    "03 A4 03 00 00 09 29",    // 当前羽化
    "03 A5 03 00 00 17 70",    // 最大羽化
    "03 A7 01 02",             // 80 羽化阶段
    "03 6F 04 00",             //
    "00 E8 02 FF FB",          // 气血成长 35 − 40
    "00 E9 02 00 02",          // 法力成长 − 40
    "00 EB 02 00 0A",          // 速度成长 − 40
    "00 EC 02 00 14",          // 物攻成长 − 40
    "00 ED 02 00 1E",          // 法攻成长 − 40
    "01 3B 02 00 00",          //
    "01 3C 02 00 00",          //
    "01 3D 02 00 00",          //
    "01 3E 02 00 00",          // 90
    "01 3F 02 00 00",          //
    "01 40 02 00 01",          // 幻化气血次数
    "01 41 02 00 02",          // 幻化法力次数
    "01 42 02 00 03",          // 幻化速度次数
    "01 43 02 00 04",          // 幻化物攻次数
    "01 44 02 00 05",          // 幻化法攻次数, as the pet record spells it
    "01 45 02 00 06",          // 幻化气血进度
    "01 46 02 00 07",          // 幻化法力进度
    "01 47 02 00 08",          // 幻化速度进度
    "01 48 02 00 09",          // 100 幻化物攻进度
    "01 49 02 00 0A",          // 幻化法攻进度
    "03 73 03 00 00 00 7B",    // 风灵丸
    "03 74 03 00 00 00 0A",    // 介数 × 5
    "03 75 01 02",             // 介数
    "03 78 03 00 00 00 00",    //
    "03 76 01 01",             // 坐骑隐藏
    "03 77 03 00 00 00 00",    //
    "03 7A 02 00 00",          //
    "03 7B 02 00 00",          //
    "03 7C 01 00",             // 110
    "0B C8 03 00 00 00 00",    //
    "0B C9 03 00 00 00 00",    //
    "0B CA 03 00 00 00 00",    //
    "0B CB 03 00 00 00 00",    //
    "0B CC 03 00 00 00 00",    //
    "0B CD 03 00 00 00 00",    //
    "01 5B 01 01",             // 飞升
    "03 98 03 00 00 00 00",    //
    "03 99 03 00 00 00 00",    //
    "03 9A 03 00 00 00 00",    // 120
    "03 9B 03 00 00 00 00",    //
    "03 B8 03 00 00 00 00",    //
    "03 B9 03 00 00 00 00",    //
    "03 BA 03 00 00 00 00",    //
    "03 C1 01 01",             //
    "03 C2 01 02",             //
    "03 C4 01 03",             //
    "03 C3 01 04",             //
    "03 CF 04 00",             //
    "01 32 04 07 31 32 33 34 35 36 37",  // 130 "ID" as decimal text
    "01 0B 04 04 46 72 6F 67",           // 原名
    "00 B0 04 05 4F 77 6E 65 72",        // 主人名字
};

// Group 23 of kRecord.
const std::vector<std::string> kGroup23 = {
    "00 0A 03 00 00 00 3C",  // 介数 × 等级 × 3
    "00 03 03 00 00 00 50",  // 介数 × 等级 × 4
    "03 9D 03 00 00 00 00",  //
    "03 9E 03 00 00 00 00",  //
    "00 08 03 00 00 00 3C",  // 介数 × 等级 × 3
    "01 C0 01 00",           //
    "00 DC 02 00 04",        // 介数 × 2
};

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : " ") + p;
  return text;
}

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
