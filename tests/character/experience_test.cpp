// Experience grants over a character in the game: levels and caps, the 元婴, the pet
// share, the bonus task, the insight book, and what the player's client receives in
// which order. Tips leave at once; the level notice, effects and panels in one batch at
// the end, so they follow the tips.
#include "character/experience.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "character/growth.h"
#include "request_fixture.h"
#include "support/sample_data.h"

namespace {

using character_test::RequestTest;

// The table value for a level. Tests build their amounts from it, so a grant lands exactly on,
// just under or just over a level.
std::int64_t full(int level) { return 取满经验(level); }

constexpr int kPet = 7001;
// Shared by the grant and insight-book tests, which both refuse a pet that has not ascended at
// 115.
constexpr const char* kNotAscended = "你的#Y小青#n还没有飞升,无法获得经验奖励!";

// Level 1 carries the effects of 15, 20, 40, 60 and 70 together, in that order. Level 16 has none,
// and the 元婴 gets the bare notice even at 20, where a character gets two effects.
TEST(LevelUpEffects, NoticeThenTheLevelsOwnEffects) {
  const std::string notice = "4D 5A 00 00 00 00 00 00 00 08 10 E3 01 02 03 04 ";
  // The code begins with a blank because packets are joined into one hex line after the notice.
  auto effect = [](const char* code) { return std::string(" 4D 5A 00 00 00 00 00 00 00 04 A0 05 ") + code; };
  const struct {
    int level;
    bool nascent_soul;
    std::string bytes;
  } cases[] = {
      {1, false,
       notice + "00 01" + effect("00 09") + effect("00 0C") + effect("00 08") + effect("00 0D") + effect("00 06") +
           effect("00 0A") + effect("00 28")},
      {15, false, notice + "00 0F" + effect("00 09")},
      {20, false, notice + "00 14" + effect("00 0C") + effect("00 08")},
      {40, false, notice + "00 28" + effect("00 0D")},
      {60, false, notice + "00 3C" + effect("00 06") + effect("00 0A")},
      {70, false, notice + "00 46" + effect("00 28")},
      {16, false, notice + "00 10"},
      {20, true, notice + "00 14"},
  };
  for (const auto& k : cases) {
    // The function appends to a buffer and sends nothing, so a fresh one per row keeps the rows
    // apart.
    发送缓冲 batch;
    取升级特效(batch, 0x01020304, k.level, k.nascent_soul);
    EXPECT_EQ(net_test::hex(batch.取内容()), k.bytes) << k.level << (k.nascent_soul ? " 元婴" : "");
  }
}

class Experience : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    // The tables are not loaded if the base fixture skipped or failed, since its own return does
    // not stop this function.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("道具配置"));
    ASSERT_TRUE(test_support::load_sample_table("叠加配置"));
  }
  void TearDown() override {
    test_support::unload_table("道具配置");
    test_support::unload_table("叠加配置");
    RequestTest::TearDown();
  }

  // Character 0 in the game; its documents are replaced per case.
  net::ConnectionId enter() {
    // The documents are put in place before the client enters the game with them.
    character(id(0));
    client_ = &online(id(0));
    return connection_of(id(0));
  }
  void on_map(net::ConnectionId c, int map) {
    logic([&] {
      // The call wants a place for a position record; its content is of no use here.
      坐标记录 out;
      客户表().置坐标(c, 坐标记录{.x = 10, .y = 10, .z = 0, .地图 = map}, out, false);
    });
  }
  // Replaces the whole pet document. The argument is a comma-separated list of pet() records
  // without the outer braces.
  void set_pets(const std::string& records) { cache(id(0), "宠物", "{" + records + "}"); }
  // Every record made here carries 原名, because a pet without it is left unwritten; the one row
  // about that case spells out its JSON by hand.
  static std::string pet(int pet_id, const std::string& members) {
    return "\"" + std::to_string(pet_id) + R"(":{"ID":)" + std::to_string(pet_id) + R"(,"名字":"小青","原名":"小青")" +
           (members.empty() ? "" : "," + members) + "}";
  }
  配置表 pet_of(int pet_id = kPet) { return cached(id(0), "宠物").object(std::to_string(pet_id)); }

  // The packets a call sent: tips with their text, the level notice with its id and
  // level, effects with their code, panels by kind.
  std::vector<std::string> sent(net::ConnectionId c, const std::function<void()>& call) {
    // Needs enter() to have been called, as it reads from client_. The order of the returned lines
    // is the order of arrival, which is what most expectations here are about.
    std::vector<std::string> out;
    for (const 字节集& p : packets_of(*client_, c, call)) {
      封包读取类 r(p);
      // Ten bytes of header, the last two being the length, stand before the command.
      r.跳过(10);
      switch (r.读短整数()) {
        case 0x10E3: {
          // Read in a statement of its own: the id comes before the level in the packet, and the
          // operands of one + expression have no guaranteed order of evaluation.
          const std::int32_t who = r.读整数();
          out.push_back("10E3 " + std::string(who == id(0) ? "self " : "other ") + std::to_string(r.读短整数()));
          break;
        }
        case 0xA005:
          out.push_back("A005 " + r.读十六进制(2));
          break;
        default:
          out.push_back(describe(p));
      }
    }
    return out;
  }

  // Not owned; it points at the client that online() returned.
  test_support::ProtocolClient* client_ = nullptr;
};

