// A team turned into its battle side: players from their documents in the test
// Memcached, dummy players from their rows in the test MariaDB, the pets before their
// owners, and the leader's guardians in the free front places.
#include "battle/lineups/own_side.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "battle/lineups/lineup_helpers.h"
#include "battle_fixture.h"
#include "core/random.h"
#include "items/suit.h"
#include "net/online_fixture.h"
#include "packets.h"
#include "support/sample_data.h"
#include "world/mercenary_rows.h"

namespace {

using namespace std::chrono_literals;

// Rows from here on are deleted by id in clear(), which covers kDummy to kDummy + 3, so a test
// that needs a fifth dummy must widen that loop too.
constexpr int kDummy = 1'990'001;  // dummy players' rows: kDummy + 0 … 3
// Both ends of the dummy id range. They lie outside the kDummy block, so clear() adds them to its
// DELETE separately.
const std::vector<int> kBoundaryDummies{1'000'000, 2'000'000};

// Who stands where: member id, kind and place of each fighter in list order.
struct Place {
  // The defaulted comparison goes member by member, so EXPECT_EQ on two vectors of Place checks
  // the order of the fighters as well as their ids, kinds and places.
  std::int32_t id, kind, place;
  bool operator==(const Place&) const = default;
};
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of Place. Without it a failed comparison would show raw bytes instead of readable triples.
void PrintTo(const Place& p, std::ostream* os) { *os << "{" << p.id << "," << p.kind << "," << p.place << "}"; }

std::vector<Place> places(const 阵容列表& side) {
  std::vector<Place> out;
  for (const 阵容成员记录& m : side) out.push_back({m.成员ID, m.类别, m.站位});
  return out;
}

class OwnSide : public net_test::OnlineTest {
 protected:
  // The base fixture goes first, because it may skip the test, and then no sample table is loaded.
  // The pet table is needed for values that a pet's own record lacks, such as the phase of 金翅鸢.
  void SetUp() override {
    OnlineTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(test_support::load_sample_table("宠物配置"));
    ASSERT_TRUE(test_support::load_sample_table("装备配置"));
  }
  // GoogleTest calls TearDown after a skipped SetUp as well, so the unloading also runs when
  // nothing was loaded. Resetting the random source keeps scripted draws from reaching the next
  // test.
  void TearDown() override {
    core::random::reset();
    test_support::unload_table("宠物配置");
    test_support::unload_table("装备配置");
    OnlineTest::TearDown();
  }
  void clear() override {
    OnlineTest::clear();
    // Guardians have a cache entry of their own per character. One left by an earlier test would
    // fill free places in a later lineup and change its count.
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "守护"));
    // The list starts with 0 so that every further id can be appended with a leading comma, giving
    // 0,1990001,1990002 and so on.
    std::string ids = "0";
    for (int i = 0; i < 4; ++i) ids += "," + std::to_string(kDummy + i);
    for (int d : kBoundaryDummies) ids += "," + std::to_string(d);
    sql_->exec("DELETE FROM `假人` WHERE id IN (" + ids + ")");
    // The refresh has to come after the DELETE, so that 假人表() no longer knows the removed rows.
    // dummy() does the same after its INSERT.
    假人表().刷新();
  }

  // Both JSON texts are placed between single quotes unchanged, so they must not contain a single
  // quote themselves. An empty pet text gives a dummy without a pet.
  void dummy(int id, const std::string& role, const std::string& pet) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `假人` (id, account, 角色, 宠物) VALUES (" + std::to_string(id) + ", '假人" +
                           std::to_string(id) + "', '" + role + "', '" + pet + "')"))
        << sql_->error();
    ASSERT_TRUE(假人表().刷新());
  }

  net::ConnectionId connection_of(int character) {
    net::ConnectionId c = 0;
    // The client table is read inside logic(), as the other helpers do, and the result comes back
    // through the captured local.
    logic([&] { c = 客户表().ID取客户(character); });
    return c;
  }

  struct Built {
    阵容列表 side;
    // The outputs start at -1, which none of the tests expects, so a value that 生成阵容_A failed to
    // write would be noticed.
    std::int32_t highest = -1;
    std::int32_t count = -1;
  };
  static Built build(const std::vector<队员记录>& team, std::int32_t guardians = 0) {
    Built b;
    b.side.加入(battle_test::monster(9));  // what a caller's list held before goes
    logic([&] { 生成阵容_A(team, guardians, b.side, b.highest, b.count); });
    return b;
  }
  // The fields are filled by position: connection, character, 0, away, 0. A nonzero away marks a
  // member who keeps the entry and its places but does not fight.
  static 队员记录 entry(int character, net::ConnectionId connection = 0, int away = 0) {
    return 队员记录{connection, character, 0, away, 0};
  }
  // The pointer refers into the given list and is valid only as long as that list lives unchanged;
  // nullptr means that no fighter has this member id.
  static const 阵容成员记录* find(const 阵容列表& side, std::int32_t member) {
    for (const 阵容成员记录& m : side) {
      if (m.成员ID == member) return &m;
    }
    return nullptr;
  }

  // The tips a client has been sent so far (replies_to).
  std::vector<std::string> tips(test_support::ProtocolClient& client) {
    std::vector<std::string> seen;
    // One packet may carry several payloads, so they are flattened into one list in the order of
    // arrival, and a test can count single tips.
    for (const 字节集& p : replies_to(client)) {
      for (const std::string& payload : battle_test::payloads(p)) seen.push_back(payload);
    }
    return seen;
  }
};

