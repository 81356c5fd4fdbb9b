// 获得宠物 for a character in the game, with pet tables of the test's own: the record it
// builds (template by element, kind and caps, growths within their bounds), the fight
// flag, what the client receives, and the grants that make no pet; the two cap tables.
#include "pets/grant.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pet_fixture.h"

namespace {

using pets_test::PetTest;

// 火鸟 covers the ways a growth can be bounded: equal bounds, a maximum below its minimum (法力 20 and
// 10), a missing maximum, and a true range of 11 to 19. The other rows have no growth bounds at
// all, and their records must be complete all the same.
constexpr const char* kPetTable = R"({
  "火鸟":{"icon":2003,"phase":4,"rank":2,"level":50,"horse":0,"minHpGrow":30,"maxHpGrow":30,"minMpGrow":20,
         "maxMpGrow":10,"minSpGrow":25,"minAdGrow":11,"maxAdGrow":19,"minApGrow":0,"maxApGrow":0},
  "土偶":{"icon":1,"phase":0},
  "坐骑":{"icon":3,"phase":1,"horse":1,"level":100},
  "灵兽":{"icon":4,"phase":5,"level":100}
})";
// 火鸟 and 土偶 are absent here; for 土偶 the grant then records kind 0.
constexpr const char* kKinds = R"({"坐骑":2,"灵兽":3})";

class PetGrant : public PetTest {
 protected:
  void SetUp() override {
    PetTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::set_table("宠物配置", kPetTable));
    ASSERT_TRUE(test_support::set_table("宠物类型", kKinds));
    client_ = &online(id(0));
    c_ = connection_of(id(0));
  }

  // The grant's result and what the client received.
  std::pair<std::int32_t, std::vector<std::string>> grant(const char* name, bool fight = false,
                                                          std::int32_t* position = nullptr) {
    // Starts at -1, since 0 is the result of a grant that makes no pet. The call runs inside
    // packets_of, so that the packets it causes are the ones collected.
    std::int32_t pet_id = -1;
    auto packets = pet_packets(packets_of(*client_, c_, [&] { pet_id = 获得宠物(c_, name, fight, position); }));
    return {pet_id, packets};
  }
  配置表 pet(std::int32_t pet_id) { return cached(id(0), "宠物").object(std::to_string(pet_id)); }

  test_support::ProtocolClient* client_ = nullptr;
  net::ConnectionId c_ = 0;
};

TEST_F(PetGrant, TheRecordByElementKindAndBounds) {
  character(id(0));
  // Positions 1 and 3 are taken, which leaves 2 as the first gap; going on from the highest would
  // give 4.
  cache(id(0), "宠物", R"({"5":{"ID":5,"位置":1},"6":{"ID":6,"位置":3}})");
  std::int32_t position = 0;
  const auto [bird, packets] = grant("火鸟", false, &position);
  ASSERT_GT(bird, 0);
  EXPECT_EQ(position, 2) << "the first free carried place";
  EXPECT_EQ(packets,
            (std::vector<std::string>{"FFE3 " + std::to_string(bird) + " mount",
                                      "FFE3 " + std::to_string(bird) + " panel", "A004", "5001 #n恭喜你获得宠物火鸟"}));
  const 配置表 p = pet(bird);
  // The names are compared in order, so a key added, dropped or moved in the record fails here.
  EXPECT_EQ(p.member_names(),
            (std::vector<std::string>{
                "ID",   "名字",   "原名",     "头像",     "等级",     "忠诚",     "寿命",     "亲密",     "门派",
                "介数", "类型",   "是否坐骑", "携带等级", "气血成长", "法力成长", "速度成长", "物攻成长", "法攻成长",
                "位置", "主人ID", "最大点化", "最大羽化", "基础技能", "最大气血", "最大法力", "物伤",     "法伤",
                "速度", "防御",   "剩余属性", "剩余抗性", "气血",     "法力"}));
  EXPECT_EQ(p.integer("主人ID"), id(0));
  EXPECT_EQ(p.integer("最大点化"), 50 * 50 * 30);
  EXPECT_EQ(p.integer("最大羽化"), 300000);
  // Equal bounds give that value; a maximum below its minimum, or missing, the minimum.
  EXPECT_EQ(p.integer("气血成长"), 30);
  EXPECT_EQ(p.integer("法力成长"), 20);
  EXPECT_EQ(p.integer("速度成长"), 25);
  // The only growth here with a real range to draw from, so it is held to its bounds, both
  // included.
  EXPECT_GE(p.integer("物攻成长"), 11);
  EXPECT_LE(p.integer("物攻成长"), 19);
  EXPECT_EQ(p.integer("法攻成长"), 0);
  // Element 4: 161 at level 1 with mana 1, 164 at level 1, 162 at 0.
  EXPECT_EQ(p.object("基础技能").dump(), R"({"161":{"ID":161,"类型":146,"等级":1,"耗蓝":1,"目标":1,"介数":1},)"
                                         R"("162":{"ID":162,"类型":146,"等级":0,"耗蓝":0,"目标":2,"介数":2},)"
                                         R"("164":{"ID":164,"类型":146,"等级":1,"耗蓝":0,"目标":1,"介数":4}})");
  EXPECT_EQ(p.integer("气血"), p.integer("最大气血"));
  EXPECT_EQ(p.integer("法力"), p.integer("最大法力"));

  const struct {
    const char* name;
    int kind, dianhua, yuhua;
    const char* skills;
  } others[] = {
      {"土偶", 0, 0, 300000, "{}"},  // element 0: no template, every other key all the same
      {"坐骑", 2, 300000, 60000, nullptr},
      {"灵兽", 3, 400000, 300000, nullptr},
  };
  for (const auto& o : others) {
    SCOPED_TRACE(o.name);
    // With 5, 6 and 火鸟 already carried, these three bring the count to six, below the limit of
    // eight.
    const auto [pet_id, sent] = grant(o.name);
    ASSERT_GT(pet_id, 0);
    const 配置表 q = pet(pet_id);
    EXPECT_EQ(q.integer("类型"), o.kind);
    EXPECT_EQ(q.integer("最大点化"), o.dianhua);
    EXPECT_EQ(q.integer("最大羽化"), o.yuhua);
    if (o.skills) {
      EXPECT_EQ(q.object("基础技能").dump(), o.skills);
    }
    EXPECT_TRUE(q.has("携带等级") && q.has("最大气血"));
  }
}