// Amounts are 64-bit so that sums of table values can be formed without overflow; they are
// narrowed at the call, and the rows keep them within 32 bits.
struct LevelCase {
  const char* what;
  std::string character;
  std::int64_t amount;
  经验选项 options;
  int map;
  int level, experience, ascension_task;
  std::vector<std::string> packets;
};

TEST_F(Experience, CharacterLevelsWithinItsCaps) {
  // The first step uses up 114's value and reaches 115. The second uses up 115's value without a
  // level, since the cap holds, and 10 is left. Each step onto or at the cap gives the tip, hence
  // two.
  const int total_114_115 = static_cast<int>(full(114) + full(115) + 10);
  const LevelCase cases[] = {
      {"114 to the cap: two cap steps, tip twice, the ascension task once", R"("等级":114)", total_114_115,
       {.显示提示 = true}, 0, 115, 10, 1,
       {"5001 你获得了#R59204107#n点经验！", "1FE5 人物未飞升，无法继续升级！", "1FE5 人物未飞升，无法继续升级！",
        "5000 你已升级到#R115#n级！", "10E3 self 115", "FFF7 panel"}},
      {"19 to 20 shows level 20's effects", R"("等级":19)", full(19), {}, 0, 20, 0, 0,
       {"5000 你已升级到#R20#n级！", "10E3 self 20", "A005 000C", "A005 0008", "FFF7 panel"}},
      {"14 to 16 in one call shows only 16's (none)", R"("等级":14)", full(14) + full(15) + 5, {}, 0, 16, 5, 0,
       {"5000 你已升级到#R16#n级！", "10E3 self 16", "FFF7 panel"}},
      {"exactly the table value levels", R"("等级":30,"经验":100)", full(30) - 100, {}, 0, 31, 0, 0,
       {"5000 你已升级到#R31#n级！", "10E3 self 31", "FFF7 panel"}},
      {"short of a level: the gain tip and the panel", R"("等级":30)", 5, {.显示提示 = true}, 0, 30, 5, 0,
       {"5001 你获得了#R5#n点经验！", "FFF7 panel"}},
      {"a level of 0 climbs step by step", "", 120, {}, 0, 2, 0, 0,
       {"5000 你已升级到#R2#n级！", "10E3 self 2", "FFF7 panel"}},
      {"115 not ascended: refused, the task handed out", R"("等级":115,"经验":7)", 1000, {.显示提示 = true}, 0, 115, 7,
       1, {"1FE5 人物未飞升，无法继续升级！", "FFF7 panel"}},
      {"ascended: no exclamation, the cap is 139", R"("人物飞升":1,"等级":138)", full(138) + full(139) + 3,
       {.显示提示 = true}, 0, 139, 3, 0,
       {"5001 你获得了#R666234825#n点经验", "5000 你已升级到#R139#n级", "10E3 self 139", "FFF7 panel"}},
      {"ascended at 139 fills one level and holds it, silently",
       R"("人物飞升":1,"等级":139,"经验":)" + std::to_string(full(139) - 10), 1000, {.显示提示 = true}, 0, 139,
       static_cast<int>(full(139)), 0, {"FFF7 panel"}},
      {"经验锁 refuses", R"("等级":30,"经验":5,"经验锁":1)", 1000, {.显示提示 = true}, 0, 30, 5, 0,
       {"1FE5 你锁定了经验,无法获得经验!", "FFF7 panel"}},
      {"map 38004 collects past the level", R"("等级":19)", full(19) + 5, {}, 38004, 19,
       static_cast<int>(full(19) + 5), 0, {"FFF7 panel"}},
      {"the next gain elsewhere levels as far as it goes",
       R"("等级":19,"经验":)" + std::to_string(full(19) + full(20) + 7), 1, {}, 0, 21, 8, 0,
       {"5000 你已升级到#R21#n级！", "10E3 self 21", "FFF7 panel"}},
      {"the sum is capped at 2,000,000,000, not wrapped", R"("等级":100,"经验":1999999000)", 5000, {}, 38004, 100,
       2'000'000'000, 0, {"FFF7 panel"}},
  };
  // One connection serves all rows; document and map are set anew for each, otherwise the level
  // stop of map 38004 would carry over.
  const net::ConnectionId c = enter();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), k.character);
    on_map(c, k.map);
    // The expected list also fixes the order: tips first, then the notice, the effects of the
    // level finally reached and the panel.
    EXPECT_EQ(sent(c, [&] { 获得经验(c, static_cast<std::int32_t>(k.amount), "测试", k.options); }), k.packets);
    const 角色文档 after = cached(id(0), "角色");
    EXPECT_EQ(after.integer("等级"), k.level);
    EXPECT_EQ(after.integer("经验"), k.experience);
    EXPECT_EQ(after.integer("飞升任务"), k.ascension_task);
    // The statistic takes the full amount even when the grant was refused by the lock or the cap.
    EXPECT_EQ(after.integer64("统计经验"), k.amount);
    // Recomputed for the new level: the free points are those of the level.
    EXPECT_EQ(after.integer("剩余属性"), (std::min(k.level, 139) - 1) * 4);
  }
}