// Entries take the places 3, 2, 4, 1, 5 in team order, and a pet stands five places behind its
// owner, at 8 for the leader. Guardians go on in the same sequence from the first place no entry
// has claimed.
TEST_F(OwnSide, PetsStandBeforeTheirOwnersAndGuardiansFillTheFreePlaces) {
  character(id(0), R"("等级":80,"参战":501)");
  character(id(1), R"("等级":95,"参战":502)");
  // Loyalty 90 is high enough for a pet to join without a random draw, so the single scripted
  // value below is left for the dummy's pet.
  cache(id(0), "宠物", R"({"501":{"ID":501,"名字":"青蛙","忠诚":90}})");
  cache(id(1), "宠物", R"({"502":{"ID":502,"名字":"松鼠","忠诚":90}})");
  dummy(kDummy, R"({"名字":"甲","等级":120,"头像":6001})", R"({"名字":"青蛙"})");
  cache(id(0), "守护", R"({"71":{"ID":71,"参战":1},"72":{"ID":72,"参战":0},"73":{"ID":73,"参战":1},)"
                       R"("74":{"ID":74,"参战":1},"75":{"ID":75,"参战":1}})");
  core::random::script({5});  // the dummy's pet: its owner's id + 5

  // Leader, a member away, a dummy player: members at 3 and 4, the away entry's places 2
  // and 7 stay empty, and two guardians (document order, the one not fighting passed
  // over) take 1 and 5.
  Built b = build({entry(id(0)), entry(id(1), 0, 1), entry(kDummy)}, 1);
  EXPECT_EQ(places(b.side), (std::vector<Place>{{501, k类别宠物, 8},
                                                {id(0), k类别玩家, 3},
                                                {kDummy + 5, k类别守护, 9},
                                                {kDummy, k类别守护, 4},
                                                {71, k类别守护, 1},
                                                {73, k类别守护, 5}}));
  // Three entries, the away one included, plus two guardians make 5. Pets are not counted,
  // although the list holds six fighters.
  EXPECT_EQ(b.count, 5);
  EXPECT_EQ(b.highest, 80) << "the dummy's level 120 does not count, nor the member away";

  // Two entries, four guardians to fight: three join, at 4, 1 and 5.
  b = build({entry(id(0)), entry(id(1))}, 1);
  // Guardian 72 is passed over because its 参战 is 0, and 75 finds no place left: two entries and
  // three guardians already make five.
  EXPECT_EQ(places(b.side), (std::vector<Place>{{501, k类别宠物, 8},
                                                {id(0), k类别玩家, 3},
                                                {502, k类别宠物, 7},
                                                {id(1), k类别玩家, 2},
                                                {71, k类别守护, 4},
                                                {73, k类别守护, 1},
                                                {74, k类别守护, 5}}));
  EXPECT_EQ(b.count, 5);
  EXPECT_EQ(b.highest, 95);

  // Without the flag no guardian; a full team gets none with it either.
  b = build({entry(id(0))}, 0);
  EXPECT_EQ(b.count, 1);
  EXPECT_EQ(b.side.size(), 2u);
  std::vector<队员记录> five;
  // The same character five times is enough to fill the team. Each entry brings pet 501 again,
  // hence ten fighters for a count of 5.
  for (int i = 0; i < 5; ++i) five.push_back(entry(id(0)));
  b = build(five, 1);
  EXPECT_EQ(b.count, 5);
  EXPECT_EQ(b.side.size(), 10u);
  EXPECT_EQ(find(b.side, 71), nullptr);
}

// A missing level counts as 1, and the guardian's level 150 does not raise the highest level.
TEST_F(OwnSide, HighestLevelIsAtLeastOneAndOneVariableGetsTheCount) {
  character(id(0));  // no level
  cache(id(0), "守护", R"({"71":{"ID":71,"参战":1,"等级":150}})");
  Built b = build({entry(id(0))}, 1);
  EXPECT_EQ(b.highest, 1);
  EXPECT_EQ(b.count, 2);
  std::int32_t both = -1;
  阵容列表 side;
  const std::vector<队员记录> team{entry(id(0))};
  // Both output parameters refer to the same variable. The expected 2 is one entry plus one
  // guardian, so the count has to be written after the highest level, which would leave 1.
  logic([&] { 生成阵容_A(team, 1, side, both, both); });
  EXPECT_EQ(both, 2);
}

