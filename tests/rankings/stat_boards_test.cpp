// The stat and 元婴 boards, the first places they record in 排行第一.json, and the
// recharge notice.
#include "rankings/stat_boards.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/config.h"
#include "core/json_table.h"
#include "net/hex_bytes.h"
#include "rankings/board_file.h"
#include "rankings/first_places.h"
#include "support/paths.h"

namespace stat_boards_test {

using rankings::排行列表;

std::string bytes_of(std::string_view hex) {
  const 字节集 b = 十六进制到字节集(hex);
  return std::string(b.begin(), b.end());
}

// The four stats differ by one, so a board that took the wrong field would show it: 1000 gives 物伤
// 1000, 法伤 1001, 防御 1002 and 速度 1003.
std::string entry(int id, const std::string& name, int stat, int recharge = 0) {
  return R"({"物伤":)" + std::to_string(stat) + R"(,"法伤":)" + std::to_string(stat + 1) + R"(,"防御":)" +
         std::to_string(stat + 2) + R"(,"速度":)" + std::to_string(stat + 3) + R"(,"帮派名称":"青","道行":0,"level":80,)" +
         R"("元婴等级":12,"name":")" + name + R"(","累计":)" + std::to_string(recharge) + R"(,"唯一ID":)" + std::to_string(id) +
         R"(,"门派":2,"外观":6001,"底座":0,"武器":0,"套装":0})";
}

class StatBoards : public testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = core::run_directory();
    // The directory must be switched before the load below, so that boards and first places are
    // read and written under dir_ and not in the real run directory.
    core::set_run_directory(dir_.path());
    rankings::载入排行榜文件();
  }
  void TearDown() override { core::set_run_directory(old_dir_); }
  std::string file(const std::string& name) const { return dir_.read("/排行/" + name); }

  test_support::TempDir dir_;
  std::string old_dir_;
};

TEST_F(StatBoards, EachStatBoardHasItsHeaderFieldAndFirstPlace) {
  // The file starts with entries the stat boards must not touch: another code, a key that is no
  // code, and a second field "2" under 103.
  dir_.write("/排行/排行第一.json", R"({"102":{"79":5},"x":1,"103":{"1":9,"2":3}})");
  const struct {
    void (*build)(const 排行列表&);
    const char* file;
    const char* header;
    const char* stat;  // field code and the 32-bit value of entry 4660
    const char* code;
  } rows[] = {
      {rankings::组物伤排行, "物伤.ph", "F0 D5 00 67 3A 57 5A 9E", "00 03 03 00 00 03 E8", "103"},
      {rankings::组法伤排行, "法伤.ph", "F0 D5 00 68 3A 57 5A 9E", "00 0A 03 00 00 03 E9", "104"},
      {rankings::组速度排行, "速度.ph", "F0 D5 00 69 3A 57 5A 9E", "00 0E 03 00 00 03 EB", "105"},
      {rankings::组防御排行, "防御.ph", "F0 D5 00 6A 3A 57 5A 9E", "00 08 03 00 00 03 EA", "106"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.file);
    r.build(排行列表{{1000, entry(4660, "AB", 1000)}, {900, entry(7, "C", 900)}});
    // The id is sent as eight hex digits in text, so 4660 appears as 00001234. The name AB follows
    // with its length, 02 41 42, and 外观 6001 ends the entry as 17 71.
    const std::string entry_bytes =
        bytes_of("00 06 01 31 04 08") + "00001234" + bytes_of("00 01 04 02 41 42 00 1F 02 00 50 00 2C 02 00 02") +
        bytes_of(r.stat) + bytes_of("00 28 07 17 71");
    const std::string f = file(r.file);
    // Stops here if the board is missing or short, as substr throws when its start lies past the
    // end.
    ASSERT_GT(f.size(), 21u);
    // The board starts at byte 10 with its eight header bytes, then the entry count 00 02 and 01;
    // the first entry begins at byte 21.
    EXPECT_EQ(f.substr(10, 11), bytes_of(r.header) + bytes_of("00 02 01"));
    EXPECT_EQ(f.substr(21, entry_bytes.size()), entry_bytes);
  }
  // Only field "1" under each board's own code is set, to the id of the top entry. 103 goes from 9
  // to 4660 and keeps its "2", the other entries stay, and missing codes are added at the end.
  EXPECT_EQ(rankings::读排行第一().dump(),
            R"({"102":{"79":5},"x":1,"103":{"1":4660,"2":3},"104":{"1":4660},"105":{"1":4660},"106":{"1":4660}})");
}

