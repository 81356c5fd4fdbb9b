// The friend list: the entry's keys and their order, what opening reports, and that a
// reused list never carries one character's friends into another's.
#include "character/friend_store.h"

#include "store_fixture.h"

namespace {

class FriendStoreTest : public StoreTest {};

好友记录 sample_friend() {
  好友记录 r;
  r.名称 = "小明";
  r.ssid = 11;
  r.fzid = 2;
  r.在线 = 1;
  r.门派 = "金";
  r.帮派 = "青龙";
  r.id = 900;
  r.外观 = 6001;
  r.等级 = 88;
  r.友好度 = 35;
  return r;
}

TEST_F(FriendStoreTest, EntryKeysInTheClientsOrder) {
  好友类 friends;
  friends.打开好友(id(0));
  friends.置键值表(900, sample_friend());
  friends.保存好友();
  EXPECT_EQ(cached(id(0), "hy"),
            R"({"900":{"HY_id":900,"HY_mc":"小明","HY_mp":"金","HY_bp":"青龙","HY_wg":6001,"HY_dg":88,)"
            R"("ssid":11,"fzid":2,"HY_yhd":35,"HY_zx":1}})");

  好友记录 back;
  friends.取好友(900, back);
  EXPECT_EQ(back.名称, "小明");
  EXPECT_EQ(back.ssid, 11);
  EXPECT_EQ(back.fzid, 2);
  // Stored as online, but friend 900 is not in the game: the flag shows only for a
  // friend online now.
  EXPECT_EQ(back.在线, 0);
  EXPECT_EQ(friends.取在线标记(900), 1);
  EXPECT_EQ(back.门派, "金");
  EXPECT_EQ(back.帮派, "青龙");
  EXPECT_EQ(back.id, 900);
  EXPECT_EQ(back.外观, 6001);
  EXPECT_EQ(back.等级, 88);
  EXPECT_EQ(back.友好度, 35);

  // A friend that is not in the list reads as all zero.
  friends.取好友(901, back);
  EXPECT_EQ(back.名称, "");
  EXPECT_EQ(back.等级, 0);
}

TEST_F(FriendStoreTest, OpeningReportsWhetherATextIsCached) {
  struct Case {
    const char* name;
    const char* cached;
    bool result;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {"absent", nullptr, false, {}},
      {"not JSON", "oops", true, {}},
      {"a list", R"({"7":{"HY_id":7},"3":{"HY_id":3}})", true, {"7", "3"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int character = id(n++);
    if (c.cached) cache(character, "hy", c.cached);
    好友类 friends;
    EXPECT_EQ(friends.打开好友(character), c.result);
    std::vector<std::string> ids;
    EXPECT_EQ(friends.取全部好友ID(ids), c.ids);
  }
}

TEST_F(FriendStoreTest, ChangesReachTheCacheOnSave) {
  cache(id(0), "hy", R"({"7":{"HY_id":7},"3":{"HY_id":3}})");
  好友类 friends;
  ASSERT_TRUE(friends.打开好友(id(0)));
  EXPECT_TRUE(friends.是否存在(7));
  friends.删除好友(7);
  EXPECT_FALSE(friends.是否存在(7));
  EXPECT_EQ(cached(id(0), "hy"), R"({"7":{"HY_id":7},"3":{"HY_id":3}})");
  friends.保存好友();
  EXPECT_EQ(cached(id(0), "hy"), R"({"3":{"HY_id":3}})");
  EXPECT_TRUE(friends.清空());
  friends.保存好友();
  EXPECT_EQ(cached(id(0), "hy"), "{}");
}

TEST_F(FriendStoreTest, AReusedListStartsEmptyForTheNextCharacter) {
  cache(id(0), "hy", R"({"7":{"HY_id":7}})");
  好友类 friends;
  ASSERT_TRUE(friends.打开好友(id(0)));
  EXPECT_FALSE(friends.打开好友(id(1)));
  好友记录 me = sample_friend();
  me.id = id(0);
  friends.置键值表(id(0), me);
  friends.保存好友();
  std::vector<std::string> ids;
  EXPECT_EQ(friends.取全部好友ID(ids), (std::vector<std::string>{std::to_string(id(0))}));
  EXPECT_EQ(cached(id(1), "hy")->find("\"7\""), std::string::npos);
}

}  // namespace
