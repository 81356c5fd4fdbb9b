// The equipment boards with the perfection score, and the pet boards: who qualifies, the
// bands, the order, the entries, the first places, and the pass over table 数据 with the
// online characters' memory copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/config.h"
#include "core/json_table.h"
#include "net/hex_bytes.h"
#include "net/online_fixture.h"
#include "rankings/board_file.h"
#include "rankings/equipment_boards.h"
#include "rankings/first_places.h"
#include "rankings/pet_boards.h"
#include "rankings/rebuild.h"
#include "support/paths.h"

namespace item_boards_test {

std::string bytes_of(std::string_view hex) {
  const 字节集 b = 十六进制到字节集(hex);
  return std::string(b.begin(), b.end());
}

// Tables are replaced by number but known here by name, so the list is searched for the number of
// 武器.
void weapon_table(const char* json) {
  for (const auto& info : core::data_table_list()) {
    if (info.name == "武器") core::replace_data_table(info.number, core::JsonTable::from_text(json));
  }
}

// The item's own data is in member 0: 202 is the position, 205 the level, 208 the reform count,
// 209 the colour and 306 the id. Attribute groups follow as further members, so a non-empty groups
// text must begin with a comma.
std::string item(int position, int level, int reform, int uid, const std::string& colour = "", const std::string& groups = "") {
  return R"({"0":{"1":"物)" + std::to_string(uid) + R"(","202":)" + std::to_string(position) + R"(,"205":)" +
         std::to_string(level) + R"(,"208":)" + std::to_string(reform) + R"(,"306":)" + std::to_string(uid) +
         R"(,"209":")" + colour + R"("})" + groups + "}";
}

class ItemBoards : public testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = core::run_directory();
    core::set_run_directory(dir_.path());
    rankings::载入排行榜文件();
    // The rows are keyed by the level's tens, then by attribute, with the minimum and maximum as a
    // text: at 70, attribute 3 runs from 1 to 10. The table is process-wide, so TearDown empties
    // it again.
    weapon_table(R"({"70":{"3":"1,10","5":"2,20"},"130":{"3":"5,50"}})");
  }
  void TearDown() override {
    weapon_table("{}");
    core::set_run_directory(old_dir_);
  }
  std::string file(const std::string& name) const { return dir_.read("/排行/" + name); }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_.path() + "/排行/" + name); }
  int count(const std::string& name) const {
    const std::string f = file(name);
    return f.size() < 20 ? -1 : static_cast<unsigned char>(f[18]) * 256 + static_cast<unsigned char>(f[19]);
  }
  // Each call starts with empty lists and so acts as one complete rebuild: collect first, then
  // sort and write the boards.
  void rank_bag(const std::string& bag, int owner, const std::string& name = "主") {
    rankings::装备排行列表 lists;
    rankings::收入装备(lists, core::JsonTable::from_text(bag).root(), owner, name);
    rankings::组装备排行(lists);
  }

  test_support::TempDir dir_;
  std::string old_dir_;
};

TEST_F(ItemBoards, ThePerfectionScore) {
  // A lone group gives 666, and 1554 when its attribute is at the maximum. The maximum is matched
  // by equality: 50 counts against the rows of 130, whose maximum is 50, but not against those of
  // 70, where it is 10. An attribute the table lacks has the maximum 0, so a value of 0 matches
  // it.
  const struct {
    const char* name;
    std::string groups;
    int tens;
    int score;
  } rows[] = {
      {"one group, its attribute at the maximum", R"(,"1":{"3":10})", 70, 1554},
      {"one group below the maximum", R"(,"1":{"3":9})", 70, 666},
      {"four groups, three at their maxima", R"(,"1":{"3":10},"2":{"5":20},"3":{"3":10,"5":3})", 70, 4664},
      {"twelve groups, three at their maxima",
       R"(,"1":{"3":10},"2":{"5":20},"3":{"3":10},"4":{},"5":{},"6":{},"7":{},"8":{},"9":{},"10":{},"11":{},"12":{})", 70,
       10000},
      {"a level-135 item against the rows of 130", R"(,"1":{"3":50})", 130, 1554},
      {"the same value against the rows of 70", R"(,"1":{"3":50})", 70, 666},
      {"a 0 the table lacks counts as the maximum", R"(,"1":{"99":0})", 70, 1554},
      {"no groups", "", 70, 0},
  };
  for (const auto& r : rows) {
    // The items are all built at level 75; the table row is chosen by the tens argument, not by
    // the item's level.
    const core::JsonTable it = core::JsonTable::from_text(item(1, 75, 0, 1, "", r.groups));
    EXPECT_EQ(rankings::计算装备属性完美度(it.root(), r.tens, 1), r.score) << r.name;
  }
}