// An amount below one leaves neither a packet nor a change in the stored text, not even in the
// statistic. A connection without a character is ignored even with tips asked for.
TEST_F(Experience, NothingBelowOneAndNothingWithoutACharacter) {
  const net::ConnectionId c = enter();
  character(id(0), R"("等级":30)");
  const std::string before = 文档缓存().get(key(id(0), "角色")).value_or("");
  for (int amount : {0, -5}) {
    EXPECT_TRUE(sent(c, [&] { 获得经验(c, amount, "测试"); }).empty()) << amount;
  }
  EXPECT_EQ(文档缓存().get(key(id(0), "角色")).value_or(""), before);

  std::unique_ptr<test_support::ProtocolClient> stranger;
  const net::ConnectionId nobody = anonymous(stranger);
  EXPECT_TRUE(packets_of(*stranger, nobody, [&] { 获得经验(nobody, 5000, "测试", {.显示提示 = true}); }).empty());
}

TEST_F(Experience, QuietStoresAndTipsButSendsNoPanelAndRunsNothingAfter) {
  const net::ConnectionId c = enter();
  // Everything that normally follows a grant is switched on, so that its absence means something:
  // both automatic allocations and a fighting pet that could take a share.
  character(id(0), R"("等级":19,"参战":7001,"自动属性开关":1,"自动体质":4,"自动相性开关":1,"自动1":1)");
  set_pets(pet(kPet, R"("等级":10)"));
  // Storing and tips remain; the 10E3 notice, the effects of level 20 and the panel do not appear.
  EXPECT_EQ(sent(c, [&] { 获得经验(c, static_cast<std::int32_t>(full(19)), "元婴", {.显示提示 = true, .静默 = true}); }),
            (std::vector<std::string>{"5001 你获得了#R28940#n点经验！", "5000 你已升级到#R20#n级！"}));
  const 角色文档 after = cached(id(0), "角色");
  EXPECT_EQ(after.integer("等级"), 20);
  EXPECT_EQ(after.integer("体质"), 0);
  EXPECT_EQ(after.integer("金"), 0);
  // A share would have left 经验 in the pet's record, even a share of 0.
  EXPECT_FALSE(pet_of().has("经验"));
}

// The two allocations count differently. Attributes spend all free points of the level reached,
// level 16 having 15 * 4 = 60, even if no level was gained. Element points follow the levels
// counted in this grant, and the step onto a cap is left out: 114 to 115 gives 456 体质 but no 金.
TEST_F(Experience, BothAllocationsPersistOnePerLevelCounted) {
  const std::string automatic = R"("自动属性开关":1,"自动体质":4,"自动相性开关":1,"自动1":1,)";
  const struct {
    const char* what;
    std::string character;
    std::int64_t amount;
    int 体质, 金;
  } cases[] = {
      {"14 to 16: two levels, two element points", automatic + R"("等级":14)", full(14) + full(15), 60, 2},
      {"no level gained: the attributes are still spent", automatic + R"("等级":14)", 5, 52, 0},
      {"the step onto 115 is not counted", automatic + R"("等级":114)", full(114), 456, 0},
      {"ascended, the step onto 139 is not counted", automatic + R"("人物飞升":1,"等级":138)", full(138), 552, 0},
  };
  const net::ConnectionId c = enter();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), k.character);
    // The packets are not of interest here, but sent() is still used so that they are read and do
    // not reach the next row.
    sent(c, [&] { 获得经验(c, static_cast<std::int32_t>(k.amount), "测试"); });
    const 角色文档 after = cached(id(0), "角色");
    EXPECT_EQ(after.integer("体质"), k.体质);
    EXPECT_EQ(after.integer("金"), k.金);
  }
}

