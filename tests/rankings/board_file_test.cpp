// The board files: the level board's bytes, the cut at 100, the frame's length, an empty
// list that leaves the earlier file, and the boards taken into memory at start-up.
#include "rankings/board_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/config.h"
#include "net/hex_bytes.h"
#include "support/paths.h"

namespace board_file_test {

using rankings::排行列表;

std::string bytes_of(std::string_view hex) {
  const 字节集 b = 十六进制到字节集(hex);
  return std::string(b.begin(), b.end());
}

// The name is pasted into the JSON unescaped, so it must not contain quotes or backslashes.
std::string entry(int id, const std::string& name, int level) {
  return R"({"物伤":0,"法伤":0,"防御":0,"速度":0,"帮派名称":"","道行":0,"level":)" + std::to_string(level) +
         R"(,"元婴等级":0,"name":")" + name + R"(","累计":0,"唯一ID":)" + std::to_string(id) +
         R"(,"门派":1,"外观":6001,"底座":0,"武器":0,"套装":0})";
}

// The run directory is process-wide state, so SetUp saves the old one and TearDown puts it back
// before dir_ is destroyed. SetUp does not call 载入排行榜文件; a test that writes boards calls it first,
// because that call creates the 排行 folder.
class BoardFile : public testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = core::run_directory();
    core::set_run_directory(dir_.path());
  }
  void TearDown() override { core::set_run_directory(old_dir_); }
  std::string file(const std::string& name) const { return dir_.read("/排行/" + name); }

  test_support::TempDir dir_;
  std::string old_dir_;
};

TEST_F(BoardFile, TheLevelBoardOfOneEntryIsItsSixtyBytes) {
  rankings::载入排行榜文件();
  rankings::组等级排行(排行列表{{80, entry(10001, "AB", 80)}});
  // Bytes 6 to 9 hold the payload length, big-endian: 0x32 is 50, and with the ten bytes before
  // the payload that makes 60. Bytes 18 and 19 hold the entry count. The entry starts at byte 21
  // with its field count, 6; the id 10001 goes out as the text 00002711, and the look 6001 as 17
  // 71.
  const std::string expected = bytes_of(
      "4D 5A 00 00 00 00 00 00 00 32 F0 D5 00 65 3A 57 5A 9B 00 01 01 00 06 01 31 04 08 30 30 30 30 32 37 31 31 03 57 "
      "04 00 00 01 04 02 41 42 00 1F 02 00 50 00 2C 02 00 01 00 28 07 17 71");
  EXPECT_EQ(file("等级.ph"), expected);
  ASSERT_NE(rankings::取排行榜("等级.ph"), nullptr);
  EXPECT_EQ(*rankings::取排行榜("等级.ph"), expected);
}

TEST_F(BoardFile, AHundredAndFiftyEntriesKeepTheFirstHundredAndTheFrameCountsThePayload) {
  rankings::载入排行榜文件();
  排行列表 list;
  // The list is already in descending order. Entry 99 has id 20099, which is 4E83 in hex, and
  // entry 100 has 4E84, so these two ids mark the cut.
  for (int i = 0; i < 150; ++i) list.push_back({150.0 - i, entry(20000 + i, "名" + std::to_string(i), 150 - i)});
  rankings::组等级排行(list);
  const std::string f = file("等级.ph");
  // This must be an ASSERT: the indexing and substr calls below need a file that reaches past byte
  // 20.
  ASSERT_GT(f.size(), 21u);
  EXPECT_EQ(f.substr(10, 8), bytes_of("F0 D5 00 65 3A 57 5A 9B"));
  EXPECT_EQ(f.substr(18, 3), bytes_of("00 64 01"));
  // Each char goes through uint8_t first; where char is signed, a byte of 0x80 or more would
  // otherwise sign-extend and spoil the sum.
  const auto length = (static_cast<std::uint32_t>(static_cast<std::uint8_t>(f[6])) << 24) |
                      (static_cast<std::uint32_t>(static_cast<std::uint8_t>(f[7])) << 16) |
                      (static_cast<std::uint32_t>(static_cast<std::uint8_t>(f[8])) << 8) |
                      static_cast<std::uint32_t>(static_cast<std::uint8_t>(f[9]));
  EXPECT_EQ(length, f.size() - 10);
  // The hundredth is there, the hundred-and-first is not.
  EXPECT_NE(f.find(bytes_of("08") + "00004E83"), std::string::npos);
  EXPECT_EQ(f.find("00004E84"), std::string::npos);
}

TEST_F(BoardFile, AnEmptyListLeavesTheEarlierFileAndItsCopy) {
  rankings::载入排行榜文件();
  rankings::组等级排行(排行列表{{80, entry(10001, "AB", 80)}});
  const std::string before = file("等级.ph");
  // An empty list must change neither the file nor the copy in memory, so both are compared with
  // the first run's bytes.
  rankings::组等级排行(排行列表{});
  EXPECT_EQ(file("等级.ph"), before);
  EXPECT_EQ(*rankings::取排行榜("等级.ph"), before);
}

TEST_F(BoardFile, AnEntryThatDoesNotParseIsWrittenEmpty) {
  // The entry keeps its six fields, with zero numbers, empty texts and the id 00000000, so the
  // layout stays readable for a client that counts fields.
  EXPECT_EQ(rankings::子等级排行("not json"),
            十六进制到字节集("00 06 01 31 04 08 30 30 30 30 30 30 30 30 03 57 04 00 00 01 04 00 00 1F 02 00 00 00 2C 02 00 "
                             "00 00 28 07 00 00"));
}

// Start-up makes the folder and serves what an earlier run left under the board names;
// other files are no boards.
TEST_F(BoardFile, StartUpTakesTheKnownFilesIntoMemory) {
  rankings::载入排行榜文件();
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() + "/排行"));
  dir_.write("/排行/道行80-89.ph", "band");
  dir_.write("/排行/武器130-139.ph", "weapons");
  dir_.write("/排行/其他.ph", "other");
  // The first load made the folder; this second one plays the next start-up and picks up the files
  // written in between.
  rankings::载入排行榜文件();
  ASSERT_NE(rankings::取排行榜("道行80-89.ph"), nullptr);
  EXPECT_EQ(*rankings::取排行榜("道行80-89.ph"), "band");
  EXPECT_EQ(*rankings::取排行榜("武器130-139.ph"), "weapons");
  EXPECT_EQ(rankings::取排行榜("其他.ph"), nullptr);
}

}  // namespace board_file_test
