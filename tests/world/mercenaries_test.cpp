// Mercenaries composed, stored and shown: players in the game on a local server, the
// mercenary's 假人 row in the test MariaDB, the sample's place files, the operator's
// boxes in the console model and scripted random draws.
#include "world/mercenaries.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "core/console_model.h"
#include "core/db_pool.h"
#include "core/text.h"
#include "net/bytes_text.h"
#include "core/random.h"
#include "core/thread_pool.h"
#include "net/online_fixture.h"
#include "support/concurrency.h"
#include "support/outages.h"
#include "support/paths.h"
#include "support/sample_data.h"
#include "support/services.h"
#include "support/stalled_database.h"
#include "world/mercenary_rows.h"

namespace {

using namespace std::chrono_literals;
using test_support::ProtocolClient;

// The entrant and the neighbour stand on this map and the onlooker on kOtherTown, so one call
// shows both that a mercenary reaches its own map and that it goes no further.
constexpr std::int32_t kMercenaryTown = 1000;   // 揽仙镇
constexpr std::int32_t kOtherTown = 5000;  // 天墉城
constexpr std::int32_t kNoMercenaryValley = 7000; // 风月谷: figures, no mercenary places

// The x and y a mercenary may be given. The set repeats the lines of the sample's place file, so a
// change to that file has to be made here too.
const std::set<std::pair<int, int>> kPlaces{{52, 40}, {60, 44}, {68, 36}};  // sample/data/假人/揽仙镇.txt
// Kept as text because skills are stored as member names of the 技能 object. The set is an upper
// bound: a mercenary may have just some of these, but none outside it.
const std::set<std::string> kSchoolSkills{"30006", "30019", "30003", "30013", "30020", "30011", "30023",
                                          "30010", "30001", "30021", "30026", "30025", "30029"};

void box(const std::string& name, const std::string& text) {
  core::ConsoleModel::instance().set_edit("json配置窗口." + name, text);
}

// The 32-bit number of a frame at a byte offset.
std::int64_t number_at(const 字节集& f, std::size_t at) {
  // Big-endian, as the frames are: bytes 00 00 03 E8 give 3 × 256 + 232 = 1000. A frame that ends
  // early gives the number of the bytes it has, or 0 when it ends before the offset, so a short
  // packet fails a comparison instead of being read past its end.
  std::int64_t v = 0;
  for (std::size_t i = at; i < at + 4 && i < f.size(); ++i) v = v << 8 | f[i];
  return v;
}

// Puts two players on the mercenary town and one elsewhere, with known console boxes and a small
// pet table, and gives each test helpers to store a mercenary's row, show it and read the row
// back. Run directory, random source, data table and console boxes are shared by the whole
// process, so what one test changes could reach the next.
class Mercenaries : public net_test::OnlineTest {
 protected:
  void SetUp() override {
    // Steps of two leave each process a pair, mercenary_ and mercenary_ + 1: pid 12345 gives
    // 1924690 and 1924691. It is set ahead of the base's SetUp because clear() builds its
    // statements from it; with 0 there, rows left by an earlier run would stay.
    mercenary_ = 1'900'000 + static_cast<int>(getpid() % 50000) * 2;
    OnlineTest::SetUp();
    // Leaving here keeps ready_ false, so TearDown does not put back things that were never
    // replaced.
    if (IsSkipped() || HasFatalFailure()) return;
    old_run_dir_ = core::run_directory();
    core::set_run_directory(test_support::source_dir() + "/sample");
    for (const auto& info : core::data_table_list()) {
      if (info.name == "宠物配置") {
        // The number of entries matters, not their names: the first test counts on three draws of
        // 天书 from a table of three.
        core::replace_data_table(info.number, core::JsonTable::from_text(R"({"甲":{},"乙":{},"丙":{}})"));
      }
    }
    // Names ending in 1 hold the pet's values, the same names without it the mercenary's. Nearly
    // all the figures differ, so a value taken from the wrong box shows up in a comparison. An
    // empty 编辑框13 leaves the name with the prefix 铁血假人.
    const std::pair<const char*, const char*> boxes[] = {
        {"编辑框13", ""},        {"假人气血", "5000"},    {"假人法力", "3000"},   {"假人法伤", "400"},
        {"假人物伤", "500"},     {"假人速度", "300"},     {"假人防御", "600"},    {"宠物名字", "雇佣灵狐"},
        {"宠物外观", "2001"},    {"假人气血1", "4000"},   {"假人法力1", "2000"},  {"假人法伤1", "210"},
        {"假人物伤1", "220"},    {"假人速度1", "230"},    {"假人防御1", "240"}};
    for (auto [name, text] : boxes) box(name, text);
    // Level 57 against the neighbour's 30 lets a test tell whose level the mercenary took.
    entrant_ = &player(0, kMercenaryTown, R"("等级":57)");
    neighbour_ = &player(1, kMercenaryTown, R"("等级":30)");
    elsewhere_ = &player(2, kOtherTown, R"("等级":30)");
    logic([&] { entrant_connection_ = 客户表().ID取客户(id(0)); });
    ready_ = true;
  }
  void TearDown() override {
    if (ready_) {
      // A script or fixed counter left in place would decide the draws of later tests.
      core::random::reset();
      test_support::unload_table("宠物配置");
      core::set_run_directory(old_run_dir_);
    }
    OnlineTest::TearDown();
  }
  // A mercenary lives in three places: the database row, the rows 假人表 holds in memory and the
  // cached document. All three are emptied for both ids, and the refresh has to follow the delete,
  // or the memory would keep the row.
  void clear() override {
    OnlineTest::clear();
    for (int n : {mercenary_, mercenary_ + 1}) {
      sql_->exec("DELETE FROM `假人` WHERE id = " + std::to_string(n));
      假人表().刷新();
      文档缓存().remove(std::to_string(n) + "角色");
    }
  }

