// The 道行 band boards with their first places, and the hall of fame (828E) over the real
// socket from the lists a rebuild over MariaDB left.
#include "rankings/dao_boards.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "character/request_fixture.h"
#include "core/config.h"
#include "core/json_table.h"
#include "rankings/board_file.h"
#include "rankings/first_places.h"
#include "rankings/rebuild.h"
#include "support/paths.h"

namespace dao_boards_test {

using rankings::排行列表;

std::string bytes_of(std::string_view hex) {
  const 字节集 b = 十六进制到字节集(hex);
  return std::string(b.begin(), b.end());
}

// The name is N plus the id, so entry 1 shows up in the file as 4E 31. The level picks the band,
// while the ranking value is given separately as the first member of each list pair.
std::string entry(int id, int level, int dao) {
  return R"({"物伤":0,"法伤":0,"防御":0,"速度":0,"帮派名称":"","道行":)" + std::to_string(dao) + R"(,"level":)" +
         std::to_string(level) + R"(,"元婴等级":0,"name":"N)" + std::to_string(id) + R"(","累计":0,"唯一ID":)" +
         std::to_string(id) + R"(,"门派":3,"外观":6002,"底座":0,"武器":0,"套装":0})";
}

// SetUp loads the boards after switching the run directory, so the 排行 folder exists in the
// temporary directory before a test writes into it.
class DaoBoards : public testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = core::run_directory();
    core::set_run_directory(dir_.path());
    rankings::载入排行榜文件();
  }
  void TearDown() override { core::set_run_directory(old_dir_); }
  std::string file(const std::string& name) const { return dir_.read("/排行/" + name); }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_.path() + "/排行/" + name); }
  // The entry count of a board file.
  int count(const std::string& name) const {
    // The count is big-endian at bytes 18 and 19. A file too short to hold it gives -1, which no
    // real count can equal.
    const std::string f = file(name);
    return f.size() < 20 ? -1 : static_cast<unsigned char>(f[18]) * 256 + static_cast<unsigned char>(f[19]);
  }

  test_support::TempDir dir_;
  std::string old_dir_;
};

TEST_F(DaoBoards, EachLevelGoesToItsBandAndEachBandRecordsItsFirst) {
  // Another board's first place is already on record; the rebuild must add to this file, not
  // replace it.
  dir_.write("/排行/排行第一.json", R"({"103":{"1":9}})");
  // The levels sit on the band edges: 45 and 79 share a band, 80 opens the next one and 139 closes
  // the last, while 44 and 140 belong to none.
  排行列表 list{{900, entry(1, 79, 900)}, {800, entry(2, 45, 800)}, {700, entry(3, 44, 700)},
                {600, entry(4, 80, 600)}, {500, entry(5, 139, 500)}, {400, entry(6, 140, 400)}};
  // Seven more entries at level 95, with falling values, make id 10 the first of its band.
  for (int i = 0; i < 7; ++i) list.push_back({300.0 - i, entry(10 + i, 95, 300 - i)});
  rankings::组道行排行(list);
  const struct {
    const char* file;
    int entries;  // -1: no file
  } rows[] = {{"道行45-79.ph", 2},   {"道行80-89.ph", 1},   {"道行90-99.ph", 7},  {"道行100-109.ph", -1},
              {"道行110-119.ph", -1}, {"道行120-129.ph", -1}, {"道行130-139.ph", 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.file);
    if (r.entries < 0) {
      EXPECT_FALSE(exists(r.file));
      continue;
    }
    EXPECT_EQ(count(r.file), r.entries);
  }
  // The two words after the count are the band's ends, 0x2D for 45 and 0x4F for 79. They push the
  // first entry to byte 25, where the level board's begins at 21.
  EXPECT_EQ(file("道行45-79.ph").substr(10, 15),
            bytes_of("F0 D5 00 66 3A 57 5A 9B 00 02 02 00 2D 00 4F"));
  // Each entry has seven fields. The value 900 is 00 00 03 84 and 800 is 00 00 03 20, so the
  // higher one comes first although both share the band.
  EXPECT_EQ(file("道行45-79.ph").substr(25),
            bytes_of("00 07 00 01 04 02 4E 31 00 14 03 00 00 03 84 00 AF 03 00 00 00 00 01 31 04 08") + "00000001" +
                bytes_of("00 1F 02 00 4F 00 2C 02 00 03 00 28 07 17 72") +
                bytes_of("00 07 00 01 04 02 4E 32 00 14 03 00 00 03 20 00 AF 03 00 00 00 00 01 31 04 08") + "00000002" +
                bytes_of("00 1F 02 00 2D 00 2C 02 00 03 00 28 07 17 72"));
  // A slot is named by the upper level of its band: id 4 at level 80 is stored under 89. Board 103
  // keeps its place ahead of the newly added 102.
  EXPECT_EQ(rankings::读排行第一().dump(), R"({"103":{"1":9},"102":{"79":1,"89":4,"99":10,"139":5}})");

  // A band empty at the next rebuild keeps its file and its first place.
  const std::string band7 = file("道行130-139.ph");
  // Only level 85 is ranked this time, so slot 89 changes from 4 to 20 and the other slots must
  // stay.
  rankings::组道行排行(排行列表{{50, entry(20, 85, 50)}});
  EXPECT_EQ(file("道行130-139.ph"), band7);
  EXPECT_EQ(rankings::读排行第一().dump(), R"({"103":{"1":9},"102":{"79":1,"89":20,"99":10,"139":5}})");
}

