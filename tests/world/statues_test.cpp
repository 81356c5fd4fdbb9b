// The statues over the real socket on the sample world: the champion cards the look
// options answer, the challenge rules of the three statue families, and the line-up of a
// challenge that passes. The hero statue 16743 and the master 15835 are the seeded rows.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/challenges/statue_challenges.h"
#include "battle/packets.h"
#include "battle_frames.h"
#include "frames.h"
#include "session/client_table.h"
#include "net/tips.h"
#include "option_requests.h"
#include "statue_rows.h"
#include "world/figure_table.h"

namespace statues_tests {

using namespace std::chrono_literals;
using battle_test::be32;
using statue_test::kHall;
using statue_test::kHallMap;
using statue_test::kHero;
using statue_test::kMaster;
using world_test::text8;

constexpr int kTown = 5000;

const std::string kFireChampion =
    R"({"ID":1900010,"名字":"火殿魁首","称谓":"赤焰","等级":96,"性别":1,"门派":4,"头像":6004,"武器":1402,"套装":861004,"元婴类型":2,"帮派名称":"炎阳宗","最大气血":7000,"附加气血":500,"附加气血1":100,"悟道气血":50})";

class Statues : public world_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(statue_test::lay_statues(*sql_, "火", kFireChampion));
    ASSERT_TRUE(人物表().刷新());
    logic(world_test::fresh_battles);
    laid_ = true;
  }
  void TearDown() override {
    if (laid_) {
      logic([] { 战斗表() = 战斗类{}; });
      statue_test::remove_statues(*sql_);
      人物表().刷新();
    }
    DialogTest::TearDown();
  }

  // Player 0 with these document members on the map, sent to the hall given.
  Player stand(std::int32_t map, const std::string& members, const std::string& hall = "") {
    Player p = player(0);
    character(p.id, members);
    place(p, map, hall);
    return p;
  }
  void place(const Player& p, std::int32_t map, const std::string& hall) {
    logic([&] {
      坐标记录 target;
      客户表().置坐标(p.connection, 坐标记录{40, 40, 2, map}, target, false);
      客户表().置正道殿ID(p.connection, hall);
    });
  }
  // The packets of that command among those the option brought.
  static std::vector<std::string> of_command(const std::vector<字节集>& seen, std::uint16_t command) {
    std::vector<std::string> out;
    for (const 字节集& f : seen) {
      if (world_test::command(f) == command) out.push_back(battle_test::payloads(f).at(0));
    }
    return out;
  }
  // The tips a challenge sends, read up to a marker tip sent after it.
  std::vector<std::string> tips_of(const Player& p, std::int32_t npc, const std::string& target) {
    logic([&] {
      ::挑战进入战斗(p.connection, npc, target);
      文本提示(p.connection, "检讫");
    });
    std::vector<std::string> tips;
    while (auto packet = p.client->read_packet()) {
      const std::string text = items_test::tip_text(*packet);
      if (text == "检讫") return tips;
      if (text != "<not a tip>") tips.push_back(text);
    }
    ADD_FAILURE() << "no marker";
    return tips;
  }
  std::int32_t battle_of(const Player& p) {
    std::int32_t index = 0;
    logic([&] { index = 战斗表().取索引(p.connection); });
    return index;
  }

  bool laid_ = false;
};

// The ten fields of a champion's card, as the client reads them after the id.
std::string card_fields(const std::string& name, const std::string& title, const std::string& level16,
                        const std::string& gang, std::int32_t look, std::int32_t weapon, const std::string& soul,
                        const std::string& sex) {
  return "00 0A 00 01 04 " + text8(name) + " 00 24 04 " + text8(title) + " 00 1F 02 " + level16 + " 00 C4 04 " +
         text8(gang) + " 01 23 03 " + be32(look) + " 01 22 03 " + be32(weapon) + " 01 55 01 " + soul + " 00 5A 04 " +
         text8("烟花三月") + " 03 70 02 00 01 00 1D 01 " + sex;
}

