// The ranking rebuild over the test MariaDB: who goes on which list, paging through the
// whole table, an empty table, online characters ranked from their memory copies, and one
// rebuild at a time.
#include "rankings/rebuild.h"

#include <gtest/gtest.h>

#include <array>
#include <future>
#include <string>
#include <thread>

#include "core/json_table.h"
#include "net/hex_bytes.h"
#include "net/online_fixture.h"
#include "rankings/board_file.h"
#include "support/paths.h"
#include "support/system_log.h"

namespace rebuild_test {

using rankings::排行条目;

// The lists an entry goes on, as names in the lists' order.
std::string lists_of(const std::string& document) {
  rankings::角色排行列表 lists;
  rankings::收入排行(lists, rankings::取排行条目(角色文档::from_text(document), 7));
  std::string names;
  const std::pair<const char*, const rankings::排行列表*> all[] = {
      {"等级", &lists.等级}, {"元婴", &lists.元婴}, {"物伤", &lists.物伤}, {"累计", &lists.累计},
      {"速度", &lists.速度}, {"防御", &lists.防御}, {"法伤", &lists.法伤}, {"道行", &lists.道行}};
  for (const auto& [name, list] : all) {
    // Only the front entry's key is shown, so a list counts as taken by its presence here.
    // std::to_string prints a double with six decimals, which is why level 44 reads
    // "等级=44.000000".
    if (!list->empty()) names += std::string(names.empty() ? "" : " ") + name + "=" + std::to_string(list->front().键);
  }
  return names;
}

// The 道行 list goes by level, not by value: 道行 5000 at level 44 is left out, while 道行 0 at level 45
// goes on with key 0. The other lists need a key above zero, taken after the parts are added, so
// 防御 10 with 附加防御 -10 gives 0 and stays off.
TEST(RankingEntry, ListsTakeValuesAboveZeroAndDaoXingFromLevelFortyFive) {
  const struct {
    const char* name;
    const char* document;
    const char* lists;
  } rows[] = {
      {"level 44 with 道行 is on no 道行 list", R"({"等级":44,"道行":5000})", "等级=44.000000"},
      {"level 45 with 道行 0 is", R"({"等级":45,"道行":0})", "等级=45.000000 道行=0.000000"},
      {"the three parts of a stat add up", R"({"物伤":1000,"附加物伤":200,"悟道物伤":50})", "物伤=1250.000000"},
      {"元婴 0 and 累计 0 stay off", R"({"等级":1,"元婴等级":0,"累计":0})", "等级=1.000000"},
      {"元婴 and 累计 above 0", R"({"元婴等级":3,"累计":600})", "元婴=3.000000 累计=600.000000"},
      {"a negative sum stays off", R"({"速度":-5,"防御":10,"附加防御":-10,"法伤":1})", "法伤=1.000000"},
      {"an empty document is on nothing", "{}", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(lists_of(r.document), r.lists) << r.name;
}

TEST(RankingEntry, TheEntryTextHasTheSixteenKeysInOrder) {
  // The id comes from the second argument and not from the document. Some keys change on the way:
  // 名字 becomes name, 等级 becomes level and 头像 becomes 外观. 物伤 is written as the sum 1000 + 200 + 50
  // = 1250.
  const 排行条目 e = rankings::取排行条目(
      角色文档::from_text(R"({"名字":"甲","等级":80,"物伤":1000,"附加物伤":200,"悟道物伤":50,"帮派名称":"青云","道行":9,)"
                          R"("元婴等级":2,"累计":30,"门派":3,"头像":6001,"底座":4,"武器":5,"套装":6,"法伤":7,"防御":8,"速度":9})"),
      10001);
  // The text is compared as a whole string, so a changed key order fails here as much as a changed
  // value.
  EXPECT_EQ(*e.文本,
            R"({"物伤":1250,"法伤":7,"防御":8,"速度":9,"帮派名称":"青云","道行":9,"level":80,"元婴等级":2,"name":"甲",)"
            R"("累计":30,"唯一ID":10001,"门派":3,"外观":6001,"底座":4,"武器":5,"套装":6})");
}

// Gives each test an empty 角色 table and a run directory of its own, so the lists hold just the
// rows the test inserts and the board files land in dir_.
class RankingRebuild : public net_test::OnlineTest {
 protected:
  RankingRebuild() : OnlineTest(1'760'000'000) {}
  void SetUp() override {
    OnlineTest::SetUp();
    // A skip in the base SetUp does not end this function, and the lines below dereference sql_.
    if (IsSkipped()) return;
    ASSERT_TRUE(sql_->exec("DELETE FROM `角色`")) << sql_->error();
    old_dir_ = core::run_directory();
    // The directory is switched before the boards are loaded, so the loading and the later
    // rebuilds work under dir_, where board() reads.
    core::set_run_directory(dir_.path());
    rankings::载入排行榜文件();
  }
  void TearDown() override {
    // The hook may hold references to locals of the test body, which are gone by now, so it is
    // removed before anything else can call it.
    rankings::置读页钩子(nullptr);
    // old_dir_ is still empty when SetUp returned before saving it; there is then nothing to
    // restore.
    if (!old_dir_.empty()) core::set_run_directory(old_dir_);
    if (sql_) sql_->exec("DELETE FROM `角色`");
    OnlineTest::TearDown();
  }
  void row(int id, const std::string& document) {
    // The document is put between single quotes as it is, so it must not contain one itself.
    ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (`id`, `name`, `角色`) VALUES (" + std::to_string(id) + ", 'n" +
                           std::to_string(id) + "', '" + document + "')"))
        << sql_->error();
  }
  // Reads each id back from the entry's own text and keeps the list's order, so a test can check
  // ranking and membership together.
  static std::vector<std::int32_t> ids(const rankings::排行列表& list) {
    std::vector<std::int32_t> out;
    for (const auto& e : list) out.push_back(core::JsonTable::from_text(*e.文本).integer("唯一ID"));
    return out;
  }
  std::string board() const { return dir_.read("/排行/等级.ph"); }

  test_support::TempDir dir_;
  std::string old_dir_;
};

// More rows than one page: every one is read once, in id order for the ties.
TEST_F(RankingRebuild, EveryRowOfTheTableIsRankedOnce) {
  constexpr int kRows = 1201;
  std::string values;
  for (int i = 1; i <= kRows; ++i) {
    if (i > 1) values += ",";
    // 道行 runs from 0 to 6 and repeats, which makes many ties. Level 50 puts each row on the 道行
    // list even when the value is 0, as for id 7.
    values += "(" + std::to_string(i) + ",'p" + std::to_string(i) + R"(','{"等级":50,"道行":)" + std::to_string(i % 7) + "}')";
  }
  ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (`id`, `name`, `角色`) VALUES " + values)) << sql_->error();
  ASSERT_TRUE(rankings::刷新排行榜());
  const auto fame = rankings::名人堂榜单();
  ASSERT_EQ(fame->道行.size(), static_cast<std::size_t>(kRows));
  std::vector<std::int32_t> seen = ids(fame->道行);
  // The list is in ranking order, so the ids are sorted first. With 1201 ids, no two equal, the
  // lowest 1 and the highest 1201, none can be missing.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "a row ranked twice";
  EXPECT_EQ(seen.front(), 1);
  EXPECT_EQ(seen.back(), kRows);
  EXPECT_EQ(fame->道行.front().键, 6);
  const std::string f = board();
  ASSERT_GT(f.size(), 20u);
  // Bytes 18 and 19 hold the number of entries, high byte first. The board file stops at 100,
  // while the hall of fame list above keeps all 1201.
  EXPECT_EQ(static_cast<unsigned char>(f[18]), 0);
  EXPECT_EQ(static_cast<unsigned char>(f[19]), 100);
}

// An empty table writes no board: the earlier file stays byte for byte, and the hall of
// fame has nothing to show.
TEST_F(RankingRebuild, AnEmptyTableLeavesTheBoardAndEmptiesTheHallOfFame) {
  row(10001, R"({"名字":"AB","等级":80,"门派":1,"头像":6001,"道行":10,"物伤":3,"法伤":3,"速度":3,"防御":3})");
  ASSERT_TRUE(rankings::刷新排行榜());
  const std::string before = board();
  // Makes sure a real board with one entry exists; without it the comparison after the second
  // rebuild would prove little.
  ASSERT_EQ(before.size(), 60u);
  ASSERT_EQ(rankings::名人堂榜单()->物伤.size(), 1u);
  ASSERT_TRUE(sql_->exec("DELETE FROM `角色`"));
  // An empty table is not a failure: the rebuild still returns true.
  ASSERT_TRUE(rankings::刷新排行榜());
  EXPECT_EQ(board(), before);
  const auto fame = rankings::名人堂榜单();
  for (const auto* list : {&fame->道行, &fame->物伤, &fame->法伤, &fame->速度, &fame->防御}) EXPECT_TRUE(list->empty());
}

// An online character is ranked with its memory copy, whether the document is held in
// the process or read from Memcached; the row's older values are not used.
TEST_F(RankingRebuild, AnOnlineCharacterIsRankedWithItsMemoryCopy) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "in Memcached");
    // Both rounds use the same ids, so the rows of the first must go before they are inserted
    // again.
    ASSERT_TRUE(sql_->exec("DELETE FROM `角色`"));
    // Level 10 in the row would keep id(0) off the 道行 list, which starts at 45. Finding it there
    // with level 90 shows that the memory copy was used. id(1) is not put online and is ranked
    // from its row at level 60.
    row(id(0), R"({"ID":)" + std::to_string(id(0)) + R"(,"名字":"old","等级":10})");
    row(id(1), R"({"ID":)" + std::to_string(id(1)) + R"(,"名字":"off","等级":60})");
    const 角色文档 copy = character(id(0), R"("等级":90)");
    online(id(0));
    if (held) {
      std::array<std::shared_ptr<const core::JsonTable>, 8> snapshots;
      // Every slot gets an empty table rather than a null pointer; slot 0 is then replaced by the
      // character document.
      for (std::size_t k = 0; k < snapshots.size(); ++k) snapshots[k] = std::make_shared<const core::JsonTable>();
      snapshots[0] = std::make_shared<const core::JsonTable>(copy);
      logic([&] { 文档缓存().hold_snapshots(id(0), snapshots); });
      // Without this check the held round could pass by reading Memcached and test the same path
      // twice.
      ASSERT_TRUE(文档缓存().held(id(0)));
    }
    ASSERT_TRUE(rankings::刷新排行榜());
    const auto fame = rankings::名人堂榜单();
    EXPECT_EQ(ids(fame->道行), (std::vector<std::int32_t>{id(0), id(1)}));
    EXPECT_EQ(core::JsonTable::from_text(*fame->道行.front().文本).integer("level"), 90);
    // Drops the held document and the online client, so that the next round starts from neither.
    logic([&] {
      文档缓存().release(id(0));
      test_support::fresh_client_table();
    });
  }
}