TEST_F(ItemBoards, KindsBandsOrderAndFirstPlaces) {
  dir_.write("/排行/排行第一.json", R"({"102":{"79":1}})");
  // Weapons, hats and clothes need only a level from 70 to 139. Shoes must also be green and have
  // at least 5 reforms, which the items 106 to 108 check one condition at a time. Member 12 has no
  // member 0 and is passed over.
  const std::string bag = std::string("{") +                                        //
                          R"("1":)" + item(1, 69, 3, 101) + "," +                  // below the bands
                          R"("2":)" + item(1, 70, 9, 102, "", R"(,"1":{"3":10})") + "," +  // 武器70-79
                          R"("3":)" + item(1, 78, 12, 103) + "," +                 // before 102 by reform
                          R"("4":)" + item(1, 139, 0, 104) + "," +                 // 武器130-139
                          R"("5":)" + item(1, 140, 0, 105) + "," +                 // above the bands
                          R"("6":)" + item(10, 75, 5, 106, "绿色") + "," +          // 鞋子70-79
                          R"("7":)" + item(10, 75, 4, 107, "绿色") + "," +          // too few reforms
                          R"("8":)" + item(10, 75, 5, 108, "蓝色") + "," +          // not green
                          R"("9":)" + item(2, 95, 0, 109, "蓝色") + "," +           // 帽子90-99
                          R"("10":)" + item(3, 125, 1, 110) + "," +                // 衣服120-129
                          R"("11":)" + item(4, 80, 9, 111) + "," +                 // jewellery: never
                          R"("12":{"x":1}})";
  rank_bag(bag, 812);
  const struct {
    const char* file;
    int entries;  // -1: no file
  } rows[] = {{"武器70-79.ph", 2},  {"武器60-69.ph", -1}, {"武器130-139.ph", 1}, {"鞋子70-79.ph", 1},
              {"帽子90-99.ph", 1}, {"衣服120-129.ph", 1}, {"武器80-89.ph", -1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.file);
    if (r.entries < 0) {
      EXPECT_FALSE(exists(r.file));
    } else {
      EXPECT_EQ(count(r.file), r.entries);
    }
  }
  const std::string weapons = file("武器70-79.ph");
  // The board number is 0xC9, or 201, and the band ends are 0x46 and 0x4F for 70 and 79.
  EXPECT_EQ(weapons.substr(10, 15), bytes_of("F0 D5 00 C9 03 FE 40 DA 00 02 02 00 46 00 4F"));
  // Reform 12 first, then 9 whatever the scores; the second entry in full.
  const std::string first = bytes_of("00 07 01 31 04 03") + "103";
  // Item 103 has no attribute groups and so scores 0, yet it comes before 102 with its 1554: the
  // reform count decides first.
  EXPECT_EQ(weapons.substr(25, first.size()), first);
  // Texts go out in GBK: 物 CE EF, 主 D6 F7.
  const std::string second = bytes_of("00 07 01 31 04 03") + "102" + bytes_of("03 79 03 00 00 06 12 00 01 04 05 CE EF") +
                             "102" + bytes_of("00 D0 03 00 00 00 09 01 32 04 07") + "812|102" +
                             bytes_of("00 CA 06 01 00 B0 04 02 D6 F7");
  // The score 1554 appears as 00 00 06 12 and the reform count as 00 00 00 09. The text 812|102
  // joins owner and item id, and the name's length is 5 because 物 takes two bytes in GBK.
  EXPECT_NE(weapons.find(second), std::string::npos);
  EXPECT_EQ(file("鞋子70-79.ph").substr(10, 8), bytes_of("F0 D5 00 CC 03 FE 40 DA"));
  // The hat and shoe boards were written as well, but only 201 and 203 gain first places here.
  // Slots are again named by the band's upper level, and board 102 from the existing file
  // survives.
  EXPECT_EQ(rankings::读排行第一().dump(), R"({"102":{"79":1},"201":{"79":812,"139":812},"203":{"129":812}})");

  // A band emptied at the next rebuild keeps its file and first place.
  const std::string kept = file("武器130-139.ph");
  // Owner 7's level-85 weapon is the only item now. It adds slot 89 under 201, behind the slots
  // already there.
  rank_bag(std::string(R"({"1":)") + item(1, 85, 0, 120) + "}", 7);
  EXPECT_EQ(file("武器130-139.ph"), kept);
  EXPECT_EQ(rankings::读排行第一().dump(), R"({"102":{"79":1},"201":{"79":812,"139":812,"89":7},"203":{"129":812}})");
}