// Each look option answers with the card of the character the statue stores: its own id,
// then the fields; a hall card only in the hall the player stands in, on 29002.
TEST_F(Statues, LookOptionsAnswerTheChampionsCard) {
  const std::string hero = "50 D3 " + be32(statue_test::kHeroHolder) + " 00 " +
                           card_fields("踏雪寻梅", "踏雪无痕", "00 4E", "听雪楼", 6002, 1202, "01", "02");
  const std::string master = "F0 AD " + be32(1900002) + " 00 00 " +
                             card_fields("青岚真人", "金系掌门", "00 78", "", 861001, 1102, "00", "01");
  const std::string fire = "50 D1 " + be32(1900010) + " 00 " +
                           card_fields("火殿魁首", "赤焰", "00 60", "炎阳宗", 861004, 1402, "02", "01");
  const struct {
    const char* what;
    std::int32_t map;
    const char* hall;
    std::int32_t npc;
    const char* option;
    std::string card;  // empty: no card
  } cases[] = {
      {"hero hall, 套装 0 shows 头像", kTown, "", kHero, "一睹风采A", hero},
      {"school master", kTown, "", kMaster, "掌门信息", master},
      {"element hall of the player", kHallMap, "火系证道殿", kHall, "一睹风采", fire},
      {"a hall whose column is empty", kHallMap, "水系证道殿", kHall, "一睹风采", ""},
      {"no hall", kHallMap, "", kHall, "一睹风采", ""},
      {"a text that names no hall", kHallMap, "火系", kHall, "一睹风采", ""},
      {"not on 29002", kTown, "火系证道殿", kHall, "一睹风采", ""},
      {"empty 角色 column", kHallMap, "火系证道殿", kHall, "一睹风采A", ""},
      {"no row", kTown, "", 16741, "一睹风采A", ""},
  };
  Player p = stand(kTown, R"("等级":75)");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(p, c.map, c.hall);
    offer(p, c.npc, std::string("[") + c.option + "][离开]");
    const std::vector<字节集> seen = ask(p, c.npc, c.option);
    std::vector<std::string> cards = of_command(seen, 0x50D3);
    for (std::uint16_t command : {0x50D1, 0xF0AD}) {
      for (std::string& card : of_command(seen, command)) cards.push_back(card);
    }
    EXPECT_EQ(cards, c.card.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.card});
  }

  // The seeded statue's own dialog offers the option.
  place(p, kTown, "");
  click(p, kHero);
  EXPECT_EQ(of_command(ask(p, kHero, "一睹风采A"), 0x50D3), std::vector<std::string>{hero});
}

// Who may challenge which statue, and what each refusal says. A challenge that passes
// against a statue the table does not hold starts nothing and spends nothing.
TEST_F(Statues, ChallengeRules) {
  const std::string kTeam = "英雄之战 怎可以多欺少?";
  const std::string kDone = "阁下今日已经挑战过了!";
  const std::string kBand = "阁下等级段不符,莫非是来搞笑的?";
  const std::string kSex = "阁下不懂得男女有别？,莫非是来搞笑的?";
  const std::string kSchool = "阁下非本门派弟子，无法挑战本门派!";
  const struct {
    const char* what;
    std::string members;
    const char* hall;
    bool in_team;
    std::int32_t npc;
    const char* target;
    std::vector<std::string> tips;
  } cases[] = {
      {"in a team", R"("等级":75,"门派":1)", "", true, kMaster, "掌门", {kTeam}},
      {"in a team, hero hall", R"("等级":75)", "", true, kHero, "官府", {kTeam}},
      {"master below 60", R"("等级":59,"门派":1)", "", false, kMaster, "掌门", {"小弟实力颇为不足，赶快去提升到60级吧！！！"}},
      {"another school's master", R"("等级":60,"门派":2)", "", false, kMaster, "掌门", {"去挑战你们的掌门吧!"}},
      {"master tried today", R"("等级":60,"门派":1,"挑战掌门":1)", "", false, kMaster, "掌门", {kDone}},
      {"hall of another element", R"("等级":95,"门派":3,"性别":1)", "火系证道殿", false, kHall, "证道殿", {kSchool}},
      {"no hall and no school", R"("等级":95,"性别":1)", "", false, kHall, "证道殿", {kSchool}},
      {"hall tried today", R"("等级":95,"门派":4,"性别":1,"证道殿":1)", "火系证道殿", false, kHall, "证道殿", {kDone}},
      {"hall statue of the other sex", R"("等级":95,"门派":4,"性别":2)", "火系证道殿", false, kHall, "证道殿", {kSex}},
      {"hall statue of another band", R"("等级":100,"门派":4,"性别":1)", "火系证道殿", false, kHall, "证道殿", {kBand}},
      {"hero statue of another band", R"("等级":80)", "", false, kHero, "官府", {kBand}},
      {"hero hall tried today", R"("等级":75,"英雄会":1)", "", false, kHero, "官府", {kDone}},
      {"no hero statue", R"("等级":75)", "", false, 16901, "官府", {}},
      {"no hall statue", R"("等级":95,"门派":4,"性别":1)", "火系证道殿", false, 16000, "证道殿", {}},
      {"another target", R"("等级":75,"门派":1)", "", false, kMaster, "妖王", {}},
      {"passes, row unread", R"("等级":120,"门派":2)", "", false, 15850, "掌门", {}},
  };
  Player p = stand(kTown, "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(p.id, c.members);
    logic([&] {
      状态记录 state = 客户表().取状态(p.connection);
      state.在队伍 = c.in_team ? 1 : 0;
      客户表().置状态(p.connection, state);
    });
    place(p, c.hall[0] == '\0' ? kTown : kHallMap, c.hall);
    EXPECT_EQ(tips_of(p, c.npc, c.target), c.tips);
    EXPECT_EQ(battle_of(p), 0);
    // Nothing is spent by a challenge that starts no battle.
    const 配置表 after = cached(p.id, "角色");
    const 配置表 before = 配置表::from_text("{" + c.members + "}");
    for (const char* key : {"挑战掌门", "证道殿", "英雄会"}) EXPECT_EQ(after.integer(key), before.integer(key)) << key;
  }
}