// A rebuild asked for while one runs starts nothing and says so once.
TEST_F(RankingRebuild, ARebuildWhileOneRunsIsSkipped) {
  row(10001, R"({"名字":"AB","等级":80})");
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  bool first = true;
  // Stops only the first page read. Later calls return at once, which lets the last rebuild finish
  // and keeps entered from being set twice, which would throw.
  rankings::置读页钩子([&, released] {
    if (!first) return;
    first = false;
    entered.set_value();
    released.wait();
  });
  // The rebuild needs its own thread, because it blocks in the hook until this thread sets
  // release.
  auto running = std::async(std::launch::async, [] { return rankings::刷新排行榜(); });
  // Once entered is set the first rebuild is inside a page read, so the second call surely
  // overlaps it, with no sleep needed.
  entered.get_future().wait();
  const std::size_t logged = test_support::system_log_count("刷新排行榜:上一次刷新还在进行,本次跳过");
  EXPECT_FALSE(rankings::刷新排行榜());
  EXPECT_EQ(test_support::system_log_count("刷新排行榜:上一次刷新还在进行,本次跳过"), logged + 1);
  release.set_value();
  // Waiting for the first rebuild to return comes before the last call, which would otherwise risk
  // being skipped too. That last call shows that a finished rebuild lets the next one in.
  EXPECT_TRUE(running.get());
  EXPECT_TRUE(rankings::刷新排行榜());
}

}  // namespace rebuild_test