// While 元婴状态 is set the amount goes to the soul's own level and experience. The character starts
// at 50 with 3 and the lock on, so a grant that leaked to it or obeyed its lock would show.
TEST_F(Experience, NascentSoulFormGrowsTheSoulInstead) {
  const std::string soul = R"("元婴状态":1,"等级":50,"经验":3,"经验锁":1,)";
  const struct {
    const char* what;
    std::string character;
    std::int64_t amount;
    int level, experience;
    // A level gained from 121 on adds one to each pool: 120 to 122 turns 1, 2, 3 into 3, 4, 5.
    // When the sum passes 48 all three become 16; 20, 20, 7 after two levels is 22 + 22 + 9 = 53.
    std::vector<int> pools;  // 仙, 魔, 仙魔
    std::vector<std::string> packets;
  } cases[] = {
      {"120 to 122 adds two to each pool; the lock does not apply",
       soul + R"("元婴等级":120,"元婴仙点":1,"元婴魔点":2,"元婴仙魔点":3)", full(120) + full(121) + 9, 122, 9,
       {3, 4, 5},
       {"5000 你的元婴已升级到#R122#n级", "10E3 self 122", "FFE7", "FFF7 panel"}},
      {"pools over 48 are reset to 16 each", soul + R"("元婴等级":120,"元婴仙点":20,"元婴魔点":20,"元婴仙魔点":7)",
       full(120) + full(121), 122, 0, {16, 16, 16},
       {"5000 你的元婴已升级到#R122#n级", "10E3 self 122", "FFE7", "FFF7 panel"}},
      {"below 121 the pools stay", soul + R"("元婴等级":100,"元婴仙点":1)", full(100), 101, 0, {1, 0, 0},
       {"5000 你的元婴已升级到#R101#n级", "10E3 self 101", "FFE7", "FFF7 panel"}},
      {"no level: the panels only", soul + R"("元婴等级":100,"元婴经验":5)", 10, 100, 15, {0, 0, 0},
       {"FFE7", "FFF7 panel"}},
      {"reaching 139 stops there", soul + R"("元婴等级":138)", full(138) + full(139) + 5, 139,
       static_cast<int>(full(139) + 5), {1, 1, 1},
       {"1FE5 你的元婴已经升级到#T139#n级，到达顶级", "5000 你的元婴已升级到#R139#n级", "10E3 self 139", "FFE7",
        "FFF7 panel"}},
      {"at 139 nothing happens at all", soul + R"("元婴等级":139,"元婴经验":5)", 1000, 139, 5, {0, 0, 0}, {}},
  };
  const net::ConnectionId c = enter();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), k.character);
    // Tips are asked for, yet the rows expect no line about the amount gained; the soul path
    // reports the level alone, and the arrival at 139.
    EXPECT_EQ(sent(c, [&] { 获得经验(c, static_cast<std::int32_t>(k.amount), "测试", {.显示提示 = true}); }),
              k.packets);
    const 角色文档 after = cached(id(0), "角色");
    EXPECT_EQ(after.integer("元婴等级"), k.level);
    EXPECT_EQ(after.integer("元婴经验"), k.experience);
    EXPECT_EQ((std::vector<int>{after.integer("元婴仙点"), after.integer("元婴魔点"), after.integer("元婴仙魔点")}),
              k.pools);
    // The character's own experience is untouched and the day's statistic not kept.
    EXPECT_EQ(after.integer("等级"), 50);
    EXPECT_EQ(after.integer("经验"), 3);
    EXPECT_FALSE(after.has("统计经验"));
  }
}

// The share is judged from the pet document and from the lines that name the pet. An experience of
// -1 stands for a record that must stay unwritten, which differs from one written with a share of
// 0.
struct PetCase {
  const char* what;
  std::string character;  // beside 参战 7001; "" for 等级 30
  std::string pets;
  std::int64_t amount;
  bool tips;
  int pet_id;  // the pet that should change
  int level;
  std::int64_t experience;  // -1: the record is not written
  std::vector<std::string> pet_tips;
};