  // The character is stored before its client comes online under that id, and is placed on the map
  // last. Everyone gets the same spot, 10,10, so the map alone decides who is shown what.
  ProtocolClient& player(int n, std::int32_t map, const std::string& members) {
    character(id(n), members);
    ProtocolClient& client = online(id(n));
    logic([&] {
      坐标记录 target;
      客户表().置坐标(客户表().ID取客户(id(n)), 坐标记录{10, 10, 0, map}, target, false);
    });
    return client;
  }

  // Document and pet go into the statement as they are, so they must not hold a single quote. The
  // refresh brings the new row into memory, where showing a mercenary looks for it. A failed
  // ASSERT ends this helper but not the test that called it.
  void row(int n, const std::string& document, const std::string& pet) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `假人` (id, account, 角色, 宠物) VALUES (" + std::to_string(n) + ", '假人" +
                           std::to_string(n) + "', '" + document + "', '" + pet + "')"))
        << sql_->error();
    ASSERT_TRUE(假人表().刷新());
  }
  // Asks the database itself, not the rows in memory, so it proves that a write arrived. A missing
  // row reads as an empty table, whose members then fail the comparisons.
  配置表 stored(int n, const char* column) {
    const auto rows = sql_->query(std::string("SELECT `") + column + "` FROM `假人` WHERE id = " + std::to_string(n));
    return rows.empty() ? 配置表() : 配置表::from_text(rows[0][0]);
  }
  // The unparsed text, for checking that a column was left exactly as it was or holds something
  // that is not JSON.
  std::string stored_text(int n, const char* column) {
    const auto rows = sql_->query(std::string("SELECT `") + column + "` FROM `假人` WHERE id = " + std::to_string(n));
    return rows.empty() ? "" : rows[0][0];
  }

  // The buffer is thrown away: the tests judge by what reaches the clients, the cache and the
  // rows.
  void show(std::int32_t map, int n) {
    logic([&] {
      发送缓冲 fresh;
      取假人(fresh, map, entrant_connection_, n);
    });
  }

  int mercenary_ = 0;
  std::string old_run_dir_;
  ProtocolClient* entrant_ = nullptr;
  ProtocolClient* neighbour_ = nullptr;
  ProtocolClient* elsewhere_ = nullptr;
  net::ConnectionId entrant_connection_ = 0;
  bool ready_ = false;
};

