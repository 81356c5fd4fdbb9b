// Skills: the target table, the 7F EB block, the lists of D0 F2 and the raises of 20 74,
// over characters in the game with the sample skill table.
#include "character/skills.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/skill_packets.h"
#include "net/bytes_text.h"
#include "skill_fixture.h"

namespace {

using character_test::read_skill_list;
using character_test::SkillBlock;
using character_test::SkillTest;
using net_test::hex;

// Targets depend on the tier first, then on the name or the level. In tiers 2 and 3 the level
// alone decides, with steps such as 29 to 30 (1 to 2 targets in tier 2) and 119 to 120 (3 to 4 in
// tier 3). In tiers 1 and 5 an unlisted name gets 1 target even at level 200. Tiers 0 and 6 give 1
// even for a listed name, and a negative level falls into the lowest band.
TEST(SkillTargets, TierNameAndLevelBand) {
  const struct {
    int level;
    const char* name;
    int tier;
    int targets;
  } cases[] = {
      {160, "力破千钧", 4, 4},  {159, "万蚁噬心", 5, 5},  {180, "万蚁噬心", 5, 7},  {200, "任意", 3, 5},
      {59, "力破千钧", 1, 1},   {60, "力破千钧", 1, 2},   {139, "力破千钧", 1, 3}, {179, "力破千钧", 1, 4},
      {200, "别的一阶", 1, 1},  {29, "任意", 2, 1},       {30, "任意", 2, 2},      {29, "任意", 3, 2},
      {119, "任意", 3, 3},      {120, "任意", 3, 4},      {160, "任意", 3, 5},     {119, "炼狱火海", 5, 3},
      {120, "炼狱火海", 5, 4},  {180, "炼狱火海", 5, 5},  {140, "移形换影", 5, 5}, {160, "移形换影", 5, 6},
      {200, "别的五阶", 5, 1},  {200, "力破千钧", 0, 1},  {200, "力破千钧", 6, 1}, {-5, "任意", 3, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(技能等级取目标数(c.level, c.name, c.tier), c.targets) << c.level << " " << c.name << " " << c.tier;
  }
}

// Level 99 is the case with a fraction: 99 × 1.6 = 158.4 gives 158. The caps of 50, 99 and 100
// (80, 158 and 160) return in the raise cases below.
TEST(SkillTargets, CapIsOnePointSixTimesTheLevelCut) {
  EXPECT_EQ(技能等级上限(100), 160);
  EXPECT_EQ(技能等级上限(99), 158);
  EXPECT_EQ(技能等级上限(50), 80);
  EXPECT_EQ(技能等级上限(5), 8);
}

// The second argument is the bonus and the third becomes the last byte of the block. A bonus of 5
// raises the shown level from 40 to 45 and sets the bonus word to 1, not to 5; the next price
// follows the shown level.
TEST(SkillPacket, BlockShowsTheBonusAndFramesUnderTheOwner) {
  const 技能记录 stored = 技能记录::from_text(R"({"ID":15,"类型":1,"等级":40,"耗蓝":774,"目标":3,"材料":"pot"})");
  const 字节集 block = 取技能包_加成(stored, 5, 0);
  // 15, kind 1, 45 shown, bonus 1, mana 774, 6000, 00, 3, 3, 1, "pot", (45 + 1) × 3150 = 144900, 00.
  EXPECT_EQ(hex(block), "00 0F 00 01 00 2D 00 01 03 06 00 00 17 70 00 00 03 00 03 00 01 03 70 6F 74 00 02 36 04 00");
  // Without a bonus the level stays 40 (00 28), the bonus word is 0 and the price is (40 + 1) ×
  // 3150 = 129150, or 00 01 F8 7E.
  const 字节集 plain = 取技能包_加成(stored, 0, 1);
  EXPECT_EQ(hex(plain), "00 0F 00 01 00 28 00 00 03 06 00 00 17 70 00 00 03 00 03 00 01 03 70 6F 74 00 01 F8 7E 01");
  字节集 both = block;
  both.insert(both.end(), plain.begin(), plain.end());
  // The count is passed in beside the joined blocks, so the caller must keep the two in step: here
  // 2 for two blocks.
  const 字节集 packet = 组合技能包(0x01020304, 2, both);
  // The length word 00 44 is 68 and counts what follows the 10-byte header: command 2, owner 4,
  // count 2 and two blocks of 30 bytes each.
  EXPECT_EQ(hex(std::span(packet).first(18)), "4D 5A 00 00 00 00 00 00 00 44 7F EB 01 02 03 04 00 02");
  发送缓冲 batch;
  // The variant that appends to a send buffer must give the same bytes as the one that returns a
  // packet.
  组合技能包1(batch, 0x01020304, 2, both);
  EXPECT_EQ(hex(batch.取内容()), hex(packet));
}

class SkillLists : public SkillTest {};

// The fighting pet does have a heaven skill here, so the silence comes from the character's empty
// skill store: it ends 初始化技能 before the pet is reached.
TEST_F(SkillLists, NoSkillsSendsNothingNotEvenThePetsList) {
  character(id(0), R"("参战":5001)");
  cache(id(0), "技能", "{}");
  cache(id(0), "宠物", R"({"5001":{"ID":5001,"天技技能":{"501":{"ID":501,"类型":522,"等级":3,"目标":1}}}})");
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  EXPECT_TRUE(packets_of(client, c, [&] { 初始化技能(c, id(0)); }).empty());
}

// 所有技能 5 shows the character's 40 as 45 and its 2 as 7, with next prices 46 × 3150 = 144900 and 8
// × 3150 = 25200. The pet's skill stays at 3 and costs 4 × 3150 = 12600, so the character's bonus
// does not reach it.
TEST_F(SkillLists, CharacterSkillsShowTheBonusThePetsHeavenSkillsDoNot) {
  character(id(0), R"("所有技能":5,"参战":5001)");
  cache(id(0), "技能", R"({"15":{"ID":15,"类型":1,"等级":40,"耗蓝":774,"目标":3,"材料":"pot"},)"
                       R"("25":{"ID":25,"类型":3,"等级":2,"耗蓝":72,"目标":1,"材料":"pot"}})");
  cache(id(0), "宠物", R"({"5001":{"ID":5001,"天技技能":{"501":{"ID":501,"类型":522,"等级":3,"耗蓝":10,"目标":1}}}})");
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  const auto packets = packets_of(client, c, [&] { 初始化技能(c, id(0)); });
  ASSERT_EQ(described(packets), (std::vector<std::string>{"7FEB", "7FEB"}));
  const auto own = read_skill_list(packets[0]);
  EXPECT_EQ(own.owner, id(0));
  // True only if the reader ended exactly at the packet's end; a field too many or too few in a
  // block would show here.
  EXPECT_TRUE(own.consumed_exactly);
  EXPECT_EQ(own.blocks, (std::vector<SkillBlock>{{15, 1, 45, 1, 774, 6000, 0, 3, 3, 1, "pot", 144900, 0},
                                                 {25, 3, 7, 1, 72, 6000, 0, 1, 1, 1, "pot", 25200, 0}}));
  // Filed under the character, shown at its stored level, marked by the last byte.
  const auto pet = read_skill_list(packets[1]);
  EXPECT_EQ(pet.owner, id(0));
  EXPECT_TRUE(pet.consumed_exactly);
  EXPECT_EQ(pet.blocks, (std::vector<SkillBlock>{{501, 522, 3, 0, 10, 6000, 0, 1, 1, 1, "", 12600, 1}}));
}

// The client gets two lists whenever the character has skills: with no 参战 member the second still
// names the character as owner but counts 0 blocks.
TEST_F(SkillLists, WithoutAFightingPetTheSecondListIsEmpty) {
  character(id(0));
  cache(id(0), "技能", R"({"15":{"ID":15,"类型":1,"等级":1,"耗蓝":72,"目标":2,"材料":"pot"}})");
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  // Through the dispatch: D0 F2 carries nothing.
  ASSERT_TRUE(client.send_packet_hex("D0 F2"));
  // The character's own list comes first, the pet's second; they are told apart by order alone, as
  // both carry the same owner.
  auto first = client.read_packet();
  auto second = client.read_packet();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(read_skill_list(*first).blocks.size(), 1u);
  const auto empty = read_skill_list(*second);
  EXPECT_EQ(empty.owner, id(0));
  EXPECT_TRUE(empty.blocks.empty());
  EXPECT_TRUE(empty.consumed_exactly);
  (void)c;
}

// ---- 20 74 for the character's own skills

struct RaiseCase {
  const char* what;
  std::string document;  // members besides ID and 名字
  std::string skills;    // the skill store before
  int skill;
  // The count asked for, which can be more than the levels gained when potential runs out or the
  // cap is reached.
  int levels;
  std::vector<std::string> packets;
  // Potential and coins here are what is left afterwards, not what was paid.
  int potential;
  int coins;
  std::string record;  // the stored record of the skill after; empty: not learned
};

class RaiseSkill : public SkillTest {
 protected:
  // Calls the handler directly with owner, skill and count as they stand behind the command word,
  // and returns the packets it caused. The owner is the character's id or a pet's id. The count
  // travels as a 16-bit word, so 0xFFFF stands for -1.
  std::vector<字节集> raise(test_support::ProtocolClient& client, net::ConnectionId c, int owner, int skill,
                            int levels) {
    封包写入类 w;
    w.写整数(owner, true);
    w.写短整数(skill, true);
    w.写短整数(levels, true);
    return packets_of(client, c, [&] {
      封包读取类 r = fields(w);
      技能_升级技能(c, r);
    });
  }
  配置表 skills_of(int n) { return cached(id(n), "技能"); }
};

// A level costs (new level × 3150 + the price paid just before) × 0.7, cut to a whole number. From
// 10 to 12 that is 11 × 3150 × 0.7 = 24255, then (12 × 3150 + 24255) × 0.7 = 43438, together
// 67693, which leaves 32307 of 100000. The tip names the last price and the count asked for, not
// the sum or the levels gained. Coins must cover the last price but are not taken.
TEST_F(RaiseSkill, PotentialPaysLevelByLevelUpToTheCapAndNothingIsStoredOnARefusal) {
  // Level 50 puts the cap at 80, so at10 has room to rise and at80 has none.
  const std::string base = R"("等级":50,"门派":1,"潜能":100000,"游戏币":100000)";
  const std::string at10 = R"({"15":{"ID":15,"类型":1,"等级":10,"耗蓝":234,"目标":2,"材料":"pot"}})";
  const std::string at80 = R"({"15":{"ID":15,"类型":1,"等级":80,"耗蓝":1494,"目标":3,"材料":"pot"}})";
  // Near the cap only the levels up to it are paid: a count of 5 from 159 with cap 160 buys one
  // level for 160 × 3150 × 0.7 = 352800, and from 157 with cap 158 one for 158 × 3150 × 0.7 =
  // 348390. Mana grows by 18 a level, as from 234 to 270 over two.
  const RaiseCase cases[] = {
      {"a new skill, one level: 3150 less 30 %", base, "{}", 15, 1,
       {"1FE5 恭喜,您学会了#R金芒裂空", "7FEB", "5001 您花费了#R2205#n点潜能,将#R金芒裂空#n提升了#R1级",
        "FFF7 001A03=97795", "FFF7 001B03=100000"},
       97795, 100000, R"({"ID":15,"类型":1,"耗蓝":72,"目标":2,"材料":"pot","等级":1})"},
      {"10 to 12: each level carries 70 % of the one before", base, at10, 15, 2,
       {"7FEB", "5001 您花费了#R43438#n点潜能,将#R金芒裂空#n提升了#R2级", "FFF7 001A03=32307",
        "FFF7 001B03=100000"},
       32307, 100000, R"({"ID":15,"类型":1,"等级":12,"耗蓝":270,"目标":2,"材料":"pot"})"},
      {"potential for one of two levels: only the paid one", R"("等级":50,"门派":1,"潜能":30000,"游戏币":100000)",
       at10, 15, 2,
       {"7FEB", "5001 您花费了#R24255#n点潜能,将#R金芒裂空#n提升了#R2级", "FFF7 001A03=5745",
        "FFF7 001B03=100000"},
       5745, 100000, R"({"ID":15,"类型":1,"等级":11,"耗蓝":252,"目标":2,"材料":"pot"})"},
      {"no level paid", R"("等级":50,"门派":1,"潜能":1000,"游戏币":100000)", at10, 15, 2, {"1FE5 潜能不足"}, 1000,
       100000, R"({"ID":15,"类型":1,"等级":10,"耗蓝":234,"目标":2,"材料":"pot"})"},
      {"coins short of the last price: not even learned", R"("等级":50,"门派":1,"潜能":100000,"游戏币":2204)", "{}",
       15, 1, {"1FE5 #Y游戏币不足，无法升级该技能"}, 100000, 2204, ""},
      {"another school's skill", R"("等级":50,"门派":2,"潜能":100000,"游戏币":100000)", "{}", 15, 1, {"1FE5 门派不符"},
       100000, 100000, ""},
      {"tier 4 below level 60", R"("等级":59,"门派":1,"潜能":100000,"游戏币":100000)", "{}", 35, 1,
       {"1FE5 尚未达到学习该技能的条件"}, 100000, 100000, ""},
      {"tier 4 at level 60", R"("等级":60,"门派":1,"潜能":100000,"游戏币":100000)", "{}", 35, 1,
       {"1FE5 恭喜,您学会了#R清心诀", "7FEB", "5001 您花费了#R2205#n点潜能,将#R清心诀#n提升了#R1级",
        "FFF7 001A03=97795", "FFF7 001B03=100000"},
       97795, 100000, R"({"ID":35,"类型":2,"耗蓝":90,"目标":1,"材料":"pot","等级":1})"},
      {"tier 5 below level 100", R"("等级":99,"门派":1,"潜能":100000,"游戏币":100000)", "{}", 41, 1,
       {"1FE5 尚未达到学习该技能的条件"}, 100000, 100000, ""},
      {"full at 1.6 × level", base, at80, 15, 1, {"1FE5 技能等级已满"}, 100000, 100000,
       R"({"ID":15,"类型":1,"等级":80,"耗蓝":1494,"目标":3,"材料":"pot"})"},
      {"the bonus passes the first test, the cap still holds and nothing is paid",
       R"("等级":50,"门派":1,"潜能":100000,"游戏币":100000,"所有技能":5)", at80, 15, 1, {"1FE5 技能等级已满"}, 100000,
       100000, R"({"ID":15,"类型":1,"等级":80,"耗蓝":1494,"目标":3,"材料":"pot"})"},
      {"level 100 stops at 160", R"("等级":100,"潜能":2000000,"游戏币":1000000)",
       R"({"11":{"ID":11,"类型":5,"等级":159,"耗蓝":2880,"目标":3,"材料":"pot"}})", 11, 5,
       {"7FEB", "5001 您花费了#R352800#n点潜能,将#R力破千钧#n提升了#R5级", "FFF7 001A03=1647200",
        "FFF7 001B03=1000000"},
       1647200, 1000000, R"({"ID":11,"类型":5,"等级":160,"耗蓝":2898,"目标":4,"材料":"pot"})"},
      {"level 99 stops at 158 and pays no level past it", R"("等级":99,"潜能":2000000,"游戏币":1000000)",
       R"({"11":{"ID":11,"类型":5,"等级":157,"耗蓝":2844,"目标":3,"材料":"pot"}})", 11, 5,
       {"7FEB", "5001 您花费了#R348390#n点潜能,将#R力破千钧#n提升了#R5级", "FFF7 001A03=1651610",
        "FFF7 001B03=1000000"},
       1651610, 1000000, R"({"ID":11,"类型":5,"等级":158,"耗蓝":2862,"目标":3,"材料":"pot"})"},
      {"level 99 at 158 is full", R"("等级":99,"潜能":2000000,"游戏币":1000000)",
       R"({"11":{"ID":11,"类型":5,"等级":158,"耗蓝":2862,"目标":3,"材料":"pot"}})", 11, 1, {"1FE5 技能等级已满"},
       2000000, 1000000, R"({"ID":11,"类型":5,"等级":158,"耗蓝":2862,"目标":3,"材料":"pot"})"},
  };
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const RaiseCase& k : cases) {
    // Character and skill store are both written anew for each case, so no case builds on the
    // payment or the level of the one before.
    character(id(0), k.document);
    cache(id(0), "技能", k.skills);
    const auto packets = raise(client, c, id(0), k.skill, k.levels);
    EXPECT_EQ(described(packets), k.packets) << k.what;
    const 角色文档 after = cached(id(0), "角色");
    EXPECT_EQ(after.integer("潜能"), k.potential) << k.what;
    EXPECT_EQ(after.integer("游戏币"), k.coins) << k.what;
    const 配置表 skills = skills_of(0);
    const std::string key = std::to_string(k.skill);
    // A skill that is not in the store compares as an empty string. The dump keeps the order of
    // members: a newly learned record has 等级 last, while a raised one keeps it where it was.
    EXPECT_EQ(skills.has(key) ? skills.object(key).dump() : "", k.record) << k.what;
  }
}

// The skill is stored at level 1 but the block shows 1 + 5 = 6, and the next price goes by the
// shown level: 7 × 3150 = 22050.
TEST_F(RaiseSkill, TheRaisedBlockShowsTheBonus) {
  character(id(0), R"("等级":50,"门派":1,"潜能":100000,"游戏币":100000,"所有技能":5)");
  cache(id(0), "技能", "{}");
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  const auto lists = only(raise(client, c, id(0), 15, 1), 0x7FEB);
  ASSERT_EQ(lists.size(), 1u);
  const auto list = read_skill_list(lists[0]);
  EXPECT_EQ(list.owner, id(0));
  EXPECT_EQ(list.blocks, (std::vector<SkillBlock>{{15, 1, 6, 1, 72, 6000, 0, 2, 2, 1, "pot", 22050, 0}}));
}

// These skills take both currencies. Raising 神体术 to 10 costs 10 × 3150 × 0.7 = 22050 potential and
// 6172050 coins, ten times the 617205 that the first level of 修道术 costs; the tip names the coins.
// The character's bonus is the new level times the rate: 10 × 430 = 4300, or 10 × 500 = 5000 with
// the setting.
TEST_F(RaiseSkill, BodyAndWaySkillsCostCoinsAndSetTheirBonus) {
  const struct {
    const char* what;
    const char* config;
    int skill;
    std::string skills;
    std::vector<std::string> packets;
    int potential;
    int coins;
    const char* bonus_key;
    int bonus;
  } cases[] = {
      {"神体术 9 to 10, 430 a level without a setting", "{}", 301,
       R"({"301":{"ID":301,"类型":6,"等级":9,"耗蓝":180,"目标":1,"材料":"pot"}})",
       {"7FEB", "5001 您花费了#R6172050#n金币,将#R神体术#n提升了#R1级", "FFE7", "FFF7 001A03=77950",
        "FFF7 001B03=827950"},
       77950, 827950, "神体术加成", 4300},
      {"神体术 with its setting", R"({"神体术":{"每级附加":500}})", 301,
       R"({"301":{"ID":301,"类型":6,"等级":9,"耗蓝":180,"目标":1,"材料":"pot"}})",
       {"7FEB", "5001 您花费了#R6172050#n金币,将#R神体术#n提升了#R1级", "FFE7", "FFF7 001A03=77950",
        "FFF7 001B03=827950"},
       77950, 827950, "神体术加成", 5000},
      {"修道术 learned", "{}", 302, "{}",
       {"1FE5 恭喜,您学会了#R修道术", "7FEB", "5001 您花费了#R617205#n金币,将#R修道术#n提升了#R1级", "FFE7",
        "FFF7 001A03=97795", "FFF7 001B03=6382795"},
       97795, 6382795, "修道术加成", 86},
  };
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const auto& k : cases) {
    // Set for each case, so the 500 of the second does not carry over into the third; the
    // fixture's TearDown empties it at the end.
    core::replace_main_config(配置表::from_text(k.config));
    character(id(0), R"("等级":50,"门派":1,"潜能":100000,"游戏币":7000000)");
    cache(id(0), "技能", k.skills);
    EXPECT_EQ(described(raise(client, c, id(0), k.skill, 1)), k.packets) << k.what;
    const 角色文档 after = cached(id(0), "角色");
    EXPECT_EQ(after.integer("潜能"), k.potential) << k.what;
    EXPECT_EQ(after.integer("游戏币"), k.coins) << k.what;
    EXPECT_EQ(after.integer(k.bonus_key), k.bonus) << k.what;
  }
}

