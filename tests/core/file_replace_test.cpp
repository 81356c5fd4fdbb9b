// Replacing a whole file: the new bytes, the old permission bits, no temporary file left
// behind, and the old file untouched when the replacement cannot be made.
#include "core/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/paths.h"

namespace {

// Entries of a folder, files and folders alike.
long file_count(const std::string& folder) {
  return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
}

mode_t mode_of(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(ReplaceFile, WritesTheBytesAndKeepsThePermissionBits) {
  test_support::TempDir dir;
  const std::string path = dir.path() + "/配置.json";
  dir.write("/配置.json", "old and longer than the new content");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(core::replace_file(path, "new"));
  EXPECT_EQ(dir.read("/配置.json"), "new");
  EXPECT_EQ(mode_of(path), 0640u);
  EXPECT_EQ(file_count(dir.path()), 1);

  // A file that did not exist is the server's own: only its user reads it.
  const std::string fresh = dir.path() + "/新.json";
  ASSERT_TRUE(core::replace_file(fresh, ""));
  EXPECT_EQ(mode_of(fresh), 0600u);
}

TEST(ReplaceFile, AFailedReplacementLeavesWhatWasThere) {
  test_support::TempDir dir;
  // A folder where the file should be: the rename cannot put a file over it.
  dir.write("/占位/里面", "x");
  EXPECT_FALSE(core::replace_file(dir.path() + "/占位", "new"));
  EXPECT_EQ(dir.read("/占位/里面"), "x");
  EXPECT_EQ(file_count(dir.path()), 1);
  // A folder that does not exist.
  EXPECT_FALSE(core::replace_file(dir.path() + "/没有/配置.json", "new"));
  EXPECT_EQ(file_count(dir.path()), 1);
}

}  // namespace