class HallOfFame : public character_test::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function. Without this
    // check the lines below would go on and use a fixture that is not ready.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(sql_->exec("DELETE FROM `角色`"));
    // A changed copy of the main configuration replaces the current one; its server name is the
    // first text of every hall entry.
    配置表 config = *core::主配置();
    config.set_text("//gs.name", "一区");
    core::replace_main_config(config);
    rankings::载入排行榜文件();
    client_ = &online(id(0));
  }
  void TearDown() override {
    // sql_ may be null if the base SetUp skipped. The rows are removed before the base TearDown
    // runs.
    if (sql_) sql_->exec("DELETE FROM `角色`");
    RequestTest::TearDown();
  }
  // The members are spliced into the JSON after the name, so they must be a comma-separated list
  // without the outer braces. The name is h plus the id.
  void row(int id, const std::string& members) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (`id`, `name`, `角色`) VALUES (" + std::to_string(id) + ", 'h" +
                           std::to_string(id) + "', '{\"名字\":\"h" + std::to_string(id) + "\"," + members + "}')"))
        << sql_->error();
  }
  // Sends one 828E request with a type and a label and returns the payload of each reply; an empty
  // vector means the server stayed silent.
  std::vector<std::string> ask(int type, const std::string& label) {
    std::vector<std::string> out;
    for (const 字节集& p : replies(*client_, "82 8E " + be16(type) + " " + text8(label))) out.push_back(payload(p));
    return out;
  }
  static std::string hall_entry(const std::string& name, const std::string& hex_id, std::int64_t value, int look,
                                int suit, int weapon, int base) {
    // The look is sent twice, and between the two goes the suit, or the look again if there is no
    // suit: with look 6002 and suit 31 the three numbers are 6002, 31, 6002.
    return text8("一区") + " " + text8(name) + " " + text8(hex_id) + " " + be32(value) + " " + be32(look) + " " +
           be32(suit != 0 ? suit : look) + " " + be32(look) + " " + be32(weapon) + " " + be32(base) + " 00";
  }

  test_support::ProtocolClient* client_ = nullptr;
};

TEST_F(HallOfFame, TheFirstFiveOfABandOrAStatFromTheLastRebuild) {
  // Before the first rebuild there is nothing to show.
  EXPECT_TRUE(ask(1, "60-79").empty());
  EXPECT_TRUE(ask(3, "").empty());

  // The odd ids show how the hall writes them: 255 becomes FF without padding, and -2 becomes its
  // 64-bit two's complement, unlike the eight padded digits in the board files.
  row(255, R"("等级":60,"道行":9000,"头像":6001,"套装":0,"武器":5,"底座":6,"物伤":700)");
  row(-2, R"("等级":70,"道行":8000,"头像":6002,"套装":31,"武器":0,"底座":0,"物伤":800,"附加物伤":5)");
  // With the two rows above, these make seven in the band. Their values run from 100 to 104, so
  // 304, 303 and 302 fill the last three places and 301 and 300 drop out. Level 50 is still listed
  // under the label 60-79.
  for (int i = 0; i < 5; ++i) row(300 + i, R"("等级":50,"道行":)" + std::to_string(100 + i) + R"(,"头像":6003)");
  row(400, R"("等级":85,"道行":1,"头像":6004)");
  // The hall answers from the lists this call builds, so the rows must all be inserted before it.
  ASSERT_TRUE(rankings::刷新排行榜());
  const auto mtime = std::filesystem::last_write_time(run_dir_.path() + "/排行/道行45-79.ph");

  const std::string header = "82 8F 00 01 " + text8("60-79") + " 00 00 00 01 00 3C 00 00 00 05 ";
  const std::vector<std::string> band = ask(1, "60-79");
  ASSERT_EQ(band.size(), 1u);
  EXPECT_EQ(band[0], header + hall_entry("h255", "FF", 9000, 6001, 0, 5, 6) + " " +
                         hall_entry("h-2", "FFFFFFFFFFFFFFFE", 8000, 6002, 31, 0, 0) + " " +
                         hall_entry("h304", "130", 104, 6003, 0, 0, 0) + " " + hall_entry("h303", "12F", 103, 6003, 0, 0, 0) +
                         " " + hall_entry("h302", "12E", 102, 6003, 0, 0, 0));
  // The reply carries its own title, whatever label was sent. The 附加物伤 of 5 is added to 800, so
  // h-2 leads with 805 against 700. Rows without 物伤 are not listed, which leaves two entries.
  EXPECT_EQ(ask(3, "ignored"),
            std::vector<std::string>{"82 8F 00 03 " + text8("物伤王者") + " 00 00 00 01 00 01 00 00 00 02 " +
                                     hall_entry("h-2", "FFFFFFFFFFFFFFFE", 805, 6002, 31, 0, 0) + " " +
                                     hall_entry("h255", "FF", 700, 6001, 0, 5, 6)});
  // Each of these gets no reply: the types 2 and 7, the band's file name 45-79 used as a label, a
  // band with nobody in it, an empty label for type 1, and a stat that no row has.
  const struct {
    int type;
    const char* label;
  } silent[] = {{2, "60-79"}, {7, "60-79"}, {1, "45-79"}, {1, "120-129"}, {1, ""}, {4, ""}};
  for (const auto& s : silent) EXPECT_TRUE(ask(s.type, s.label).empty()) << s.type << " " << s.label;
  // The requests wrote nothing.
  EXPECT_EQ(std::filesystem::last_write_time(run_dir_.path() + "/排行/道行45-79.ph"), mtime);
}

}  // namespace dao_boards_test