// Free, so one level a request whatever the count: a count would give 261 at once.
TEST_F(RaiseSkill, PetHeavenSkillsRiseFreeOneLevelARequestToAtMost261) {
  // The pet's count is ignored beyond asking for a raise: 50 from 260 and 300 from 1 both give one
  // level. At 261 the request is refused with a message, and a newly learned skill starts at 1
  // with a 介数 member of 1.
  const struct {
    const char* what;
    std::string heaven;  // the pet's 天技技能
    int levels;
    std::vector<std::string> packets;  // the tip, the pet's panel, its heaven and basic skills
    std::string after;  // the pet's 天技技能 after
  } cases[] = {
      {"260 asked 50 more", R"({"501":{"ID":501,"类型":522,"等级":260,"耗蓝":10,"目标":1}})", 50,
       {"5001 宠物学习#R灵犀护主#n成功，#R灵犀护主#n技能#R+1 ", "FFE3", "FFE3", "7FEB", "7FEB"},
       R"({"501":{"ID":501,"类型":522,"等级":261,"耗蓝":10,"目标":1}})"},
      {"1 asked 300 more", R"({"501":{"ID":501,"类型":522,"等级":1,"耗蓝":10,"目标":1}})", 300,
       {"5001 宠物学习#R灵犀护主#n成功，#R灵犀护主#n技能#R+1 ", "FFE3", "FFE3", "7FEB", "7FEB"},
       R"({"501":{"ID":501,"类型":522,"等级":2,"耗蓝":10,"目标":1}})"},
      {"at 261 refused", R"({"501":{"ID":501,"类型":522,"等级":261,"耗蓝":10,"目标":1}})", 1,
       {"1FE5 #Y技能等级#n已达到满级，无法升级"}, R"({"501":{"ID":501,"类型":522,"等级":261,"耗蓝":10,"目标":1}})"},
      {"a new one starts at 1 whatever is asked", "{}", 7,
       {"5001 宠物学习#R灵犀护主#n成功，#R灵犀护主#n技能#R+1 ", "FFE3", "FFE3", "7FEB", "7FEB"},
       R"({"501":{"ID":501,"类型":522,"等级":1,"耗蓝":10,"目标":1,"介数":1}})"},
  };
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const auto& k : cases) {
    character(id(0), R"("等级":50,"潜能":100000,"游戏币":100000)");
    cache(id(0), "宠物", R"({"5001":{"ID":5001,"名字":"小灵","天技技能":)" + k.heaven + "}}");
    // The owner sent is the pet's id, 5001, which leads the handler to the pet's 天技技能 instead of
    // the character's skill store.
    EXPECT_EQ(described(raise(client, c, 5001, 501, k.levels)), k.packets) << k.what;
    EXPECT_EQ(cached(id(0), "宠物").object("5001").object("天技技能").dump(), k.after) << k.what;
    // Potential is there to be spent, so an unchanged 100000 shows that the raise was free.
    EXPECT_EQ(cached(id(0), "角色").integer("潜能"), 100000) << k.what;
  }
}