TEST_F(ItemBoards, AHundredAndFiftyWeaponsOfOneBandKeepAHundred) {
  std::string bag = "{";
  // The index serves as JSON key and reform count, so the 150 weapons are distinct and all fall
  // into 90-99.
  for (int i = 0; i < 150; ++i) bag += (i ? "," : "") + ("\"" + std::to_string(i) + "\":" + item(1, 95, i, 1000 + i));
  rank_bag(bag + "}", 5);
  EXPECT_EQ(count("武器90-99.ph"), 100);
}

std::string pet(int id, int owner, int level, int wuxue, int phys, int magic, int def, int speed) {
  return R"({"ID":)" + std::to_string(id) + R"(,"主人ID":)" + std::to_string(owner) + R"(,"原名":"虎","等级":)" +
         std::to_string(level) + R"(,"武学":)" + std::to_string(wuxue) + R"(,"物伤":)" + std::to_string(phys) +
         R"(,"法伤":)" + std::to_string(magic) + R"(,"防御":)" + std::to_string(def) + R"(,"速度":)" +
         std::to_string(speed) + "}";
}

TEST_F(ItemBoards, PetsFromLevelSixtyOnTheBoardsTheirValuesAllow) {
  // Level 59 is below the limit. The level-60 pet has only zeros and still enters 防御 and 速度, while
  // a zero keeps a pet off 武学, 物伤 and 法伤. That is why the last two boards hold two pets and 法伤
  // gets no file.
  const std::string pets = "{" + std::string(R"("1":)") + pet(1, 9, 59, 5, 5, 5, 5, 5) + "," +  // too low
                           R"("2":)" + pet(2, 9, 60, 0, 0, 0, 0, 0) + "," +                      // 防御 and 速度
                           R"("3":)" + pet(255, 4096, 80, 7, 8, 0, 10, 11) + "}";                // no 法伤
  rankings::宠物排行列表 lists;
  rankings::收入宠物(lists, core::JsonTable::from_text(pets).root(), "主");
  rankings::宠物排行(lists);
  EXPECT_EQ(count("宠物武学.ph"), 1);
  EXPECT_EQ(count("宠物物伤.ph"), 1);
  EXPECT_FALSE(exists("宠物法伤.ph"));
  EXPECT_EQ(count("宠物防御.ph"), 2);
  EXPECT_EQ(count("宠物速度.ph"), 2);
  // This board has no band ends, so entries begin right after the byte that follows the count. Pet
  // 255 with speed 11 leads. Its first text is the owner, 4096 as 00001000, and the second joins
  // pet and owner as 000000FF:00001000. All ids are padded to eight hex digits.
  EXPECT_EQ(file("宠物速度.ph").substr(10),
            bytes_of("F0 D5 01 30 03 FE 40 D8 00 02 01 00 06 01 31 04 08") + "00001000" + bytes_of("01 32 04 11") +
                "000000FF:00001000" + bytes_of("00 01 04 02 BB A2 00 1F 02 00 50 00 0E 03 00 00 00 0B 00 B0 04 02 D6 F7") +
                bytes_of("00 06 01 31 04 08") + "00000009" + bytes_of("01 32 04 11") + "00000002:00000009" +
                bytes_of("00 01 04 02 BB A2 00 1F 02 00 3C 00 0E 03 00 00 00 00 00 B0 04 02 D6 F7"));
  EXPECT_EQ(file("宠物防御.ph").substr(10, 8), bytes_of("F0 D5 01 31 03 FE 40 D8"));

  // Fresh lists are needed, as the two pets above are still in the first ones. The 250 new pets
  // all qualify for both boards, which must stop at 100.
  rankings::宠物排行列表 many;
  std::string all = "{";
  for (int i = 0; i < 250; ++i) all += (i ? "," : "") + ("\"" + std::to_string(i) + "\":" + pet(i, 9, 60, 0, 0, 0, i, i));
  rankings::收入宠物(many, core::JsonTable::from_text(all + "}").root(), "主");
  rankings::宠物排行(many);
  EXPECT_EQ(count("宠物防御.ph"), 100);
  EXPECT_EQ(count("宠物速度.ph"), 100);
}