// The level and sex bands: at 125 only element entry 6 (sex 1) or 12 and hero entry 6
// admit; at 135 the entries 13 or 14 and hero 7 as well; at 140 none.
TEST_F(Statues, LevelAndSexBands) {
  const int halls[] = {16593, 16557, 16553, 16545, 16549, 16541, 16595,
                       16559, 16555, 16547, 16551, 16543, 16601, 16602};
  const int heroes[] = {16743, 16741, 16739, 16735, 16737, 16733, 16744};
  const struct {
    int level, sex;
    std::set<int> admitted;
  } cases[] = {
      {75, 1, {16593, 16743}},
      {75, 2, {16595, 16743}},
      {125, 1, {16541, 16733}},
      {125, 2, {16543, 16733}},
      {135, 1, {16541, 16601, 16733, 16744}},
      {135, 2, {16543, 16602, 16733, 16744}},
      {140, 1, {}},
  };
  Player p = stand(kTown, "");
  // Without statue rows a pass starts no battle, so one player tries every statue.
  statue_test::remove_statues(*sql_);
  ASSERT_TRUE(人物表().刷新());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.sex));
    character(p.id, R"("门派":4,"等级":)" + std::to_string(c.level) + R"(,"性别":)" + std::to_string(c.sex));
    std::set<int> admitted;
    place(p, kHallMap, "火系证道殿");
    for (int npc : halls) {
      if (tips_of(p, npc, "证道殿").empty()) admitted.insert(npc);
    }
    place(p, kTown, "");
    for (int npc : heroes) {
      if (tips_of(p, npc, "官府").empty()) admitted.insert(npc);
    }
    EXPECT_EQ(admitted, c.admitted);
  }
}

// "挑战官府" against the seeded statue: the challenger and his pet against the statue's
// character (id the NPC's) and pet (the NPC's id + 1); the day's attempt is spent, and a
// second one the same day is refused.
TEST_F(Statues, HeroChallengeFightsTheStoredCharacterAndPet) {
  Player p = stand(kTown, R"("等级":75,"门派":2,"参战":77,"最大气血":3000,"附加气血":100,"附加气血1":20,"悟道气血":5)");
  cache(p.id, "宠物", R"({"77":{"ID":77,"名字":"灵狐","等级":70,"气血":900,"最大气血":1000,"附加气血":50,"亲密":0,"类型":1}})");
  click(p, kHero);
  const std::vector<字节集> seen = ask(p, kHero, "挑战官府");
  EXPECT_EQ(world_test::enemy_lineup(seen),
            (std::vector<world_test::Shown>{{kHero, 3, "踏雪寻梅", 6002}, {kHero + 1, 8, "雪貂", 6103}}));
  const std::int32_t index = battle_of(p);
  ASSERT_GT(index, 0);
  战斗记录 record;
  logic([&] { 战斗表().取成员(index, record); });
  EXPECT_EQ(record.类型, "挑战官府");
  EXPECT_EQ(record.战斗值, kHero);
  ASSERT_EQ(record.阵营1.size(), 2u);
  EXPECT_EQ(record.阵营1[0].成员ID, 77);
  EXPECT_EQ(record.阵营1[0].站位, 8);
  EXPECT_EQ(record.阵营1[0].关联ID, p.id);
  EXPECT_EQ(record.阵营1[0].属性.最大气血, 1050);
  EXPECT_EQ(record.阵营1[0].属性.气血, 900);
  EXPECT_EQ(record.阵营1[1].成员ID, p.id);
  EXPECT_EQ(record.阵营1[1].站位, 3);
  EXPECT_EQ(record.阵营1[1].连接ID, p.connection);
  EXPECT_EQ(record.阵营1[1].关联ID, 77);
  EXPECT_EQ(record.阵营1[1].属性.气血, 3125);
  ASSERT_EQ(record.阵营2.size(), 2u);
  const 阵容成员记录& statue = record.阵营2[0];
  EXPECT_EQ(statue.类别, k类别怪物);
  EXPECT_EQ(statue.属性.最大气血, 5600);
  EXPECT_EQ(statue.属性.物伤, 880);
  EXPECT_EQ(statue.几率.物理连击次, 2);
  EXPECT_EQ(statue.法宝, "番天印");
  EXPECT_EQ(record.阵营2[1].属性.最大气血, 4100);
  EXPECT_EQ(cached(p.id, "角色").integer("英雄会"), 1);

  logic([&] { 战斗表() = 战斗类{}; 战斗表().创建(); });
  EXPECT_EQ(tips_of(p, kHero, "官府"), std::vector<std::string>{"阁下今日已经挑战过了!"});
}