// Unlike the refusals above, which send a message, these requests get no packet at all. After each
// one the stores of both characters and the pets must equal their seeds.
TEST_F(RaiseSkill, RequestsNoRuleAcceptsAreDropped) {
  const std::string skills = R"({"15":{"ID":15,"类型":1,"等级":10,"耗蓝":234,"目标":2,"材料":"pot"}})";
  const std::string pets =
      R"({"5001":{"ID":5001,"天技技能":{}},"5003":{"ID":5003,"天技技能":{"41":{"ID":41,"类型":1,"等级":5}}}})";
  const struct {
    const char* what;
    // 1 stands for the second character, and a larger number is sent as it is, as a pet's id.
    int owner;  // 0: the character itself
    int skill;
    int levels;
  } cases[] = {
      {"a skill the table does not list", 0, 999, 1},
      {"no levels", 0, 15, 0},
      {"a negative count", 0, 15, 0xFFFF},
      {"someone else's character", 1, 15, 1},
      {"a pet the character does not have", 5002, 501, 1},
      {"a school skill for a pet", 5001, 41, 300},
      {"a school skill the pet already has", 5003, 41, 1},
      {"the coin skill 神体术 for a pet", 5001, 301, 1},
  };
  // The second character could afford this raise and has the right school, so only the ownership
  // can stop it. It is seeded once, as no case may change it.
  character(id(1), R"("等级":50,"门派":1,"潜能":100000,"游戏币":100000)");
  cache(id(1), "技能", skills);
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const auto& k : cases) {
    character(id(0), R"("等级":50,"门派":1,"潜能":100000,"游戏币":100000)");
    cache(id(0), "技能", skills);
    cache(id(0), "宠物", pets);
    const int owner = k.owner == 0 ? id(0) : k.owner == 1 ? id(1) : k.owner;
    EXPECT_TRUE(raise(client, c, owner, k.skill, k.levels).empty()) << k.what;
    EXPECT_EQ(cached(id(0), "角色").integer("潜能"), 100000) << k.what;
    // The seed goes through from_text and dump as well, so that both sides are written in the same
    // form and only the contents can differ.
    EXPECT_EQ(skills_of(0).dump(), 配置表::from_text(skills).dump()) << k.what;
    EXPECT_EQ(skills_of(1).dump(), 配置表::from_text(skills).dump()) << k.what;
    EXPECT_EQ(cached(id(0), "宠物").dump(), 配置表::from_text(pets).dump()) << k.what;
  }
}

// Sends the whole packet with its command word 20 74, which the direct calls above leave out, to
// show that the dispatch hands the handler the same three fields.
TEST_F(RaiseSkill, ThroughTheDispatch) {
  character(id(0), R"("等级":50,"门派":1,"潜能":100000,"游戏币":100000)");
  cache(id(0), "技能", "{}");
  test_support::ProtocolClient& client = online(id(0));
  封包写入类 w;
  w.写短整数(0x2074, true);
  w.写整数(id(0), true);
  w.写短整数(15, true);
  w.写短整数(1, true);
  ASSERT_TRUE(client.send_packet(w.取字节集()));
  auto learned = client.read_packet();
  ASSERT_TRUE(learned);
  EXPECT_EQ(describe(*learned), "1FE5 恭喜,您学会了#R金芒裂空");
  // Only the first reply has been read and it does not tell when the store is written, so the
  // level is polled for instead of being read once.
  EXPECT_TRUE(test_support::eventually([&] { return skills_of(0).integer("//15.等级") == 1; }));
}

}  // namespace