TEST_F(Mercenaries, ComposedStoredAndShownToTheMap) {
  // The old ID and 名字 must be replaced, while 道行, 性别, the skill and both 天书 must survive.
  row(mercenary_, R"({"ID":5,"名字":"旧名","性别":2,"道行":77,"技能":{"30001":1}})",
      R"({"名字":"旧宠","天书":{"魔引":1,"古书":1}})");
  // Given name 3 ("流云"); four failed 30 % chances: school 5; the 50 % chance: 7005.
  core::random::script({3, 10000, 10000, 10000, 10000, 1});
  show(kMercenaryTown, mercenary_);

  const 配置表 cached = 配置表::from_text(文档缓存().get(std::to_string(mercenary_) + "角色").value_or(""));
  EXPECT_EQ(cached.integer("ID"), mercenary_);
  EXPECT_EQ(cached.integer("门派"), 5);
  // The portrait is the school plus a base: 7000 + 5 when the 50 % chance succeeds, 6000 + 5 when
  // it fails, as in the second showing.
  EXPECT_EQ(cached.integer("头像"), 7005);
  EXPECT_EQ(cached.integer("等级"), 57) << "the entrant's level";
  EXPECT_EQ(cached.text("名字"), "铁血假人流云");
  EXPECT_EQ(cached.integer("map"), kMercenaryTown);
  EXPECT_TRUE(kPlaces.contains({cached.integer("x"), cached.integer("y")})) << cached.dump();
  // The script does not settle this value, nor 载具 and 时装 below, so they are held to a range.
  EXPECT_GE(cached.integer("z"), 1);
  EXPECT_LE(cached.integer("z"), 6);
  EXPECT_EQ(cached.integer("起飞"), 1);
  EXPECT_GE(cached.integer("载具"), 1);
  EXPECT_LE(cached.integer("载具"), 4);
  EXPECT_GE(cached.integer("时装"), 21010);
  EXPECT_LE(cached.integer("时装"), 21021);
  const std::pair<const char*, int> values[] = {{"最大气血", 5000}, {"气血", 5000}, {"法力", 3000},
                                                {"最大法力", 3000}, {"法伤", 400},   {"物伤", 500},
                                                {"速度", 300},      {"防御", 600},   {"会员类型", 3},
                                                {"会员", 1653449546}, {"道行", 77},  {"性别", 2}};
  for (auto [key, value] : values) EXPECT_EQ(cached.integer(key), value) << key;
  EXPECT_FALSE(cached.text("称谓").empty());
  const 配置表 skills = cached.object("技能");
  EXPECT_EQ(skills.integer("30001"), 1) << "the skills it had stay";
  for (const std::string& skill : skills.member_names()) {
    EXPECT_TRUE(kSchoolSkills.contains(skill)) << skill;
    EXPECT_EQ(skills.integer(skill), 1) << skill;
  }
  EXPECT_EQ(stored(mercenary_, "角色").dump(), cached.dump()) << "the row holds what the cache holds";

  // Everyone on the map sees it, the entrant included; nobody elsewhere.
  for (ProtocolClient* client : {entrant_, neighbour_}) {
    const auto packet = client->read_packet();
    ASSERT_TRUE(packet.has_value());
    EXPECT_EQ(net_test::command_code(*packet), 0xFFF9);
    EXPECT_EQ(number_at(*packet, 12), mercenary_);
  }
  EXPECT_TRUE(sent_nothing(*elsewhere_));

  const 配置表 pet = stored(mercenary_, "宠物");
  const std::pair<const char*, int> pet_values[] = {{"等级", 120}, {"头像", 2001}, {"气血", 4000}, {"最大气血", 4000},
                                                    {"法力", 2000}, {"最大法力", 2000}, {"法伤", 210}, {"物伤", 220},
                                                    {"速度", 230}, {"防御", 240},     {"类型", 3}};
  for (auto [key, value] : pet_values) EXPECT_EQ(pet.integer(key), value) << key;
  EXPECT_EQ(pet.text("名字"), "雇佣灵狐");
  const std::vector<std::string> books = pet.object("天书").member_names();
  EXPECT_TRUE(std::find(books.begin(), books.end(), "魔引") != books.end());
  EXPECT_TRUE(std::find(books.begin(), books.end(), "古书") != books.end());
  // The two old books stay and a book drawn twice counts once, as they are member names: three
  // equal draws give 2 + 1 = 3, three different new ones 2 + 3 = 5.
  EXPECT_GE(books.size(), 3u) << "three entries in the pet table draw three 天书";
  EXPECT_LE(books.size(), 5u);

  // Shown again with a prefix holding a quote and the other portrait: the name is the
  // prefix as typed, the 天书 only grow.
  box("编辑框13", "甲'乙");
  // The first draw picks 青岚, the four chances fail again, and the last 10000 misses the 50 %
  // chance, hence portrait 6005.
  core::random::script({1, 10000, 10000, 10000, 10000, 10000});
  show(kMercenaryTown, mercenary_);
  const 配置表 again = stored(mercenary_, "角色");
  EXPECT_EQ(again.integer("头像"), 6005);
  EXPECT_EQ(again.text("名字"), "甲'乙青岚");
  EXPECT_EQ(配置表::from_text(文档缓存().get(std::to_string(mercenary_) + "角色").value_or("")).text("名字"),
            "甲'乙青岚");
  const std::vector<std::string> more = stored(mercenary_, "宠物").object("天书").member_names();
  for (const std::string& book : books) {
    EXPECT_TRUE(std::find(more.begin(), more.end(), book) != more.end()) << book;
  }
}