TEST_F(Experience, PetShare) {
  // Two more pets, so that 共通 has something to choose from; the loop at the end checks that the
  // ones not chosen took nothing.
  const std::string others = "," + pet(7002, R"("等级":20)") + "," + pet(7003, R"("等级":20)");
  // The share is 80 % truncated: 7 gives 5. A pet not ascended pays half the table value and must
  // exceed it: at level 10 that is 960, so 1202 shares 961 and leaves 1, while 1200 shares exactly
  // 960 and stays. At level 5 the half is 292.5, and 300 - 292.5 = 7.5 is stored as 7.
  const PetCase cases[] = {
      {"80 % truncated, with tips", "", pet(kPet, R"("等级":20)"), 7, true, kPet, 20, 5,
       {"5001 你的#Y小青#n获得了#R5点#n经验"}},
      {"no tips: silent", "", pet(kPet, R"("等级":20)"), 7, false, kPet, 20, 5, {}},
      {"共通 1: the pet in 掠阵", R"("等级":30,"共通":1,"掠阵":7002,"乘骑":7003)", pet(kPet, R"("等级":20)") + others, 100,
       false, 7002, 20, 80, {}},
      {"共通 2: the mount", R"("等级":30,"共通":2,"掠阵":7002,"乘骑":7003)", pet(kPet, R"("等级":20)") + others, 100, false,
       7003, 20, 80, {}},
      {"共通 3: the fighting pet", R"("等级":30,"共通":3,"掠阵":7002,"乘骑":7003)", pet(kPet, R"("等级":20)") + others, 100,
       false, kPet, 20, 80, {}},
      {"not ascended: more than half the table value levels", "", pet(kPet, R"("等级":10)"), 1202, false, kPet, 11, 1,
       {"5000 你的小青升级到#R11#n级"}},
      {"not ascended: exactly half does not", "", pet(kPet, R"("等级":10)"), 1200, false, kPet, 10, 960, {}},
      {"a half ending in .5 is taken off and truncated", "", pet(kPet, R"("等级":5)"), 375, false, kPet, 6, 7,
       {"5000 你的小青升级到#R6#n级"}},
      {"not ascended at 115: the tip even without tips", "", pet(kPet, R"("等级":115,"经验":4)"), 1000, false, kPet,
       115, 4, {std::string("5001 ") + kNotAscended}},
      {"not ascended, the step onto 115 stops there", R"("等级":110)", pet(kPet, R"("等级":114)"),
       (full(114) / 2 + 800) * 10 / 8, false, kPet, 115, 799,
       {std::string("5001 ") + kNotAscended, "5000 你的小青升级到#R115#n级"}},
      {"15 levels above the master: collects, no level", "", pet(kPet, R"("等级":45)"), 10'000'000, false, kPet, 45,
       8'000'000, {}},
      {"held back near the cap: capped, not wrapped", "", pet(kPet, R"("等级":45,"经验":1999999000)"), 5000, false,
       kPet, 45, 2'000'000'000, {}},
      {"stored above the cap reads as the cap", "", pet(kPet, R"("等级":45,"经验":2100000000)"), 1, false, kPet, 45,
       2'000'000'000, {}},
      {"ascended: the whole table value, cap 154", R"("人物飞升":1,"等级":139,"经验":0)",
       pet(kPet, R"("飞升":1,"等级":153)"), 1'500'000'000, true, kPet, 154, 1'200'000'000 - full(153),
       {"5001 你的#Y小青#n获得了#R1200000000点#n经验", "5000 你的小青升级到#R154#n级"}},
      {"ascended at 154: nothing, no tip", "", pet(kPet, R"("飞升":1,"等级":154,"经验":3)"), 1000, true, kPet, 154, 3,
       {}},
      {"an amount of 1 shares 0 and still writes the record", "", pet(kPet, R"("等级":20)"), 1, false, kPet, 20, 0,
       {}},
      {"a locked pet is not written", "", pet(kPet, R"("等级":20,"经验锁":1)"), 1000, true, kPet, 20, -1, {}},
      {"a pet without 原名 is not written", "", R"("7001":{"ID":7001,"等级":20})", 1000, true, kPet, 20, -1, {}},
  };
  // In the row onto 115, half of 114's value is 14535575. Adding 800 and taking 10/8 gives
  // 18170468, whose 80 % is cut to 14536374, so 799 remains and not 800.
  const net::ConnectionId c = enter();
  // The master's level must stay as it is: the 15-level rule reads it.
  on_map(c, 38004);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), R"("参战":7001,)" + (k.character.empty() ? std::string(R"("等级":30)") : k.character));
    set_pets(k.pets);
    const std::vector<std::string> got =
        sent(c, [&] { 获得经验(c, static_cast<std::int32_t>(k.amount), "测试", {.显示提示 = k.tips}); });
    std::vector<std::string> pet_tips;
    // The character's own tips do not contain the pet's name, so this filter leaves the pet's
    // lines in the order they were sent.
    for (const std::string& p : got) {
      if (p.find("小青") != std::string::npos) pet_tips.push_back(p);
    }
    EXPECT_EQ(pet_tips, k.pet_tips);
    // A pet written is shown after the character: its panel (the mount block, then
    // FF E3); the sharing pet's two skill lists close the batch, written or not.
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(got.end() - 3, got.end()),
              (std::vector<std::string>{k.experience >= 0 ? "FFE3" : "FFF7 panel", "7FEB", "7FEB"}));
    const 配置表 pets = cached(id(0), "宠物");
    // The whole document is walked, not just the expected pet, so a share given to the wrong one,
    // or to two at once, is caught.
    for (const std::string& name : pets.member_names()) {
      const 配置表 p = pets.object(name);
      if (p.integer("ID") != k.pet_id) {
        // 经验 is absent from the bystanders' records to begin with, so its presence means a write.
        EXPECT_FALSE(p.has("经验")) << name << " took a share";
        continue;
      }
      EXPECT_EQ(p.integer("等级"), k.level);
      if (k.experience < 0) {
        EXPECT_FALSE(p.has("经验"));
      } else {
        EXPECT_EQ(p.integer64("经验"), k.experience);
        // Recomputed and refilled for the level it has now.
        EXPECT_GT(p.integer("最大气血"), 0);
        EXPECT_EQ(p.integer("气血"), p.integer("最大气血"));
      }
    }
  }
}