// 1,000,000 and 2,000,000 are dummies while their outer neighbours 999,999 and 2,000,001 are
// players. Four entries also show the fourth place, 1.
TEST_F(OwnSide, DummyPlayerIdsAreTheClosedRange) {
  for (int d : kBoundaryDummies) dummy(d, R"({"名字":"边"})", "");
  character(999'999);
  character(2'000'001);
  Built b = build({entry(999'999), entry(1'000'000), entry(2'000'000), entry(2'000'001)});
  EXPECT_EQ(places(b.side), (std::vector<Place>{{999'999, k类别玩家, 3},
                                                {1'000'000, k类别守护, 2},
                                                {2'000'000, k类别守护, 4},
                                                {2'000'001, k类别玩家, 1}}));
  EXPECT_EQ(b.side[1].是否假人, 1);
  EXPECT_EQ(b.side[3].是否假人, 0);
  // These characters were created under literal ids instead of id(i), so the test removes their
  // role documents itself.
  for (int i : {999'999, 2'000'001}) 文档缓存().remove(key(i, "角色"));
}

TEST_F(OwnSide, PlayerRecordFollowsItsDocument) {
  struct Case {
    const char* doc;
    战斗属性记录 attributes;  // 气血, 最大气血, 法力, 最大法力, 速度, 防御, 物伤, 法伤
    const char* why;
  };
  // Fields without a parameter, such as 怒气, keep their defaults. The comparison covers the whole
  // record, so a player who entered with rage would fail it.
  auto attrs = [](int hp, int max_hp, int mp, int max_mp, int speed, int defence, int phys, int magic) {
    战斗属性记录 a;
    a.气血 = hp, a.最大气血 = max_hp, a.法力 = mp, a.最大法力 = max_mp;
    a.速度 = speed, a.防御 = defence, a.物伤 = phys, a.法伤 = magic;
    return a;
  };
  const Case cases[] = {
      {R"("等级":50,"最大气血":100,"附加气血":10,"悟道气血":1,"附加气血1":2,"神体术加成":3,"气血储备":0,)"
       R"("最大法力":50,"附加法力":5,"悟道法力":1,"附加法力1":1,"修道术加成":1,"法力储备":9,)"
       R"("物伤":90,"附加物伤":10,"悟道物伤":0.5,"附加物伤1":0.5,"法伤":100,"附加法伤":1,)"
       R"("速度":10,"附加速度":1,"悟道速度":1,"附加速度1":1,"防御":20,"附加防御":2,"悟道防御":2,"附加防御1":2)",
       attrs(1, 116, 58, 58, 13, 26, 131, 121), "level 50 with no 气血 reserve enters with 1; each sum truncated once"},
      {R"("等级":49,"最大气血":100,"最大法力":40,"气血储备":0,"法力储备":-5)", attrs(100, 100, 40, 40, 0, 0, 0, 0),
       "below level 50 the reserves do not matter"},
      {R"("等级":80,"最大气血":100,"最大法力":40,"法力储备":0,"气血储备":1)", attrs(100, 100, 1, 40, 0, 0, 0, 0),
       "法力 the same way"},
      {R"("物伤":-7,"法伤":-7)", attrs(0, 0, 0, 0, 0, 0, -9, -8), "negative sums truncate toward zero"},
      {R"("附灵":2,"速度":10,"附灵附加速度":3,"真灵附加速度":4,"防御":10,"附灵附加防御":1,"真灵附加防御":1,)"
       R"("物伤":10,"附灵附加物伤":5,"真灵附加物伤":5,"法伤":10,"附灵附加法伤":5,"真灵附加法伤":5)",
       attrs(0, 0, 0, 0, 17, 12, 26, 24), "a spirit adds its 附灵 and 真灵 values"},
      {R"("附灵":0,"速度":10,"附灵附加速度":3,"真灵附加速度":4,"物伤":10,"真灵附加物伤":5)",
       attrs(0, 0, 0, 0, 10, 0, 13, 0), "without a spirit they are not added"},
  };
  for (const Case& c : cases) {
    character(id(0), c.doc);
    const Built b = build({entry(id(0))});
    ASSERT_EQ(b.side.size(), 1u) << c.why;
    EXPECT_EQ(b.side[0].属性, c.attributes) << c.why;
  }
}

// The combo count is capped at 5 and both 出法宝 and 法术必杀率 at 70. A value equal to its cap passes
// unchanged, and 4 or 12.5 below it stay as they are.
TEST_F(OwnSide, PlayerRatesAreCappedAndSetsSummed) {
  struct Case {
    const char* doc;
    std::int32_t combo_count;
    float weapon;
    std::int32_t spell_critical;
  };
  const Case cases[] = {
      {R"("物理连击次":7,"出法宝":70.5,"法术必杀率":69)", 5, 70.0f, 69},
      {R"("物理连击次":5,"出法宝":70.0,"法术必杀率":70)", 5, 70.0f, 70},
      {R"("物理连击次":4,"出法宝":12.5,"法术必杀率":95)", 4, 12.5f, 70},
  };
  for (const Case& c : cases) {
    character(id(0), c.doc);
    const Built b = build({entry(id(0))});
    EXPECT_EQ(b.side[0].几率.物理连击次, c.combo_count) << c.doc;
    EXPECT_EQ(b.side[0].几率.出法宝, c.weapon) << c.doc;
    EXPECT_EQ(b.side[0].几率.法术必杀率, c.spell_critical) << c.doc;
  }

  // Most rates add a second layer whose key ends in 1, for example 反震率 1 + 2 = 3 and 破防度 11 + 12 =
  // 23. The values differ, so that a mixed-up key gives a wrong sum.
  character(id(0), R"("物理必杀率":11,"物理连击率":12,"出魂器":13,"反震率":1,"反震率1":2,"反震度":3,"反震度1":4,)"
                   R"("躲避率":5,"躲避率1":6,"闪避率":7,"闪避率1":8,"破防率":9,"破防率1":10,"破防度":11,"破防度1":12,)"
                   R"("忽视金":1,"忽视金1":2,"忽视混乱":3,"忽视混乱1":4,"抗水":5,"抗水1":6,"抗昏睡":7,"抗昏睡1":1,)"
                   R"("强金法伤":21,"强土法伤":25,"强物理":26,"强物理1":100)");
  // The fighter is copied because the Built that build() returns is gone at the end of this
  // statement; a reference into its list would dangle.
  const 阵容成员记录 m = build({entry(id(0))}).side[0];
  EXPECT_EQ(m.几率.物理必杀率, 11);
  EXPECT_EQ(m.几率.物理连击率, 12);
  EXPECT_EQ(m.几率.出魂器, 13);
  EXPECT_EQ(m.几率.反震率, 3);
  EXPECT_EQ(m.几率.反震度, 7);
  EXPECT_EQ(m.几率.躲避率, 11);
  EXPECT_EQ(m.几率.闪避率, 15);
  EXPECT_EQ(m.几率.破防率, 19);
  EXPECT_EQ(m.几率.破防度, 23);
  EXPECT_EQ(m.忽视.忽视金, 3);
  EXPECT_EQ(m.忽视.忽视混乱, 7);
  EXPECT_EQ(m.抗性.抗水, 11);
  EXPECT_EQ(m.抗性.抗昏睡, 8);
  EXPECT_EQ(m.强力.强金法伤, 21);
  EXPECT_EQ(m.强力.强土法伤, 25);
  // 强物理1 is 100 in the document, so adding the layer here would give 126.
  EXPECT_EQ(m.强力.强物理, 26) << "the strengthen set has no layer";
  EXPECT_EQ(m.强力.强制障碍, (std::array<std::int32_t, 5>{}));
}

// While the task 押送镖银 is in the task store, 押镖还原时装 replaces 时装, so 301 shows instead of 300.
// Another task or no store leaves the usual look.
TEST_F(OwnSide, PlayerLooksAndTheEscortFashion) {
  const char* doc = R"("武器":1101,"头像":6002,"时装":300,"押镖还原时装":301,"套装":86050,"底座":7002,"门派":2,)"
                    R"("等级":60,"道行":5000,"会员":1,"法宝":"定海珠","魂器":"魂器·锋芒","魂器等级":3,"附灵":3,)"
                    R"("附灵结构":{"青龙":1,"朱雀":7},"zdy时装":"云","所有技能":2,)"
                    R"("战斗喊话":[{"para":25,"msg":"看招"}])";
  struct Case {
    const char* tasks;  // nullptr: no task store
    std::int32_t fashion;
  };
  const Case cases[] = {{R"({"押送镖银":{"名字":"押送镖银"}})", 301}, {R"({"师门任务":{}})", 300}, {nullptr, 300}};
  for (const Case& c : cases) {
    character(id(0), doc);
    // Removing the store first makes the nullptr case run without tasks, not with those of the
    // case before.
    文档缓存().remove(key(id(0), "任务"));
    if (c.tasks != nullptr) cache(id(0), "任务", c.tasks);
    const 阵容成员记录 m = build({entry(id(0), 7)}).side[0];
    EXPECT_EQ(m.时装, c.fashion) << (c.tasks ? c.tasks : "no tasks");
  }
  // The escort task alone does not change the look: the document must remember one.
  character(id(0), R"("时装":300)");
  cache(id(0), "任务", R"({"押送镖银":{"名字":"押送镖银"}})");
  EXPECT_EQ(build({entry(id(0))}).side[0].时装, 300);

  character(id(0), doc);
  const 阵容成员记录 m = build({entry(id(0), 7)}).side[0];
  EXPECT_EQ(m.连接ID, 7u);
  EXPECT_EQ(m.武器外观, 1101);
  EXPECT_EQ(m.名字, "检" + std::to_string(id(0)));
  EXPECT_EQ(m.头像, 6002);
  EXPECT_EQ(m.套装, 86050);
  EXPECT_EQ(m.底座, 7002);
  EXPECT_EQ(m.门派, 2);
  EXPECT_EQ(m.等级, 60);
  EXPECT_EQ(m.道行, 5000);
  EXPECT_EQ(m.会员, 1);
  EXPECT_EQ(m.法宝, "定海珠");
  EXPECT_EQ(m.魂器, "魂器·锋芒");
  EXPECT_EQ(m.魂器等级, 3);
  EXPECT_EQ(m.附灵, 3);
  // 附灵 selects which entry of 附灵结构 gives the value: 3 reads 朱雀, so 7 is expected and not the 1 of
  // 青龙.
  EXPECT_EQ(m.附灵值, 7) << "朱雀";
  EXPECT_EQ(m.zdy时装, "云");
  EXPECT_EQ(m.所有技能, 2);
  ASSERT_EQ(m.喊话表.size(), 1u);
  EXPECT_EQ(m.存活, 1);
  EXPECT_EQ(m.关联ID, 0) << "no fighting pet";
  EXPECT_EQ(m.是否假人, 0);
}

// Dummies follow other rules than players: current 气血 and 法力 equal their maximums, the rates have
// no caps, and the damage factors differ. 物伤 100 + 1 = 101 fits a factor of 1.5, 151.5 cut to 151,
// while 法伤 stays at its plain sum of 101.
TEST_F(OwnSide, DummyPlayerRecordFollowsItsRow) {
  dummy(kDummy,
        R"({"名字":"铁血","头像":6003,"门派":1,"性别":1,"等级":30,"道行":777,"时装":5,"zdy时装":"风","法宝":"番天印",)"
        R"("魂器":"魂器·魂灯","魂器等级":2,"附灵":1,"最大气血":100,"附加气血":1,"附加气血1":1,"悟道气血":1,)"
        R"("最大法力":50,"附加法力":1,"附加法力1":1,"悟道法力":1,"速度":10,"附加速度1":1,"防御":20,"悟道防御":1,)"
        R"("物伤":100,"附加物伤":1,"法伤":100,"附加法伤1":1,"物理必杀率":3,"物理必杀率1":4,"物理连击率":5,)"
        R"("物理连击次":4,"物理连击次1":3,"出法宝":85,"出魂器":6,"反震率":1,"反震率1":1,"法术必杀率":95})",
        "");
  dummy(kDummy + 1, R"({"头像":6009,"门派":4,"物伤":-7})", "");
  const Built b = build({entry(kDummy, 9), entry(kDummy + 1)});
  ASSERT_EQ(b.side.size(), 2u);
  const 阵容成员记录& m = b.side[0];
  EXPECT_EQ(m.连接ID, 9u);
  EXPECT_EQ(m.类别, k类别守护);
  EXPECT_EQ(m.是否假人, 1);
  // The icon 6003 gives 3, although the row says 1. The row's 门派 still decides weapon, suit and
  // base below, so the two must not be merged.
  EXPECT_EQ(m.门派, 3) << "from the icon, whatever 门派 holds";
  EXPECT_EQ(m.武器外观, 取武器外观(30, 1)) << "the looks follow 门派";
  EXPECT_NE(m.武器外观, 0);
  EXPECT_EQ(m.套装, 取套装外观(30, 1, 1));
  EXPECT_EQ(m.底座, 取套装底座(1));
  EXPECT_EQ(m.等级, 30);
  EXPECT_EQ(m.道行, 777);
  EXPECT_EQ(m.时装, 5);
  EXPECT_EQ(m.zdy时装, "风");
  EXPECT_EQ(m.法宝, "番天印");
  EXPECT_EQ(m.魂器等级, 2);
  EXPECT_EQ(m.附灵, 1);
  战斗属性记录 a;
  a.气血 = a.最大气血 = 103;
  a.法力 = a.最大法力 = 53;
  a.速度 = 11, a.防御 = 21, a.物伤 = 151, a.法伤 = 101;
  EXPECT_EQ(m.属性, a);
  EXPECT_EQ(m.几率.物理必杀率, 7);
  EXPECT_EQ(m.几率.物理连击率, 5);
  EXPECT_EQ(m.几率.物理连击次, 7) << "no cap";
  EXPECT_EQ(m.几率.出法宝, 85.0f);
  EXPECT_EQ(m.几率.出魂器, 6);
  EXPECT_EQ(m.几率.反震率, 2);
  EXPECT_EQ(m.几率.法术必杀率, 95);
  EXPECT_EQ(b.side[1].门派, 0) << "an icon outside the ten";
  // -7 times 1.5 is -10.5, which truncates toward zero to -10.
  EXPECT_EQ(b.side[1].属性.物伤, -10);
}

// Nothing of one fighter reaches the next: a dummy after a player has no sets, shouts or
// link of the player's, a player after a dummy is no dummy.
TEST_F(OwnSide, EachFighterStartsFromAnEmptyRecord) {
  character(id(0), R"("会员":1,"所有技能":3,"附灵":1,"附灵结构":{"青龙":9},"抗金":5,"闪避率":4,"破防率":4,)"
                   R"("战斗喊话":[{"para":1,"msg":"喝"}])");
  character(id(1));
  dummy(kDummy, R"({"头像":6009})", "");
  const Built b = build({entry(id(0)), entry(kDummy), entry(id(1))});
  ASSERT_EQ(b.side.size(), 3u);
  // This row holds nothing but an icon, so anything carried over from the player before it, such
  // as 会员 1 or 闪避率 4, would show up in these checks.
  const 阵容成员记录& d = b.side[1];
  EXPECT_EQ(d.会员, 0);
  EXPECT_EQ(d.所有技能, 0);
  EXPECT_EQ(d.附灵值, 0);
  EXPECT_EQ(d.抗性, 抗性记录{});
  EXPECT_EQ(d.几率.闪避率, 0);
  EXPECT_EQ(d.几率.破防率, 0);
  EXPECT_TRUE(d.喊话表.empty());
  EXPECT_EQ(d.门派, 0);
  EXPECT_EQ(b.side[2].是否假人, 0);
}

TEST_F(OwnSide, DummyWithoutAReadableRowIsLeftOutWithItsPet) {
  character(id(0));
  dummy(kDummy + 1, "不是JSON", R"({"名字":"青蛙"})");
  // kDummy has no row at all, and kDummy + 1 has one whose role text is not JSON. The second has a
  // readable pet, which must still stay out without its owner.
  const Built b = build({entry(id(0)), entry(kDummy), entry(kDummy + 1)});
  EXPECT_EQ(places(b.side), (std::vector<Place>{{id(0), k类别玩家, 3}}));
  EXPECT_EQ(b.count, 3) << "their entries still count";
}

// The icon is the first nonzero value of 变色, 宠物时装, 宠物进化 and 头像, in that order; a 0 counts as
// absent. These pets have no loyalty and join all the same.
TEST_F(OwnSide, DummyPetAlwaysFightsWithTheFirstLookItHas) {
  struct Case {
    const char* pet;
    std::int32_t icon;
  };
  const Case cases[] = {
      {R"({"名字":"青蛙","变色":11,"宠物时装":12,"宠物进化":13,"头像":14})", 11},
      {R"({"名字":"青蛙","变色":0,"宠物时装":5,"宠物进化":13,"头像":14})", 5},
      {R"({"名字":"青蛙","宠物进化":13,"头像":14})", 13},
      {R"({"名字":"青蛙","头像":14})", 14},
  };
  for (const Case& c : cases) {
    // Each case gives the same dummy id another pet, so the old row has to go before the new one
    // is inserted.
    sql_->exec("DELETE FROM `假人` WHERE id = " + std::to_string(kDummy));
    假人表().刷新();
    dummy(kDummy, R"({"名字":"甲"})", c.pet);
    core::random::script({1'000'000});
    // The away leader makes the dummy the second entry, which puts its pet at 7 and not at 8. The
    // pet's member id is the owner's id plus the scripted draw.
    const Built b = build({entry(id(0), 0, 1), entry(kDummy)});
    ASSERT_EQ(b.side.size(), 2u) << c.pet;
    EXPECT_EQ(b.side[0].头像, c.icon) << c.pet;
    EXPECT_EQ(b.side[0].成员ID, kDummy + 1'000'000);
    EXPECT_EQ(b.side[0].站位, 7);
  }
  sql_->exec("DELETE FROM `假人` WHERE id = " + std::to_string(kDummy));
  假人表().刷新();
  dummy(kDummy,
        R"({"名字":"甲"})",
        R"({"名字":"金翅鸢","等级":40,"武学":300,"时装":2,"附灵":2,"最大气血":100,"附加气血":10,"气血":80,)"
        R"("最大法力":50,"附加法力":5,"法力":40,"速度":7,"附加速度":1,"防御":8,"附加防御":1,"物伤":9,)"
        R"("附加物伤":1,"法伤":10,"附加法伤":1,"天书":{"惊雷":{}},"亲密":100000,"类型":3,"天技技能":{"801":1}})");
  core::random::script({1});
  const 阵容成员记录 p = build({entry(kDummy)}).side[0];
  EXPECT_EQ(p.成员ID, kDummy + 1);
  EXPECT_EQ(p.类别, k类别守护);
  EXPECT_EQ(p.是否假人, 1);
  EXPECT_EQ(p.门派, 4) << "the phase of 金翅鸢 in the pet table";
  EXPECT_EQ(p.等级, 40);
  EXPECT_EQ(p.道行, 300);
  EXPECT_EQ(p.附灵, 2);
  // The row gives no spirit level, so 50 is a value the builder supplies itself for a dummy's pet.
  EXPECT_EQ(p.附灵值, 50);
  EXPECT_EQ(p.关联ID, 0);
  战斗属性记录 a;
  a.气血 = 80, a.最大气血 = 110, a.法力 = 40, a.最大法力 = 55;
  a.速度 = 8, a.防御 = 9, a.物伤 = 10, a.法伤 = 11;
  // Maximums are sums, 100 + 10 = 110 and 50 + 5 = 55, but current 气血 80 and 法力 40 are taken as
  // stored. The damages get no factor. Skill 801 gives a player's pet 20 rage, but nothing here.
  EXPECT_EQ(p.属性, a) << "no rage for a dummy's pet";
  EXPECT_EQ(p.几率.物理必杀率, 10);
  EXPECT_TRUE(p.天书.has("惊雷"));
}

TEST_F(OwnSide, PlayerPetJoinsByLoyaltyAndCarriesItsOwnersSpirit) {
  character(id(0), R"("参战":501,"附灵":4,"附灵结构":{"玄武":6},"真灵附加速度":1,"真灵附加防御":2,)"
                   R"("真灵附加物伤":3,"真灵附加法伤":4)");
  auto& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  struct Case {
    int loyalty;
    std::vector<std::int32_t> draws;
    bool joins;
  };
  // Loyalty 41 joins without a draw, so its script is empty. At 40 a draw decides: 3000 still
  // joins and 3001 does not. Even loyalty 0 can join with a low draw.
  const Case cases[] = {{41, {}, true}, {40, {3000}, true}, {40, {3001}, false}, {0, {1}, true}};
  for (const Case& k : cases) {
    cache(id(0), "宠物",
          R"({"501":{"ID":501,"名字":"青蛙","忠诚":)" + std::to_string(k.loyalty) +
              R"(,"变色":0,"头像":2001,"附灵":1,"速度":10,"附加速度":1,"妖石速度":1,"防御":10,"物伤":10,)"
              R"("法伤":10,"气血":50,"妖石气血":5,"最大气血":60,"附加气血":5,"法力":20,"最大法力":30,)"
              R"("天技技能":{"803":{}},"亲密":5000000,"类型":4,"门派":3,"等级":30,"武学":99,)"
              R"("战斗喊话":[{"para":1,"msg":"嗷"}]}})");
    core::random::script(k.draws);
    const Built b = build({entry(id(0), c)});
    // An empty script proves that the draw was really made, and not skipped, in the cases that
    // supply one.
    EXPECT_EQ(core::random::script_left(), 0u) << k.loyalty;
    // The tips are read in every round, so the refusal of the third case is taken before the
    // fourth expects an empty list.
    const std::vector<std::string> seen = tips(client);
    if (!k.joins) {
      ASSERT_EQ(b.side.size(), 1u);
      EXPECT_EQ(b.side[0].关联ID, 0);
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0], battle_test::tip("#Y宠物忠诚不足，无法出战"));
      continue;
    }
    EXPECT_TRUE(seen.empty()) << k.loyalty;
    ASSERT_EQ(b.side.size(), 2u) << k.loyalty;
    const 阵容成员记录& p = b.side[0];
    // Owner and pet point at each other: the owner's 关联ID is the pet's id and the pet's is the
    // owner's. A refused pet leaves the owner's link at 0.
    EXPECT_EQ(b.side[1].关联ID, 501);
    EXPECT_EQ(p.关联ID, id(0));
    EXPECT_EQ(p.类别, k类别宠物);
    EXPECT_EQ(p.倒地消失, 1);
    EXPECT_EQ(p.连接ID, 0u);
    EXPECT_EQ(p.头像, 2001);
    EXPECT_EQ(p.门派, 3);
    EXPECT_EQ(p.道行, 99);
    EXPECT_EQ(p.忠诚, k.loyalty);
    EXPECT_EQ(p.附灵值, 6) << "the owner's spirit level";
    EXPECT_EQ(p.喊话表.size(), 1u);
    战斗属性记录 a;
    // The 妖石 layer of 气血 raises both values: 50 + 5 = 55 and 60 + 5 + 5 = 70. Speed is 10 + 1 + 1
    // plus the owner's 真灵 1, so 13; defence and damages likewise add the owner's 2, 3 and 4.
    a.气血 = 55, a.最大气血 = 70, a.法力 = 20, a.最大法力 = 30;
    a.速度 = 13, a.防御 = 12, a.物伤 = 13, a.法伤 = 14, a.怒气 = 20;
    EXPECT_EQ(p.属性, a);
    EXPECT_EQ(p.真灵附加速度, 1);
    EXPECT_EQ(p.真灵附加防御, 2);
    EXPECT_EQ(p.真灵附加物伤, 3);
    EXPECT_EQ(p.真灵附加法伤, 4);
    EXPECT_EQ(p.几率.复活几率, 70);
  }
}

// The spirit bonus needs a nonzero 附灵 on both owner and pet, and each case lacks one side. Rage
// depends on the skill: 801 gives 20 and 806 none.
TEST_F(OwnSide, PetWithoutSpiritOrRageSkillOrOwnerSpiritGetsNoBonus) {
  struct Case {
    const char* owner;
    const char* pet;
    std::int32_t speed, rage, icon;
  };
  const Case cases[] = {
      // The owner has 真灵 values but no spirit: the pet gets none of them.
      {R"("参战":501,"附灵":0,"真灵附加速度":5)", R"("附灵":1,"速度":10,"天技技能":{"806":1},"变色":7)", 10, 0, 7},
      // The pet has no spirit: the owner's values stay with the owner.
      {R"("参战":501,"附灵":1,"真灵附加速度":5)", R"("附灵":0,"速度":10,"天技技能":{"801":1})", 10, 20, 2001},
  };
  for (const Case& c : cases) {
    character(id(0), c.owner);
    // The pet text is spliced into an open JSON object, so it must be a bare list of members
    // without braces. Loyalty 100 keeps the random draw out of this test.
    cache(id(0), "宠物", std::string(R"({"501":{"ID":501,"忠诚":100,"头像":2001,)") + c.pet + "}}");
    const Built b = build({entry(id(0))});
    ASSERT_EQ(b.side.size(), 2u) << c.owner;
    EXPECT_EQ(b.side[0].属性.速度, c.speed) << c.owner;
    EXPECT_EQ(b.side[0].属性.怒气, c.rage) << c.owner;
    EXPECT_EQ(b.side[0].头像, c.icon) << c.owner;
    EXPECT_EQ(b.side[0].真灵附加速度, 0) << c.owner;
  }
  // A fighting pet the store no longer holds: the player fights alone.
  character(id(0), R"("参战":509)");
  EXPECT_EQ(build({entry(id(0))}).side.size(), 1u);
}

// A single entry leaves the places from 2 on free, so the first guardian stands there. Its
// critical rate, combo rate and combo count are the same fixed kind of value the record does not
// hold.
TEST_F(OwnSide, GuardiansFightAsTheirRecordsSay) {
  character(id(0));
  cache(id(0), "守护",
        R"({"81":{"ID":81,"参战":1,"名字":"石灵","头像":51,"门派":5,"等级":10,"气血":900,"最大气血":1000,)"
        R"("速度":30,"防御":0,"物伤":40,"法伤":50,"攻辅":1},)"
        R"("82":{"ID":82,"参战":1,"等级":100,"防御":5,"攻辅":2},"83":{"ID":83,"参战":1}})");
  const Built b = build({entry(id(0))}, 1);
  ASSERT_EQ(b.side.size(), 4u);
  const 阵容成员记录& g = b.side[1];
  EXPECT_EQ(g.名字, "石灵");
  EXPECT_EQ(g.头像, 51);
  EXPECT_EQ(g.门派, 5);
  EXPECT_EQ(g.站位, 2);
  EXPECT_EQ(g.类别, k类别守护);
  EXPECT_EQ(g.攻辅, 1);
  EXPECT_EQ(g.关联ID, id(0));
  EXPECT_EQ(g.连接ID, 0u);
  EXPECT_EQ(g.存活, 1);
  战斗属性记录 a;
  // Defence is the stored value plus 11111, so 0 gives 11111 and the second guardian's 5 gives
  // 11116.
  a.气血 = 900, a.最大气血 = 1000, a.速度 = 30, a.防御 = 11111, a.物伤 = 40, a.法伤 = 50;
  EXPECT_EQ(g.属性, a);
  EXPECT_EQ(g.几率.物理必杀率, 20);
  EXPECT_EQ(g.几率.物理连击率, 20);
  EXPECT_EQ(g.几率.物理连击次, 3);
  struct Dao {
    std::size_t at;
    std::int32_t dao, support, defence;
  };
  // Index 0 is the player, so the guardians start at 1. 道行 comes from the level and fits its cube
  // times 0.287356, truncated: level 10 gives 287, level 100 gives 287,356, a missing level 0. An
  // 攻辅 of 1 is kept, while 2 becomes 0.
  for (const Dao& d : {Dao{1, 287, 1, 11111}, Dao{2, 287'356, 0, 11116}, Dao{3, 0, 0, 11111}}) {
    EXPECT_EQ(b.side[d.at].道行, d.dao) << d.at;
    EXPECT_EQ(b.side[d.at].攻辅, d.support) << d.at;
    EXPECT_EQ(b.side[d.at].属性.防御, d.defence) << d.at;
  }
}

}  // namespace
