// A data file followed while the server runs: read again after each change, not before.
#include "core/live_table.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "support/paths.h"

namespace {

class LiveTableTest : public testing::Test {
 protected:
  void SetUp() override {
    old_run_dir_ = core::run_directory();
    core::set_run_directory(dir_.path());
  }
  void TearDown() override { core::set_run_directory(old_run_dir_); }

  // Sets the file's modification time, so that an edit of the same size is one the
  // table can tell even when both writes fall within one clock tick.
  void touch(long seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir_.path() + "/data/t.json").c_str(), times, 0), 0);
  }

  test_support::TempDir dir_;
  std::string old_run_dir_;
  core::LiveTable table_{"/data/t.json"};
};

TEST_F(LiveTableTest, FollowsTheFileThroughItsChanges) {
  EXPECT_TRUE(table_.get()->empty()) << "no file yet";

  dir_.write("data/t.json", R"({"甲":{"1":5}})");
  touch(1000);
  const core::TableSnapshot first = table_.get();
  EXPECT_EQ(first->integer("//甲.1"), 5);
  EXPECT_EQ(table_.get(), first) << "an unchanged file is not read again";

  dir_.write("data/t.json", R"({"甲":{"1":6}})");
  touch(1000);
  EXPECT_EQ(table_.get(), first) << "same size and time: taken as unchanged";
  touch(2000);
  EXPECT_EQ(table_.get()->integer("//甲.1"), 6) << "same size, new time";

  dir_.write("data/t.json", R"({"甲":{"1":70}})");
  EXPECT_EQ(table_.get()->integer("//甲.1"), 70) << "new size";

  dir_.write("data/t.json", R"({"甲":)");
  EXPECT_TRUE(table_.get()->empty()) << "broken";

  ASSERT_EQ(unlink((dir_.path() + "/data/t.json").c_str()), 0);
  EXPECT_TRUE(table_.get()->empty()) << "gone";
}

TEST_F(LiveTableTest, ReadsGbkDataFiles) {
  dir_.write("data/t.json", "{\"\xD1\xFD\":1}");  // "妖" in GBK
  EXPECT_EQ(table_.get()->integer("妖"), 1);
}

}  // namespace