// A pet that reaches level 20 unlocks its first basic skill, and stores it at that
// level: the lists follow the level reached.
TEST_F(Experience, APetReachingLevelTwentyStoresItsUnlockedSkill) {
  const net::ConnectionId c = enter();
  character(id(0), R"("参战":7001,"等级":30)");
  // Two skills of different 介数, both at level 0: the first must open at 20 and the second must
  // not.
  set_pets(pet(kPet, R"("等级":19,"基础技能":{"11":{"ID":11,"类型":146,"等级":0,"耗蓝":0,"目标":1,"介数":1},)"
                     R"("12":{"ID":12,"类型":146,"等级":0,"耗蓝":0,"目标":2,"介数":2}})"));
  // The share is 80 % of 28940 = 23152. The pet, not ascended, pays half of 28940, which is 14470,
  // and the 8682 left does not carry it past 20.
  const std::vector<std::string> got = sent(c, [&] { 获得经验(c, static_cast<std::int32_t>(full(19)), "测试", {}); });
  EXPECT_EQ(std::count(got.begin(), got.end(), "7FEB"), 4) << "two lists at the level-up, two closing the batch";
  const 配置表 stored = pet_of();
  EXPECT_EQ(stored.integer("等级"), 20);
  EXPECT_EQ(stored.integer("//基础技能.11.等级"), 32);
  // Cost and material are stored together with the skill's level, so the record is complete
  // without opening the panel again.
  EXPECT_EQ(stored.integer("//基础技能.11.耗蓝"), 594);
  EXPECT_EQ(stored.text("//基础技能.11.材料"), "pot");
  EXPECT_EQ(stored.integer("//基础技能.12.等级"), 0) << "rank 2 waits for level 40";
}

// The book names its pet by id, so the character needs no 参战 here. Again 80 % counts: 37002569
// gives 29602055. The halves for 114 and 115 take 14535575 and 15066473.5; the second brings no
// level, as 115 is the limit, and 6.5 is stored as 6.
TEST_F(Experience, InsightBookFedToAPet) {
  const struct {
    const char* what;
    int master;
    std::string pet;
    std::int64_t amount;
    int level;
    std::int64_t experience;  // -1: not written
    std::vector<std::string> packets;
  } cases[] = {
      {"ascended 133 with three levels' worth ends at 135", 130, R"("飞升":1,"等级":133)", 833'455'354, 135, 11,
       {"5001 你的#Y小青#n获得了#R666764283点#n经验", "5000 你的小青升级到#R135#n级", "FFE7", "7FEB", "7FEB"}},
      {"not ascended 114 with two levels' worth ends at 115", 110, R"("等级":114)", 37'002'569, 115, 6,
       {"5001 你的#Y小青#n获得了#R29602055点#n经验", std::string("5001 ") + kNotAscended,
        "5000 你的小青升级到#R115#n级", "FFE7", "7FEB", "7FEB"}},
      {"ascended at 135 takes nothing, yet is stored", 130, R"("飞升":1,"等级":135)", 1000, 135, 0, {}},
      {"not ascended at 115 is refused", 110, R"("等级":115)", 1000, 115, 0, {std::string("5001 ") + kNotAscended}},
      {"-1 passes with a share of 0", 30, R"("等级":20)", -1, 20, 0, {"5001 你的#Y小青#n获得了#R0点#n经验"}},
      {"below -1 does nothing", 30, R"("等级":20)", -2, 20, -1, {}},
  };
  const net::ConnectionId c = enter();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), R"("等级":)" + std::to_string(k.master) + R"(,"经验":77)");
    set_pets(pet(kPet, k.pet));
    std::vector<std::string> expected = k.packets;
    // A written record is shown twice at the end, even when the book brought no experience. The
    // amount -1 shares -0.8, cut to 0, and still writes; -2 leaves no trace.
    if (k.experience >= 0) expected.insert(expected.end(), {"FFE3", "FFE3"});
    EXPECT_EQ(sent(c, [&] { 获得心得经验(c, static_cast<std::int32_t>(k.amount), "宠物", kPet); }), expected);
    const 配置表 p = pet_of();
    EXPECT_EQ(p.integer("等级"), k.level);
    if (k.experience < 0) {
      EXPECT_FALSE(p.has("经验"));
    } else {
      EXPECT_EQ(p.integer64("经验"), k.experience);
    }
    const 角色文档 after = cached(id(0), "角色");
    // The character's level and its 77 stay as they were: feeding a pet gives the master nothing.
    EXPECT_EQ(after.integer("等级"), k.master);
    EXPECT_EQ(after.integer("经验"), 77);
    EXPECT_FALSE(after.has("统计经验"));
  }
}