TEST_F(PetGrant, TheSkillTargetModeOfTheCustomGrant) {
  character(id(0));
  // Pets in the pet store take no carried place.
  std::string stored = "{";
  // Fourteen pets are more than the eight that can be carried, yet each grant below succeeds and
  // takes position 1, because places 351 to 364 do not count as carried.
  for (int n = 351; n <= 364; ++n) {
    stored += (n == 351 ? "\"" : ",\"") + std::to_string(n) + R"(":{"ID":)" + std::to_string(n) + R"(,"位置":)" +
              std::to_string(n) + "}";
  }
  stored += "}";
  cache(id(0), "宠物", stored);
  // Mode 0 gives 火鸟 the skills of the plain grant. Modes 1 and 5 write 10 and 5 as the target of
  // all three skills, and for 火鸟 mode 1 also drops level and mana to 0. Mode 3 gives 灵兽 the
  // targets 1, 2 and 1. 土偶 has no template, so mode 1 has nothing to change.
  const struct {
    const char* name;
    int mode;
    const char* skills;
  } cases[] = {
      {"火鸟", 0,
       R"({"161":{"ID":161,"类型":146,"等级":1,"耗蓝":1,"目标":1,"介数":1},)"
       R"("162":{"ID":162,"类型":146,"等级":0,"耗蓝":0,"目标":2,"介数":2},)"
       R"("164":{"ID":164,"类型":146,"等级":1,"耗蓝":0,"目标":1,"介数":4}})"},
      {"火鸟", 1,
       R"({"161":{"ID":161,"类型":146,"等级":0,"耗蓝":0,"目标":10,"介数":1},)"
       R"("162":{"ID":162,"类型":146,"等级":0,"耗蓝":0,"目标":10,"介数":2},)"
       R"("164":{"ID":164,"类型":146,"等级":0,"耗蓝":0,"目标":10,"介数":4}})"},
      {"灵兽", 5,
       R"({"210":{"ID":210,"类型":146,"等级":0,"耗蓝":0,"目标":5,"介数":1},)"
       R"("211":{"ID":211,"类型":146,"等级":0,"耗蓝":0,"目标":5,"介数":2},)"
       R"("213":{"ID":213,"类型":146,"等级":0,"耗蓝":0,"目标":5,"介数":4}})"},
      {"灵兽", 3,
       R"({"210":{"ID":210,"类型":146,"等级":0,"耗蓝":0,"目标":1,"介数":1},)"
       R"("211":{"ID":211,"类型":146,"等级":0,"耗蓝":0,"目标":2,"介数":2},)"
       R"("213":{"ID":213,"类型":146,"等级":0,"耗蓝":0,"目标":1,"介数":4}})"},
      {"土偶", 1, "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(c.mode));
    std::int32_t pet_id = 0;
    const auto packets =
        pet_packets(packets_of(*client_, c_, [&] { pet_id = 获得宠物定制(c_, c.name, false, c.mode); }));
    ASSERT_GT(pet_id, 0);
    EXPECT_EQ(packets.back(), std::string("5001 #n恭喜你获得宠物") + c.name);
    EXPECT_EQ(pet(pet_id).object("基础技能").dump(), c.skills);
    EXPECT_EQ(pet(pet_id).integer("位置"), 1);
    // Removes the pet just granted; otherwise the next one would take position 2 and fail the
    // check above.
    cache(id(0), "宠物", stored);
  }
}

TEST_F(PetGrant, TheFightFlagMakesItTheFightingPet) {
  // Pet 5 holds the duty beforehand, so the final value shows that it was replaced. The 1043
  // packet is what the fight flag adds to those of the plain grant.
  character(id(0), R"("参战":5)");
  cache(id(0), "宠物", R"({"5":{"ID":5,"位置":1}})");
  const auto [bird, packets] = grant("火鸟", true);
  ASSERT_GT(bird, 0);
  const std::string p = std::to_string(bird);
  EXPECT_EQ(packets, (std::vector<std::string>{"FFE3 " + p + " mount", "FFE3 " + p + " panel", "A004",
                                               "1043 " + p + " 1", "5001 #n恭喜你获得宠物火鸟"}));
  EXPECT_EQ(cached(id(0), "角色").integer("参战"), bird);
}

TEST_F(PetGrant, NoPetNoChange) {
  const std::string eight = pets_test::eight_carried();
  const struct {
    const char* what;
    const char* name;
    std::optional<std::string> pets;
    std::vector<std::string> packets;
  } cases[] = {
      {"a name the table lacks", "凤凰", "{}", {}},
      {"the empty name", "", "{}", {}},
      {"a path for a name", "火鸟.icon", "{}", {}},
      {"no pet document", "火鸟", std::nullopt, {}},
      {"eight carried", "火鸟", eight, {"1FE5 #n宠物携带上限"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), R"("参战":1)");
    // Clears what the previous case stored, or the case without a document would find the old one.
    文档缓存().remove(key(id(0), "宠物"));
    if (c.pets) cache(id(0), "宠物", *c.pets);
    // The fight flag is set, so a refused grant that still touched the duty would change 参战 from
    // 1.
    const auto [pet_id, packets] = grant(c.name, true);
    EXPECT_EQ(pet_id, 0);
    EXPECT_EQ(packets, c.packets);
    // Compared as an optional: a stored document must be unchanged, and a missing one must not be
    // created.
    EXPECT_EQ(文档缓存().get(key(id(0), "宠物")), c.pets);
    EXPECT_EQ(cached(id(0), "角色").integer("参战"), 1);
  }
}

TEST(PetCaps, DianhuaAndYuhua) {
  // Kind 4 gives 400,000 and kind 9 gives 500,000 even at level 1. Kinds without a fixed cap take
  // the level squared times 30, so 35 gives 36,750. The mount flag brings kind 1 no fixed cap: at
  // level 0 it still gets 0.
  const struct {
    int kind, carry, mount, expected;
  } dianhua[] = {
      {2, 100, 1, 300000}, {2, 100, 0, 300000},  // a mount's fixed cap, or 100² × 30
      {2, 50, 0, 75000},   {3, 100, 0, 400000}, {4, 1, 1, 400000}, {9, 1, 0, 500000}, {1, 0, 1, 0}, {0, 35, 0, 36750},
  };
  for (const auto& d : dianhua) {
    EXPECT_EQ(取点化满灵气(d.kind, d.carry, d.mount), d.expected) << d.kind << " " << d.carry << " " << d.mount;
  }
  // The stage matters for kinds 2 and 9: kind 2 goes from 60,000 over 90,000 to 150,000 at stage 2
  // and has the same at 5, kind 9 reaches 600,000 at stage 3. The other kinds listed get 300,000
  // at whatever stage is given.
  const struct {
    int kind, stage, expected;
  } yuhua[] = {
      {2, 0, 60000},  {2, 1, 90000},  {2, 2, 150000}, {2, 5, 150000}, {9, 0, 450000},
      {9, 1, 500000}, {9, 3, 600000}, {3, 0, 300000}, {4, 2, 300000}, {1, 1, 300000},
  };
  for (const auto& y : yuhua) EXPECT_EQ(取羽化满灵气(y.kind, y.stage), y.expected) << y.kind << " " << y.stage;
}

}  // namespace
