// Appends of the private files: whole, in the order handed in, off the calling thread,
// and none lost when the worker pool stops under them.
#include "core/private_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "core/thread_pool.h"
#include "support/concurrency.h"
#include "support/paths.h"

namespace {

using namespace std::chrono_literals;

// The number and the brackets make a lost, torn or swapped record show up in a plain text
// comparison.
std::string record(int n) { return "<记录" + std::to_string(n) + ">"; }

class PrivateFileAppend : public testing::Test {
 protected:
  void TearDown() override {
    core::线程池().停止(0);
    // The tests share one pool, so each waits until it has really stopped before the next test
    // creates it again.
    EXPECT_TRUE(test_support::eventually([] { return core::线程池().取状态() == core::线程池类::已停止; }));
  }
  std::string path() const { return dir_.path() + "/错误目录/数据异常.txt"; }
  test_support::TempDir dir_;
};

TEST_F(PrivateFileAppend, RecordsArriveWholeInTheOrderHandedIn) {
  // Five workers could write side by side; the order must hold all the same.
  ASSERT_TRUE(core::线程池().创建(5, 5));
  std::string expected;
  for (int n = 0; n < 500; ++n) {
    core::append_private_file_later(path(), record(n));
    expected += record(n);
  }
  ASSERT_TRUE(core::wait_private_file_appends(10s));
  EXPECT_EQ(dir_.read("错误目录/数据异常.txt"), expected);
  struct stat st {};
  ASSERT_EQ(stat(path().c_str(), &st), 0);
  // The mask leaves only the permission bits: the owner may read and write, nobody else may do
  // anything.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PrivateFileAppend, WithoutAPoolTheCallerWrites) {
  core::append_private_file_later(path(), record(1));
  // Read without waiting: with no pool, the append is done when the call returns.
  EXPECT_EQ(dir_.read("错误目录/数据异常.txt"), record(1));
}

TEST_F(PrivateFileAppend, RecordsQueuedWhenThePoolStopsAreStillWritten) {
  test_support::Gate gate;
  ASSERT_TRUE(core::线程池().创建(1, 1));
  ASSERT_TRUE(core::线程池().投递任务([&gate] { gate.pass(); }));
  ASSERT_TRUE(gate.wait_for_waiters(1));
  // The only worker is held, so the writer task waits in the queue that the stop drops.
  core::append_private_file_later(path(), record(1));
  core::append_private_file_later(path(), record(2));
  ASSERT_TRUE(core::线程池().停止(2));
  // Opened only after the stop; a worker released earlier could take the writer task from the
  // queue, and the test would no longer cover a dropped one.
  gate.open();
  ASSERT_TRUE(core::wait_private_file_appends(10s));
  EXPECT_EQ(dir_.read("错误目录/数据异常.txt"), record(1) + record(2));
}

TEST_F(PrivateFileAppend, AppendKeepsWhatTheFileHeldAndRefusesALink) {
  dir_.write("old.txt", "旧");
  ASSERT_TRUE(core::append_private_file(dir_.path() + "/old.txt", "新"));
  EXPECT_EQ(dir_.read("old.txt"), "旧新");
  ASSERT_EQ(symlink((dir_.path() + "/old.txt").c_str(), (dir_.path() + "/link.txt").c_str()), 0);
  EXPECT_FALSE(core::append_private_file(dir_.path() + "/link.txt", "x"));
  // The link's target is unchanged, so the refused append wrote nothing through it.
  EXPECT_EQ(dir_.read("old.txt"), "旧新");
}

}  // namespace