TEST_F(Mercenaries, EmptyPrefixGivesIronBloodNames) {
  row(mercenary_, "{}", "{}");
  // The draws are not scripted here, so several rounds try different given names; rfind from
  // position 0 returns 0 just when the name starts with the prefix.
  for (int round = 0; round < 5; ++round) {
    show(kMercenaryTown, mercenary_);
    EXPECT_EQ(stored(mercenary_, "角色").text("名字").rfind("铁血假人", 0), 0u) << round;
  }
}

TEST_F(Mercenaries, NothingWithoutAPlaceOrARow) {
  row(mercenary_, R"({"名字":"原样"})", R"({"名字":"原宠"})");
  const std::string document = stored_text(mercenary_, "角色");
  const std::string pet = stored_text(mercenary_, "宠物");

  show(kNoMercenaryValley, mercenary_);  // figures, but no mercenary places
  show(kOtherTown + 1, mercenary_);  // no town
  show(kMercenaryTown, mercenary_ + 1);   // no row
  test_support::TempDir empty;
  core::set_run_directory(empty.path());
  show(kMercenaryTown, mercenary_);  // no place file
  // The file exists but holds line breaks alone, a different case from the missing file before it.
  empty.write("data/假人/揽仙镇.txt", "\r\n\r\n");
  show(kMercenaryTown, mercenary_);  // no line in it
  core::set_run_directory(test_support::source_dir() + "/sample");

  EXPECT_EQ(stored_text(mercenary_, "角色"), document);
  EXPECT_EQ(stored_text(mercenary_, "宠物"), pet);
  EXPECT_FALSE(文档缓存().get(std::to_string(mercenary_) + "角色").has_value());
  EXPECT_FALSE(文档缓存().get(std::to_string(mercenary_ + 1) + "角色").has_value());
  // One check at the end covers all five calls above, since any packet they caused would still be
  // waiting.
  EXPECT_TRUE(sent_nothing(*entrant_));
}

// A 角色 text that does not read shows nothing; its pet is composed all the same.
TEST_F(Mercenaries, UnreadableDocumentLeavesThePetComposed) {
  row(mercenary_, "not json", R"({"名字":"原宠"})");
  show(kMercenaryTown, mercenary_);
  EXPECT_EQ(stored_text(mercenary_, "角色"), "not json");
  EXPECT_FALSE(文档缓存().get(std::to_string(mercenary_) + "角色").has_value());
  EXPECT_EQ(stored(mercenary_, "宠物").text("名字"), "雇佣灵狐");
  EXPECT_TRUE(sent_nothing(*entrant_));
}