// The book's rules for the character differ from those of a plain grant. The table value has to be
// exceeded, not just met: 101460 at level 30 stays, 101461 leaves 1 at level 31. Map 38004 does
// not hold the level back, and the step onto 139 earns an element point, while the one onto 115
// does not.
TEST_F(Experience, InsightBookAimedAtTheCharacter) {
  const std::string automatic = R"("自动相性开关":1,"自动1":1,)";
  // The 相性 allocation of a level counted sends the panel once more.
  const std::string kElementPanel = "FFF7 panel";
  const struct {
    const char* what;
    std::string character;
    std::int64_t amount;
    int map;
    int level, experience, 金, ascension_task;
    std::vector<std::string> packets;
  } cases[] = {
      {"exactly the table value does not level", R"("等级":30)", full(30), 0, 30, static_cast<int>(full(30)), 0, 0,
       {"5001 你获得了#R101460#n点经验", "FFF7 panel"}},
      {"more levels, without exclamation, also on 38004", R"("等级":30)", full(30) + 1, 38004, 31, 1, 1, 0,
       {"5001 你获得了#R101461#n点经验", "5000 你已升级到#R31#n级", "10E3 self 31", "FFF7 panel", kElementPanel}},
      {"at 115 not ascended: the tip alone, no task", R"("等级":115)", 1000, 0, 115, 0, 0, 0,
       {"1FE5 人物未飞升，无法继续升级", "FFF7 panel"}},
      {"the step onto 115 hands out the task", R"("等级":114)", full(114) + 1, 0, 115, 1, 0, 1,
       {"5001 你获得了#R29071151#n点经验", "1FE5 人物未飞升，无法继续升级", "5000 你已升级到#R115#n级",
        "10E3 self 115", "FFF7 panel"}},
      {"the step onto 139 counts", R"("人物飞升":1,"等级":138)", full(138) + 1, 0, 139, 1, 1, 0,
       {"5001 你获得了#R320065609#n点经验", "5000 你已升级到#R139#n级", "10E3 self 139", "FFF7 panel", kElementPanel}},
      {"an unknown target does nothing", R"("等级":30)", -100, 0, 30, 0, 0, 0, {}},
  };
  const net::ConnectionId c = enter();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), automatic + k.character);
    on_map(c, k.map);
    // -100 is a marker in this table, not an amount: that row sends 1000 to a target the function
    // does not know.
    const bool unknown = k.amount == -100;
    EXPECT_EQ(sent(c, [&] { 获得心得经验(c, unknown ? 1000 : static_cast<std::int32_t>(k.amount), unknown ? "坐骑" : "角色"); }),
              k.packets);
    const 角色文档 after = cached(id(0), "角色");
    EXPECT_EQ(after.integer("等级"), k.level);
    EXPECT_EQ(after.integer("经验"), k.experience);
    EXPECT_EQ(after.integer("金"), k.金);
    // The task comes with the step onto 115; a book used by a character already there gives the
    // tip without it, unlike a plain grant.
    EXPECT_EQ(after.integer("飞升任务"), k.ascension_task);
    // The statistic is kept for the refused book at 115 too, but not for an unknown target.
    EXPECT_EQ(after.has("统计经验"), !unknown);
  }
}

// Adds a running 经验心得 task to the character of the Experience fixture.
class BonusTask : public Experience {
 protected:
  // Replaces the whole task document, so earlier rows leave nothing behind.
  void task(int current, int target) {
    cache(id(0), "任务",
          R"({"经验心得":{"名字":"经验心得","当前经验":)" + std::to_string(current) + R"(,"总和经验":)" +
              std::to_string(target) + "}}");
  }
};

// The task counts the amount offered, not what the character could take: 100 + 50 = 150 even with
// the lock on or while the soul takes the experience.
TEST_F(BonusTask, EveryGainCountsTowardTheTarget) {
  const net::ConnectionId c = enter();
  const struct {
    const char* what;
    std::string character;
  } cases[] = {
      {"plain", R"("等级":30,"每日exp心得数":3)"},
      {"with the experience locked", R"("等级":30,"每日exp心得数":3,"经验锁":1)"},
      {"in 元婴 form", R"("等级":30,"每日exp心得数":3,"元婴状态":1,"元婴等级":100)"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), k.character);
    task(100, 1000);
    sent(c, [&] { 获得经验(c, 50, "测试"); });
    const 配置表 record = cached(id(0), "任务").object("经验心得");
    EXPECT_EQ(record.integer("当前经验"), 150);
    // The 3 is the character's 每日exp心得数; both texts are rebuilt with the new count at the gain.
    EXPECT_EQ(record.text("介绍"), "今日还可使用：#Y经验心得#R/#G3次\r\n#n当前经验：#Y150#R/#Y1000");
    EXPECT_EQ(record.text("窗口"), "当前经验：#Y150#R/#Y1000");
  }
}