// On 29002 the statue shows the column of the challenger's school; without a fighting pet
// the challenger stands alone, and a statue without a pet fights alone.
TEST_F(Statues, HallChallengeFightsTheColumnOfTheSchool) {
  Player p = stand(kHallMap, R"("等级":95,"门派":4,"性别":1)", "火系证道殿");
  offer(p, kHall, "[挑战证道殿][离开]");
  const std::vector<字节集> seen = ask(p, kHall, "挑战证道殿");
  EXPECT_EQ(world_test::enemy_lineup(seen), (std::vector<world_test::Shown>{{kHall, 3, "火殿魁首", 6004}}));
  const std::int32_t index = battle_of(p);
  ASSERT_GT(index, 0);
  战斗记录 record;
  logic([&] { 战斗表().取成员(index, record); });
  EXPECT_EQ(record.类型, "挑战证道殿");
  ASSERT_EQ(record.阵营1.size(), 1u);
  EXPECT_EQ(record.阵营1[0].成员ID, p.id);
  ASSERT_EQ(record.阵营2.size(), 1u);
  EXPECT_EQ(record.阵营2[0].属性.最大气血, 7650);
  EXPECT_EQ(cached(p.id, "角色").integer("证道殿"), 1);
}

// Level 60 is enough for one's own master: the battle starts against the seeded master,
// who has no pet, and the day's attempt is spent.
TEST_F(Statues, AMasterAtSixtyFightsHisMaster) {
  Player p = stand(kTown, R"("等级":60,"门派":1)");
  click(p, kMaster);
  EXPECT_EQ(world_test::enemy_lineup(ask(p, kMaster, "挑战掌门")),
            (std::vector<world_test::Shown>{{kMaster, 3, "青岚真人", 6001}}));
  const std::int32_t index = battle_of(p);
  ASSERT_GT(index, 0);
  战斗记录 record;
  logic([&] { 战斗表().取成员(index, record); });
  EXPECT_EQ(record.类型, "挑战掌门");
  EXPECT_EQ(record.战斗值, kMaster);
  EXPECT_EQ(cached(p.id, "角色").integer("挑战掌门"), 1);
}

// A statue is fought where it stands: its dialog, offered beside it, stays offered, but a
// challenger who has gone to another map since starts no fight and spends nothing.
TEST_F(Statues, AStatueIsFoughtOnlyOnItsMap) {
  const struct {
    std::int32_t npc;
    const char* option;
    const char* members;
    const char* spent;
  } rows[] = {
      {kHero, "挑战官府", R"("等级":75)", "英雄会"},
      {kMaster, "挑战掌门", R"("等级":60,"门派":1)", "挑战掌门"},
  };
  Player p = stand(kTown, "");
  for (const auto& r : rows) {
    SCOPED_TRACE(r.option);
    character(p.id, r.members);
    place(p, kTown, "");
    click(p, r.npc);
    place(p, 1000, "");  // 揽仙镇
    ask(p, r.npc, r.option);
    EXPECT_EQ(battle_of(p), 0);
    EXPECT_EQ(cached(p.id, "角色").integer(r.spent), 0);
  }
}

}  // namespace statues_tests
