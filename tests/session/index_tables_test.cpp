/*
 * Checks the look-up tables that lead from a connection to its slot or team and from an account
 * name to its connection. Each test works on a fresh index and an emptied console log, where
 * refused slot numbers are reported. A look-up that finds no entry returns false and sets its out
 * argument to 0, which is how the tests tell a removed entry from a kept one.
 */
#include "session/index_tables.h"

#include <gtest/gtest.h>

#include "core/console_model.h"
#include "server/startup.h"

namespace {

class IndexTables : public testing::Test {
 protected:
  void SetUp() override {
    // The upper bound for slot numbers is a global, so it is set before the index is used: 2000 is
    // accepted and 2001 is not.
    最大玩家数 = 2000;
    core::ConsoleModel::instance().reset();
  }
  索引类 index;
};

TEST_F(IndexTables, UnknownConnectionHasNoSlot) {
  std::int32_t slot = 99;
  EXPECT_FALSE(index.取客户索引(5, slot));
  EXPECT_EQ(slot, 0);
}

TEST_F(IndexTables, SlotNumbersOutsideTheCapacityAreRefusedAndLogged) {
  struct Case {
    std::int32_t slot;
    bool stored;
  };
  const Case cases[] = {{1, true}, {2000, true}, {2001, false}, {0, false}, {-1, false}};
  net::ConnectionId c = 10;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.slot);
    core::ConsoleModel::instance().reset();
    index.置客户索引(c, k.slot);
    std::int32_t slot = 0;
    EXPECT_EQ(index.取客户索引(c, slot), k.stored);
    EXPECT_EQ(slot, k.stored ? k.slot : 0);
    auto lines = core::ConsoleModel::instance().log_lines("系统日志");
    if (k.stored) {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_TRUE(lines[0].ends_with(" 置客户索引错误" + std::to_string(k.slot))) << lines[0];
    }
    ++c;
  }
}

TEST_F(IndexTables, RefusedSlotNumberLeavesTheOldEntry) {
  index.置客户索引(3, 7);
  index.置客户索引(3, 2001);
  std::int32_t slot = 0;
  EXPECT_TRUE(index.取客户索引(3, slot));
  EXPECT_EQ(slot, 7);
}

TEST_F(IndexTables, ConnectionsSevenAndSeventyAreDifferentKeys) {
  index.置客户索引(7, 1);
  index.置客户索引(70, 2);
  index.删客户索引(7);
  std::int32_t slot = 0;
  EXPECT_FALSE(index.取客户索引(7, slot));
  EXPECT_TRUE(index.取客户索引(70, slot));
  EXPECT_EQ(slot, 2);
}

TEST_F(IndexTables, TeamIndexAboveTheCapacityIsStoredButAnswersFalse) {
  index.置队伍索引(4, 2001);
  std::int32_t team = 0;
  EXPECT_FALSE(index.取队伍索引(4, team));
  // Unlike a slot number, a team index above the capacity is kept: the caller gets false together
  // with 2001, while a removed entry gives false and 0.
  EXPECT_EQ(team, 2001);
  index.置队伍索引(4, 12);
  EXPECT_TRUE(index.取队伍索引(4, team));
  EXPECT_EQ(team, 12);
  index.删队伍索引(4);
  EXPECT_FALSE(index.取队伍索引(4, team));
  EXPECT_EQ(team, 0);
}

TEST_F(IndexTables, SecondLoginOfAnAccountTakesTheEntryOver) {
  net::ConnectionId c = 0;
  EXPECT_FALSE(index.取账号在线("甲", c));
  index.置账号在线("甲", 11);
  index.置账号在线("甲", 12);
  EXPECT_TRUE(index.取账号在线("甲", c));
  EXPECT_EQ(c, 12u);
  index.删账号在线("甲");
  EXPECT_FALSE(index.取账号在线("甲", c));
  EXPECT_EQ(c, 0u);
}

TEST_F(IndexTables, FakePlayerEntriesSitOneConnectionAbove) {
  // Both fake-player setters add one to the connection: the 20 becomes the key 21 in the slot
  // table and the stored value 21 in the account table.
  index.置客户索引假人(20, 5);
  index.置账号在线假人("假", 20);
  std::int32_t slot = 0;
  net::ConnectionId c = 0;
  EXPECT_FALSE(index.取客户索引(20, slot));
  EXPECT_TRUE(index.取客户索引(21, slot));
  EXPECT_EQ(slot, 5);
  EXPECT_TRUE(index.取账号在线("假", c));
  EXPECT_EQ(c, 21u);
}

}  // namespace