// 990 + 50 = 1040 passes the target. The book holds the target, 1000, so the 40 above it is not
// paid out, and the finished task is removed.
TEST_F(BonusTask, ReachingTheTargetPaysOneBoundBookHoldingTheTarget) {
  const net::ConnectionId c = enter();
  character(id(0), R"("等级":30)");
  cache(id(0), "背包", "{}");
  task(990, 1000);
  const std::vector<std::string> got = sent(c, [&] { 获得经验(c, 50, "测试"); });
  EXPECT_EQ(got, (std::vector<std::string>{"FFF5", "A004", "5001 你获得了#R1#n本#R经验心得", "F071", "FFF7 panel"}));
  // 41 is the first bag slot, and the bag was empty.
  const 配置表 book = cached(id(0), "背包").object("41");
  EXPECT_EQ(book.text("//0.1"), "经验心得");
  EXPECT_EQ(book.integer("//0.25"), 1000);
  EXPECT_EQ(book.integer("//0.31"), 30);
  EXPECT_EQ(book.integer("//0.270"), 1);
  EXPECT_FALSE(cached(id(0), "任务").has("经验心得"));
  // The whole amount is still the character's.
  EXPECT_EQ(cached(id(0), "角色").integer("经验"), 50);
}

// Slots 41 to 165 are all taken, so the book has no place. The count still goes up to 1040 and is
// stored, and the task stays. With room again, a gain of 1 is enough to pay, and the book still
// holds 1000.
TEST_F(BonusTask, AFullBagKeepsTheTaskForTheNextGain) {
  const net::ConnectionId c = enter();
  character(id(0), R"("等级":30)");
  std::string bag = "{";
  for (int slot = 41; slot <= 165; ++slot) {
    bag += (slot == 41 ? "" : ",") + ("\"" + std::to_string(slot) + R"(":{"0":{"1":"布衣","203":1}})");
  }
  cache(id(0), "背包", bag + "}");
  task(990, 1000);
  // F071 is sent because the task lives on with a new count; the packets of a received book are
  // absent.
  EXPECT_EQ(sent(c, [&] { 获得经验(c, 50, "测试"); }), (std::vector<std::string>{"1FE5 背包不足", "F071", "FFF7 panel"}));
  EXPECT_EQ(cached(id(0), "任务").integer("//经验心得.当前经验"), 1040);

  cache(id(0), "背包", "{}");
  sent(c, [&] { 获得经验(c, 1, "测试"); });
  EXPECT_FALSE(cached(id(0), "任务").has("经验心得"));
  EXPECT_EQ(cached(id(0), "背包").integer("//41.0.25"), 1000);
}

// Built on RequestTest directly, since these requests need no item tables.
class BonusBookCounters : public RequestTest {};

// A missing counter starts at 4 and is stored by the request itself. Only absence counts as
// missing: a stored 0 means none left and must not be refilled.
TEST_F(BonusBookCounters, RemainingTasksAreCreatedWhenMissingAndSent) {
  const struct {
    const char* what;
    std::string character;
    const char* reply;
    int experience_tasks, tao_tasks;  // as stored after
  } cases[] = {
      {"a new character gets 4 and 4", "", "50 08 04 04", 4, 4},
      {"counts stand as stored", R"("每日exp心得数":0,"每日tao心得数":3)", "50 08 00 03", 0, 3},
      {"one missing", R"("每日tao心得数":1)", "50 08 04 01", 4, 1},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), k.character);
    const auto got = replies(client, "50 07");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(net_test::hex(got[0]), std::string("4D 5A 00 00 00 00 00 00 00 04 ") + k.reply);
    const 角色文档 after = cached(id(0), "角色");
    EXPECT_EQ(after.integer("每日exp心得数"), k.experience_tasks);
    EXPECT_EQ(after.integer("每日tao心得数"), k.tao_tasks);
  }
}

// The reply is a count, then six bytes per entry: the id and one byte for each kind of book. Alone
// that makes 2 + 2 + 6 = 10, and with three pets 2 + 2 + 24 = 28, or 1C.
TEST_F(BonusBookCounters, UsesOfEachPetInStoreOrderThenTheCharacter) {
  test_support::ProtocolClient& client = online(id(0));
  // 257 does not fit the single byte and is sent as its low byte, 01.
  character(id(0), R"("经验心经用量":2,"道武心经用量":257)");
  const auto alone = replies(client, "50 04");
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(net_test::hex(alone[0]), "4D 5A 00 00 00 00 00 00 00 0A 50 05 00 01 " + be32(id(0)) + " 02 01");

  // The ids are stored out of order on purpose: the reply must follow the document, 9003, 9001,
  // 9002, with the character last. A missing counter is sent as 0.
  cache(id(0), "宠物",
        R"({"9003":{"ID":9003,"经验心经用量":1},"9001":{"ID":9001,"道武心经用量":4},)"
        R"("9002":{"ID":9002,"经验心经用量":3,"道武心经用量":2}})");
  const auto all = replies(client, "50 04");
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(net_test::hex(all[0]), "4D 5A 00 00 00 00 00 00 00 1C 50 05 00 04 " + be32(9003) + " 01 00 " + be32(9001) +
                                       " 00 04 " + be32(9002) + " 03 02 " + be32(id(0)) + " 02 01");
}

}  // namespace