// The pass over table 数据: offline bags and pets from their rows, an online character's
// from its memory copy; a row whose pets do not parse adds nothing and the next still
// counts; owners by name.
class ItemBoardsRebuild : public net_test::OnlineTest {
 protected:
  ItemBoardsRebuild() : OnlineTest(1'770'000'000) {}
  void SetUp() override {
    OnlineTest::SetUp();
    // Without the services the base class skips the test, and the statements below must not run
    // without a database.
    if (IsSkipped()) return;
    ASSERT_TRUE(sql_->exec("DELETE FROM `角色`"));
    ASSERT_TRUE(sql_->exec("DELETE FROM `数据`"));
    old_dir_ = core::run_directory();
    core::set_run_directory(dir_.path());
    rankings::载入排行榜文件();
  }
  void TearDown() override {
    // An empty old_dir_ means SetUp stopped before it changed the run directory, so there is
    // nothing to restore.
    if (!old_dir_.empty()) core::set_run_directory(old_dir_);
    if (sql_) {
      sql_->exec("DELETE FROM `角色`");
      sql_->exec("DELETE FROM `数据`");
    }
    OnlineTest::TearDown();
  }
  // One character needs a row in both tables: 角色 supplies the owner's name, and 数据 holds the bag
  // and the pets. The JSON goes into the SQL unescaped, so it must not contain single quotes.
  void rows(int id, const std::string& name, const std::string& bag, const std::string& pets) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (`id`, `name`, `角色`) VALUES (" + std::to_string(id) + ", '" + name +
                           "', '{}')"))
        << sql_->error();
    ASSERT_TRUE(sql_->exec("INSERT INTO `数据` (`id`, `背包json`, `宠物json`) VALUES (" + std::to_string(id) + ", '" + bag +
                           "', '" + pets + "')"))
        << sql_->error();
  }
  std::string file(const std::string& name) const { return dir_.read("/排行/" + name); }

  test_support::TempDir dir_;
  std::string old_dir_;
};

TEST_F(ItemBoardsRebuild, OnePassRanksStoredAndOnlineItemsAndPets) {
  // The broken pet text must not cost this character its weapon, and the rows after it must still
  // be read.
  rows(id(0), "甲", "{\"1\":" + item(1, 75, 3, 501) + "}", "not json");
  rows(id(1), "乙", "{}", "{\"1\":" + pet(7, id(1), 70, 0, 0, 0, 3, 4) + "}");
  rows(id(2), "丙", "{\"1\":" + item(1, 75, 9, 502) + "}", "{}");
  // Online, its memory copy holds another weapon than its row.
  character(id(2));
  // The memory copy differs from the row in id and band: 503 at level 85 against 502 at level 75.
  // The board an item lands on therefore shows which source was read.
  cache(id(2), "背包", "{\"1\":" + item(1, 85, 1, 503) + "}");
  cache(id(2), "宠物", "{}");
  online(id(2));
  ASSERT_TRUE(rankings::刷新排行榜());
  const std::string band7 = file("武器70-79.ph");
  // The owner and item ids are joined by a bar, so this also proves the weapon is credited to the
  // right character.
  EXPECT_NE(band7.find(std::to_string(id(0)) + "|501"), std::string::npos);
  EXPECT_EQ(band7.find("|502"), std::string::npos) << "the online character's row was ranked";
  EXPECT_NE(file("武器80-89.ph").find(std::to_string(id(2)) + "|503"), std::string::npos);
  const std::string pets = file("宠物防御.ph");
  // The owner's name 乙 goes out in GBK as D2 D2, so it was looked up in the other table by id.
  EXPECT_NE(pets.find(bytes_of("00 B0 04 02 D2 D2")), std::string::npos) << "the owner 乙 by name";
}

}  // namespace item_boards_test