// A town's mercenaries in turn, from one read of their rows: each shown on its own, an id
// without a row skipped.
TEST_F(Mercenaries, ARangeShowsEachInTurn) {
  row(mercenary_, R"({"名字":"甲"})", "{}");
  row(mercenary_ + 1, R"({"名字":"乙"})", "{}");
  logic([&] { 取假人组(kMercenaryTown, entrant_connection_, mercenary_, 2); });
  std::vector<std::int64_t> seen;
  // A vector, not a set, so that the order of arrival and a mercenary shown twice both count.
  for (const 字节集& p : replies_to(*neighbour_)) seen.push_back(number_at(p, 12));
  EXPECT_EQ(seen, (std::vector<std::int64_t>{mercenary_, mercenary_ + 1}));
  for (int n : {mercenary_, mercenary_ + 1}) {
    EXPECT_EQ(stored(n, "角色").integer("ID"), n);
    EXPECT_TRUE(文档缓存().get(std::to_string(n) + "角色").has_value()) << n;
  }

  sql_->exec("DELETE FROM `假人` WHERE id = " + std::to_string(mercenary_));
  假人表().刷新();
  // The first pass cached this document; left there, it would make the last check fail even though
  // the id was skipped.
  文档缓存().remove(std::to_string(mercenary_) + "角色");
  logic([&] { 取假人组(kMercenaryTown, entrant_connection_, mercenary_, 2); });
  seen.clear();
  for (const 字节集& p : replies_to(*neighbour_)) seen.push_back(number_at(p, 12));
  EXPECT_EQ(seen, (std::vector<std::int64_t>{mercenary_ + 1}));
  EXPECT_FALSE(文档缓存().get(std::to_string(mercenary_) + "角色").has_value());
}

// With the worker pool running the rows are written after the entry, in the order the
// mercenary was shown: the row ends as the cache does.
TEST_F(Mercenaries, RowsWrittenLaterEndAsTheCache) {
  row(mercenary_, R"({"名字":"甲"})", R"({"天书":{}})");
  // Two workers could finish two writes of one row in the wrong order, which is what the six
  // showings try to provoke.
  ASSERT_TRUE(core::线程池().创建(2, 2));
  for (int round = 0; round < 6; ++round) show(kMercenaryTown, mercenary_);
  // The row is read after the pool has stopped; before that it might still hold an earlier round.
  core::线程池().停止(1);
  const std::string cached = 文档缓存().get(std::to_string(mercenary_) + "角色").value_or("");
  EXPECT_EQ(stored(mercenary_, "角色").dump(), 配置表::from_text(cached).dump());
  EXPECT_GE(stored(mercenary_, "宠物").size("天书"), 1u);
}

// The rows are kept in memory: with the database stalled a town still shows its
// mercenaries at once, and their rows are written once it answers again.
TEST_F(Mercenaries, ShownWhileTheDatabaseStalls) {
  row(mercenary_, R"({"名字":"甲"})", "{}");
  test_support::StalledGameDatabase database(settings_);
  ASSERT_TRUE(database.ok());

  const auto started = std::chrono::steady_clock::now();
  logic([&] { 取假人组(kMercenaryTown, entrant_connection_, mercenary_, 1); });
  // Five seconds is generous for an answer from memory, yet far below the minute a read on a
  // stalled connection would take.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "the entry waited on the database";
  std::vector<std::int64_t> seen;
  for (const 字节集& p : replies_to(*neighbour_)) seen.push_back(number_at(p, 12));
  EXPECT_EQ(seen, (std::vector<std::int64_t>{mercenary_}));

  database.resume();
  // Polled, because the row is written some time after the database answers again.
  ASSERT_TRUE(test_support::eventually([&] { return stored(mercenary_, "角色").integer("ID") == mercenary_; }));
}

TEST(MercenaryPlace, ALineOfTheTownsFile) {
  test_support::TempDir dir;
  const std::string old = core::run_directory();
  core::set_run_directory(dir.path());
  // The file is written in GBK while the expected lines are UTF-8, so the conversion on reading is
  // tested too. The line break at the end must not count as a third, empty place.
  dir.write("data/假人/揽仙镇.txt", core::utf8_to_gbk("揽仙镇(1,2)\r\n揽仙镇(3,4)\r\n"));
  dir.write("data/假人/天墉城.txt", "");
  std::set<std::string> drawn;
  for (std::uint32_t counter = 0; counter < 64; ++counter) {
    // Moving the counter makes the 64 draws vary yet repeat from run to run; both lines have to
    // turn up, and nothing else.
    core::random::fix_counter(counter * 7919);
    drawn.insert(取假人位置("揽仙镇"));
  }
  core::random::reset();
  EXPECT_EQ(drawn, (std::set<std::string>{"揽仙镇(1,2)", "揽仙镇(3,4)"}));
  EXPECT_EQ(取假人位置("天墉城"), "") << "an empty file";
  EXPECT_EQ(取假人位置("无名小镇"), "") << "no file";
  core::set_run_directory(old);
}

}  // namespace