TEST_F(StatBoards, TheYuanYingBoardCarriesGangAndYuanYingAndNoFirstPlace) {
  rankings::组元婴排行(排行列表{{12, entry(4660, "AB", 1)}});
  // 00 34 is the length of what follows it, 52 bytes. The gang name is sent in GBK, so 青 is C7 E0,
  // and 元婴等级 12 is the 00 0C after 01 56 02.
  EXPECT_EQ(file("元婴.ph"), bytes_of("4D 5A 00 00 00 00 00 00 00 34 F0 D5 00 6B 3A 57 5A 9F 00 01 01 00 06 01 31 04 08") +
                                 "00001234" +
                                 bytes_of("03 57 04 02 C7 E0 00 01 04 02 41 42 01 56 02 00 0C 00 2C 02 00 02 00 28 07 17 71"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/排行/排行第一.json"));
}

// An empty list keeps the board and its first place; a long one is cut at 100.
TEST_F(StatBoards, AnEmptyListKeepsTheBoardAndTheFirstPlace) {
  排行列表 many;
  // Keys fall from 1000 to 851 while ids rise from 100 to 249, so id 100 is first and the last
  // fifty entries are cut.
  for (int i = 0; i < 150; ++i) many.push_back({1000.0 - i, entry(100 + i, "n", 1000 - i)});
  rankings::组物伤排行(many);
  const std::string before = file("物伤.ph");
  EXPECT_EQ(before.substr(18, 3), bytes_of("00 64 01"));
  rankings::组物伤排行(排行列表{});
  EXPECT_EQ(file("物伤.ph"), before);
  // The empty list neither removes the first place nor sets it to 0; id 100 from the long list
  // remains.
  EXPECT_EQ(rankings::读排行第一().dump(), R"({"103":{"1":100}})");
}

TEST_F(StatBoards, TheRechargeNoticeNamesTheFirstThree) {
  const std::string head =
      "庆祝新区，特开放全区充值排行奖励！【第一名奖励：#R随机24级法宝#n】【第二名奖励：#R随机18级法宝#n】【第三名奖励：#R随机神兽#n】"
      "#B当前排名：#n";
  // The notice is compared character by character, so the second #n after the first name is part
  // of the expected text; the other two places have one.
  const std::string first = "【第一名：[#Y甲#n]#n 充值金额：[#R600#n]】";
  const std::string second = "【第二名：[#Y乙#n] 充值金额：[#R500#n]】";
  const std::string third = "【第三名：[#Y丙#n] 充值金额：[#R400#n]】";
  const 排行列表 four{{600, entry(1, "甲", 0, 600)}, {500, entry(2, "乙", 0, 500)}, {400, entry(3, "丙", 0, 400)},
                      {300, entry(4, "丁", 0, 300)}};
  // No entries give an empty text, without even the heading. Fewer than three leave out the
  // missing places, and a fourth entry is not named.
  const struct {
    std::size_t count;
    std::string text;
  } rows[] = {{0, ""}, {1, head + first}, {2, head + first + second}, {4, head + first + second + third}};
  for (const auto& r : rows) {
    // Each round passes the first count entries of the same list and replaces the text of the
    // round before.
    rankings::组累充排行(排行列表(four.begin(), four.begin() + static_cast<std::ptrdiff_t>(r.count)));
    EXPECT_EQ(*rankings::累充排行文本(), r.text) << r.count;
  }
}

}  // namespace stat_boards_test
