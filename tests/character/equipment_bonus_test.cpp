/*
 * Checks how the attributes of worn items add up to a character's bonus keys, and how the
 * enciphered table that gives soul-weapon property names their ids is opened. The cipher tests
 * make their input with encrypt, which packs words with the same helpers the decryption uses, and
 * compare the result with the plain text. The bonus tests describe items as JSON by slot, and
 * compute runs the whole calculation over them and returns the changed document. For soul weapons,
 * write_id_table first puts an enciphered table under a temporary run directory, where the
 * calculation looks for it; the fixture restores the former directory afterwards.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "character/equipment_bonus.h"
#include "core/config.h"
#include "game_data.h"
#include "support/paths.h"

namespace {

using character_test::GameData;

// The encryption that makes the id file: XXTEA over little-endian words, the plaintext's
// byte count appended as the last word.
std::vector<std::uint8_t> encrypt(std::string_view plain, std::string_view key_text) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size());
  std::vector<std::uint32_t> v = 魂器密文::_bin2long(bytes, true);
  // The key is packed without a length word, unlike the text.
  std::vector<std::uint32_t> k = 魂器密文::_bin2long(
      std::span(reinterpret_cast<const std::uint8_t*>(key_text.data()), key_text.size()), false);
  // A short key is filled with zero words up to four, because the round below may pick any index
  // from 0 to 3. Words past the fourth stay in the vector but are not reached.
  k.resize(std::max<std::size_t>(k.size(), 4), 0);
  const std::size_t n = v.size();
  // Short texts get more rounds: two words make 6 + 26 = 32, while 52 words or fewer than 104 make
  // 7.
  std::uint32_t rounds = 6 + 52 / static_cast<std::uint32_t>(n);
  // z is the word before the one being changed. The words form a ring, so the first one starts
  // with the last as its neighbour.
  std::uint32_t sum = 0, y = 0, z = v[n - 1];
  while (rounds-- > 0) {
    sum += 0x9E3779B9u;
    const std::uint32_t e = (sum >> 2) & 3;
    for (std::size_t p = 0; p < n; ++p) {
      // The last word takes v[0] as its next neighbour, and by then v[0] already holds this
      // round's new value. Decryption has to run backwards for that reason.
      y = v[(p + 1) % n];
      // e changes with the round's sum and p & 3 with the position, so their XOR stays within 0 to
      // 3.
      v[p] += (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
      z = v[p];
    }
  }
  // All words are ciphertext now, including the one that held the length, so the bytes are taken
  // out without cutting.
  return 魂器密文::_long2bin(v, false).value();
}

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

// 24 characters, longer than the 16 that act, so that the ignored tail can be varied in a test.
constexpr std::string_view kTestKey = "0123456789abcdefGHIJKLMN";

TEST(SoulWeaponCipher, DecryptsWhatTheEncryptionMade) {
  const std::string long_text(1000, 'x');
  for (std::string_view plain : {std::string_view("abc"), std::string_view("abcd"), std::string_view("{\"a\":1}"),
                                 std::string_view(long_text)}) {
    const auto cipher = encrypt(plain, kTestKey);
    // The text is rounded up to whole words and one length word is added: 3 and 4 bytes both make
    // 8, 7 bytes make 12 and 1000 make 1004.
    EXPECT_EQ(cipher.size(), (plain.size() + 3) / 4 * 4 + 4) << plain.size();
    const auto key = bytes_of(kTestKey);
    EXPECT_EQ(魂器密文::asdsfdg(cipher, key), bytes_of(plain)) << plain.size();
    // Only the first 16 bytes of the key act.
    EXPECT_EQ(魂器密文::asdsfdg(cipher, bytes_of("0123456789abcdefXXXXXXXX")), bytes_of(plain));
  }
}

// One data word and one length word is the shortest text with content. The length 3 has to remove
// the padding byte after "abc".
TEST(SoulWeaponCipher, EightBytesAreTwoWordsAndTheLengthWordCuts) {
  const auto cipher = encrypt("abc", kTestKey);
  ASSERT_EQ(cipher.size(), 8u);
  EXPECT_EQ(魂器密文::asdsfdg(cipher, bytes_of(kTestKey)), bytes_of("abc"));
}

TEST(SoulWeaponCipher, BadInputGivesNothingAndReadsNothingOutside) {
  const auto key = bytes_of(kTestKey);
  EXPECT_TRUE(魂器密文::asdsfdg({}, key).empty());
  // A wrong key makes the length word garbage: refused, not followed.
  auto cipher = encrypt(std::string(64, 'q'), kTestKey);
  EXPECT_TRUE(魂器密文::asdsfdg(cipher, bytes_of("another key of 24 bytes!")).empty());
  // Odd sizes and a short key run without reading past anything.
  cipher.resize(7);
  EXPECT_NO_FATAL_FAILURE(魂器密文::asdsfdg(cipher, key));
  EXPECT_NO_FATAL_FAILURE(魂器密文::asdsfdg(bytes_of("abcd"), bytes_of("k")));
}

// The last word may claim at most the bytes that stand before it. With one data word, 3 and 4 are
// accepted and 5 is refused. A lone 0 is a valid empty text, whereas no words at all means there
// is no length to read, hence no value.
TEST(SoulWeaponCipher, LengthWordBeyondTheData) {
  struct Case {
    std::vector<std::uint32_t> words;
    bool ok;
    std::size_t size;
  };
  const Case cases[] = {
      {{0x64636261, 3}, true, 3},
      {{0x64636261, 4}, true, 4},
      {{0x64636261, 5}, false, 0},
      {{0x64636261, 0xFFFFFFFF}, false, 0},
      {{0}, true, 0},
      {{}, false, 0},
  };
  for (const auto& c : cases) {
    const auto out = 魂器密文::_long2bin(c.words, true);
    EXPECT_EQ(out.has_value(), c.ok) << c.words.size();
    if (out) {
      EXPECT_EQ(out->size(), c.size);
    }
  }
  // Five bytes spill into a second word, 0x65, and the count 5 follows as the third. The first
  // word shows the little-endian order: 'a' is its lowest byte.
  EXPECT_EQ(魂器密文::_bin2long(bytes_of("abcde"), true), (std::vector<std::uint32_t>{0x64636261, 0x65, 5}));
  // The shift count is taken modulo 32, so 33 acts as 1. C++ leaves a shift by the full width or
  // more undefined, so the function has to reduce it itself.
  EXPECT_EQ(魂器密文::_无符号右移(0x80000000u, 33), 0x40000000u);
}

// Items by slot; every other slot is empty.
class EquipmentBonus : public GameData {
 protected:
  void SetUp() override {
    GameData::SetUp();
    saved_run_dir_ = core::run_directory();
    // The id table is found relative to the run directory, which is process-wide state and
    // therefore saved first.
    core::set_run_directory(dir_.path());
  }
  void TearDown() override {
    core::set_run_directory(saved_run_dir_);
    GameData::TearDown();
  }

  // An unlisted slot yields an empty document, so a test names just the items it cares about. The
  // default document is a bare level 1 character with no earlier bonuses.
  角色文档 compute(const std::map<int, std::string>& items, std::string_view document = R"({"等级":1})") {
    角色文档 d = core::JsonTable::from_text(document);
    计算装备增益(
        [&](std::int32_t slot) {
          const auto it = items.find(slot);
          return it == items.end() ? 物品文档() : core::JsonTable::from_text(it->second);
        },
        d);
    return d;
  }

  void write_id_table(std::string_view json, std::string_view key) {
    const auto cipher = encrypt(json, key);
    // The string serves as a byte container here; ciphertext may hold zero bytes, so it is built
    // from the iterator pair and not from a C string.
    dir_.write("data/装备/魂器id.json", std::string(cipher.begin(), cipher.end()));
  }

  test_support::TempDir dir_;
  std::string saved_run_dir_;
};

// The slots tried sit on both sides of each boundary: 1 to 10 and 21 to 25 count, while 11 to 20
// and 26 upward do not.
TEST_F(EquipmentBonus, OnlyWornSlotsCount) {
  const std::string speed = R"({"2":{"14":10}})";
  struct Case {
    int slot;
    int 附加速度;
  };
  const Case cases[] = {{1, 10}, {10, 10}, {11, 0}, {15, 0}, {20, 0}, {21, 10}, {25, 10}, {26, 0}, {30, 0}};
  for (const auto& c : cases) EXPECT_EQ(compute({{c.slot, speed}}).integer("附加速度"), c.附加速度) << c.slot;
}

// Conversions are applied before the final scaling and truncation. Ten 体质 give 10 * 61 = 610 气血,
// and their 防御 is halved with the rest to 255. For 伤害 10, 法伤 gets 10 * 0.62 = 6.2, stored as 6.
TEST_F(EquipmentBonus, AttributeSums) {
  struct Case {
    const char* label;
    const char* item;
    std::map<std::string, int> want;
  };
  const Case cases[] = {
      {"damage in the white group also raises 法伤", R"({"1":{"3":100}})", {{"附加物伤", 100}, {"附加法伤", 62}}},
      {"damage elsewhere only 物伤", R"({"2":{"3":100}})", {{"附加物伤", 100}, {"附加法伤", 0}}},
      {"防御 is halved", R"({"3":{"8":9}})", {{"附加防御", 4}}},
      {"法伤 is scaled by 0.62", R"({"4":{"10":100}})", {{"附加法伤", 62}}},
      {"体质 converts to 气血 and 防御", R"({"10":{"5":10}})",
       {{"附加体质", 10}, {"附加气血", 610}, {"附加防御", 255}}},
      {"木 converts to 气血 and 法力", R"({"8":{"46":1}})", {{"附加木", 1}, {"附加气血", 113}, {"附加法力", 52}}},
      {"灵力 and 金 convert", R"({"29":{"9":2,"45":1}})",
       {{"附加灵力", 2}, {"附加金", 1}, {"附加法力", 102}, {"附加法伤", 148}}},
      {"力量, 土, 敏捷 and 火 convert", R"({"12":{"2":1,"49":1,"13":5,"48":1}})",
       {{"附加物伤", 150}, {"附加速度", 20}}},
      {"水 converts to 防御", R"({"27":{"47":1}})", {{"附加水", 1}, {"附加防御", 10}}},
      {"status ids pair in id order", R"({"1":{"56":8,"59":3}})", {{"抗遗忘", 8}, {"抗中毒", 0}, {"抗昏睡", 3}}},
      {"strong statuses keep their names", R"({"1":{"144":2,"146":3}})", {{"强力中毒", 2}, {"强力遗忘", 3}}},
      {"all status resistances", R"({"2":{"223":5}})",
       {{"抗遗忘", 5}, {"抗中毒", 5}, {"抗冰冻", 5}, {"抗昏睡", 5}, {"抗混乱", 5}}},
      {"all attributes", R"({"2":{"220":1}})",
       {{"附加体质", 1}, {"附加灵力", 1}, {"附加敏捷", 1}, {"附加力量", 1}, {"附加气血", 61}}},
      {"ignore all resistances", R"({"2":{"168":4,"169":2}})", {{"忽视金", 4}, {"忽视土", 4}, {"忽视混乱", 2}}},
      {"伤害 raises both attacks", R"({"2":{"808":10}})", {{"附加物伤", 10}, {"附加法伤", 6}}},
      {"rates and others", R"({"2":{"67":1,"78":2,"79":3,"225":4,"80":5,"85":6,"110":7,"117":8,"224":9,"154":10,"405":11}})",
       {{"物理连击次", 1}, {"物理连击率", 2}, {"物理必杀率", 3}, {"法术必杀率", 4}, {"反震度", 5}, {"反震率", 6},
        {"破防度", 7}, {"破防率", 8}, {"所有技能", 9}, {"躲避率", 10}, {"强物理", 11}}},
      {"base group and unknown groups and ids add nothing", R"({"0":{"14":9},"5":{"14":9},"2":{"999":9,"x":9}})",
       {{"附加速度", 0}}},
  };
  for (const auto& c : cases) {
    const 角色文档 d = compute({{1, c.item}});
    // Just the keys a row names are compared, so a key that must stay untouched has to be listed
    // with 0.
    for (const auto& [key, value] : c.want) EXPECT_EQ(d.integer(key), value) << c.label << " " << key;
  }
}

// Groups of one item and items in different slots go into the same sum: 3 + 4 + 5 = 12.
TEST_F(EquipmentBonus, ItemsAddUp) {
  const 角色文档 d = compute({{1, R"({"2":{"14":3},"3":{"14":4}})"}, {22, R"({"1":{"14":5}})"}});
  EXPECT_EQ(d.integer("附加速度"), 12);
}

TEST_F(EquipmentBonus, PercentageRuleUsesTheValuesBeforeThisComputation) {
  struct Case {
    int element;
    std::map<std::string, int> want;
  };
  // The element number selects the attribute, from 45 to 49; the neighbours 44 and 50 prove the
  // ends. For 46, 30 is 2.5 % of 1000 + 200 and 10 is 2.5 % of 300 + 100.
  const Case cases[] = {
      // (1000 + 200) * 0.03 = 36, halved with the rest.
      {47, {{"附加防御", 18}}},
      {45, {{"附加法伤", 5}}},  // (500 + 100) * 0.015 = 9, then * 0.62 of the whole
      {46, {{"附加气血", 30}, {"附加法力", 10}}},
      {48, {{"附加速度", 3}}},
      {49, {{"附加物伤", 9}}},
      {44, {{"附加防御", 0}, {"附加法伤", 0}, {"附加气血", 0}, {"附加速度", 0}, {"附加物伤", 0}}},
      {50, {{"附加防御", 0}, {"附加法伤", 0}, {"附加气血", 0}, {"附加速度", 0}, {"附加物伤", 0}}},
  };
  // The old 附加 values feed the percentage but are not carried into the new totals: rows 44 and 50
  // end at 0 although 附加防御 was 200.
  const char* before =
      R"({"等级":1,"防御":1000,"附加防御":200,"法伤":500,"附加法伤":100,"气血":1000,"附加气血":200,)"
      R"("法力":300,"附加法力":100,"速度":150,"附加速度":50,"物伤":550,"附加物伤":50})";
  for (const auto& c : cases) {
    const 角色文档 d = compute({{1, R"({"1":{"202":)" + std::to_string(c.element) + "}}"}}, before);
    for (const auto& [key, value] : c.want) EXPECT_EQ(d.integer(key), value) << c.element << " " << key;
  }
}

// Keys are written even when nothing is worn, so bonuses of items taken off do not linger; the old
// 77 and 3 must become 0.
TEST_F(EquipmentBonus, WritesEveryKeyAndRecomputesTheCharacter) {
  const 角色文档 d = compute({}, R"({"等级":1,"附加防御":77,"抗金":3})");
  const std::vector<std::string> keys = {
      "附加气血", "附加法力", "附加速度", "附加防御", "附加物伤", "附加法伤", "附加体质", "附加灵力", "附加敏捷", "附加力量",
      "附加金", "附加木", "附加水", "附加火", "附加土", "抗金", "抗木", "抗水", "抗火", "抗土",
      "抗遗忘", "抗中毒", "抗冰冻", "抗昏睡", "抗混乱", "忽视金", "忽视木", "忽视水", "忽视火", "忽视土",
      "忽视遗忘", "忽视中毒", "忽视冰冻", "忽视昏睡", "忽视混乱", "物理必杀率", "物理连击率", "物理连击次", "法术必杀率",
      "强力遗忘", "强力中毒", "强力冰冻", "强力昏睡", "强力混乱", "强金法伤", "强木法伤", "强水法伤", "强火法伤",
      "强土法伤", "强物理", "反震率", "反震度", "破防度", "破防率", "所有技能", "躲避率"};
  // Guards the list itself: a key dropped from it by mistake would otherwise go unchecked without
  // notice.
  ASSERT_EQ(keys.size(), 56u);
  for (const auto& key : keys) {
    EXPECT_TRUE(d.has(key)) << key;
    EXPECT_EQ(d.integer(key), 0) << key;
  }
  // 104 is the level 1 maximum without bonuses; with 50 from an item the character below is filled
  // to 154.
  EXPECT_EQ(d.integer("最大气血"), 104);

  const 角色文档 worn = compute({{1, R"({"2":{"7":50}})"}});
  EXPECT_EQ(worn.integer("附加气血"), 50);
  EXPECT_EQ(worn.integer("气血"), 154);  // refilled with the new bonus
}

TEST_F(EquipmentBonus, SoulWeaponProperties) {
  // The table turns property names into the same ids that ordinary items use, so 168 again means
  // all five elements.
  write_id_table(R"({"ignore_all_resist":168,"phy_power":3,"def":8,"damage_sel_rate":80,"zero":0})",
                 "soul-weapon-id-table-key");
  // Group 99 holds numbered entries with two name and value pairs each. chaos_value is a plain
  // number among them and must not be taken for an entry. The name "unknown" is missing from the
  // table and "zero" maps to id 0; neither adds anything.
  const std::string weapon = R"({"99":{)"
                             R"("1":{"yang_prop":"ignore_all_resist","yang_prop_value":7,"ying_prop":"phy_power","ying_prop_value":20},)"
                             R"("2":{"yang_prop":"damage_sel_rate","yang_prop_value":5,"ying_prop":"unknown","ying_prop_value":9},)"
                             R"("3":{"yang_prop":"zero","yang_prop_value":5,"ying_prop":"def","ying_prop_value":10},)"
                             R"("chaos_value":3}})";
  const 角色文档 d = compute({{3, weapon}});
  for (const char* key : {"忽视金", "忽视木", "忽视水", "忽视火", "忽视土"}) EXPECT_EQ(d.integer(key), 7) << key;
  EXPECT_EQ(d.integer("附加物伤"), 20);
  EXPECT_EQ(d.integer("附加法伤"), 0);  // damage from a soul weapon is physical only
  EXPECT_EQ(d.integer("反震度"), 0);    // not a soul-weapon property
  // The value 10 goes through the same halving as 防御 from an ordinary item.
  EXPECT_EQ(d.integer("附加防御"), 5);
}

TEST_F(EquipmentBonus, SoulWeaponKeyIsASetting) {
  const std::string weapon = R"({"99":{"1":{"yang_prop":"def","yang_prop_value":10}}})";
  write_id_table(R"({"def":8})", kTestKey);
  EXPECT_EQ(compute({{1, weapon}}).integer("附加防御"), 0) << "the default key does not open this file";
  // The key is looked up when the bonus is computed, so the same file opens as soon as the
  // configuration names its key.
  core::replace_main_config(core::JsonTable::from_text(R"({"gs":{"魂器密钥":"0123456789abcdefGHIJKLMN"}})"));
  EXPECT_EQ(compute({{1, weapon}}).integer("附加防御"), 5);
  // The file is read again at every computation.
  write_id_table(R"({"def":14})", kTestKey);
  const 角色文档 d = compute({{1, weapon}});
  EXPECT_EQ(d.integer("附加速度"), 10);
  EXPECT_EQ(d.integer("附加防御"), 0);
}

// Three states are tried in turn: no file, bytes that do not decipher, and a text that deciphers
// but is not JSON. In each the ordinary 速度 of the same item must survive; the soul-weapon part
// adds nothing.
TEST_F(EquipmentBonus, MissingOrDamagedIdFileLeavesTheRestStanding) {
  const std::string item = R"({"99":{"1":{"yang_prop":"def","yang_prop_value":10}},"2":{"14":4}})";
  EXPECT_EQ(compute({{1, item}}).integer("附加速度"), 4);
  dir_.write("data/装备/魂器id.json", "not enciphered at all");
  EXPECT_EQ(compute({{1, item}}).integer("附加速度"), 4);
  write_id_table("not json", "soul-weapon-id-table-key");
  const 角色文档 d = compute({{1, item}});
  EXPECT_EQ(d.integer("附加速度"), 4);
  EXPECT_EQ(d.integer("附加防御"), 0);
}

}  // namespace
