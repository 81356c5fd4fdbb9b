// The ready-made appearance of an online character against a fresh build from its
// document, after each kind of change that shows on the map.
#include "world/presence.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "character/document_cache.h"
#include "character/service_fixture.h"
#include "core/clock.h"
#include "net/bytes_text.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "social/teams/team_table.h"
#include "support/client_table_reset.h"
#include "world/appearance_packets.h"

namespace {

using net_test::hex;

constexpr net::ConnectionId kPresenceWalker = 1;
constexpr net::ConnectionId kPresenceLeader = 2;
constexpr std::int32_t kPresenceMap = 5000;

// Two sessions share one map: character 0 walks and is the one compared, character 1 exists to
// lead a team. A test alters a document or a table, then calls expect_same, which compares the
// kept appearance with a new build byte for byte.
class Presence : public CharacterServiceTest {
 protected:
  Presence() : CharacterServiceTest(1'870'000'000) {}

  void SetUp() override {
    CharacterServiceTest::SetUp();
    // A fatal assertion or skip in the base SetUp returns from that function alone, so the state
    // has to be tested here before the tables are touched.
    if (IsSkipped() || HasFatalFailure()) return;
    // The tables outlive a single test, so they are emptied before the two sessions go online;
    // otherwise entries of an earlier test could be served.
    test_support::fresh_client_table(16);
    队伍表().创建();
    在场表().清空();
    online(kPresenceWalker, 0, R"("名字":"行者","等级":65,"头像":6003,"门派":3,"武器":9001,"起飞":0)");
    online(kPresenceLeader, 1, R"("名字":"领队","等级":70,"头像":7001,"门派":1,"起飞":1,"载具":2)");
  }
  void TearDown() override {
    // Runs for both tests, also the one that never fixes the clock, so a fixed time cannot leak
    // into later tests.
    core::clock::release();
    if (sql_) test_support::fresh_client_table();
    CharacterServiceTest::TearDown();
  }
  void clear() override {
    for (int n : {0, 1}) {
      for (std::string_view kind : character::kDocumentSuffixes) 文档缓存().remove(std::to_string(id(n)) + std::string(kind));
      文档缓存().release(id(n));
    }
  }

  // A session on the map bound to character n, its documents held as the entry holds them.
  void online(net::ConnectionId c, int n, const std::string& members) {
    账号记录 a;
    a.账号 = "p" + std::to_string(n);
    ASSERT_TRUE(客户表().客户上线(c, a));
    ASSERT_TRUE(客户表().置ID(c, id(n)));
    坐标记录 target;
    // The walker starts at 40,50 and the leader at 41,50.
    客户表().置坐标(c, 坐标记录{40 + n, 50, 2, kPresenceMap}, target, false);
    std::array<character::LoadedDocument, 8> loaded{};
    loaded[0] = {"{\"ID\":" + std::to_string(id(n)) + "," + members + "}", false};
    loaded[4] = {std::string("{}"), false};
    文档缓存().hold(id(n), loaded);
    ASSERT_TRUE(文档缓存().held(id(n)));
  }

  // Edits a local document and stores it through 置角色, the write the kept appearance has to follow.
  // A failed write ends this helper but not the calling test.
  void change(int n, const std::function<void(角色文档&)>& edit) {
    角色文档 d = 取角色(id(n));
    edit(d);
    ASSERT_TRUE(置角色(d));
  }

  // Position and state are read again from the client table on each call, so a walk shows without
  // a document write.
  在场角色 walker() const {
    在场角色 r;
    r.连接 = kPresenceWalker;
    r.角色ID = 客户表().取坐标_ID_状态(kPresenceWalker, r.坐标, r.状态);
    return r;
  }

  // What the arrival sends from the ready packets, and what a build from the document
  // sends: with the pets (full entry) and without (flight entry).
  void expect_same(const std::string& what) {
    const 在场角色 r = walker();
    const std::vector<在场角色> one{r};
    const std::shared_ptr<const 在场外观> ready = 在场表().取(one).at(0);
    const std::shared_ptr<const 角色文档> d = 看角色(id(0));
    // Both passes use the same ready entry, so appending it with pets must not alter what the pass
    // without pets gets.
    for (bool pets : {true, false}) {
      发送缓冲 fresh;
      取加载外观(fresh, *d, r.坐标);
      取加载状态(fresh, r.角色ID, r.状态);
      // Since the bytes are compared as one run, packet order counts. An ID of 0 sends no packet;
      // the pets flag holds back both pet packets but not the gang icon.
      if (pets && d->integer("跟宠ID") != 0) 取跟宠外观(fresh, *d, r.坐标);
      if (pets && d->integer("跟随宠物ID") != 0) 取宠物跟随外观(fresh, *d, r.坐标);
      if (d->integer("帮派ID") != 0) 帮派图标包(r.角色ID, fresh, d->text("帮派图标"));
      发送缓冲 kept;
      追加在场外观(kept, *ready, r, pets);
      EXPECT_EQ(hex(kept.取内容()), hex(fresh.取内容())) << what << (pets ? "" : ", without pets");
    }
  }
};

// The steps build on each other: each starts from the state the previous one left, so reordering
// them changes what is tested.
TEST_F(Presence, ReadyBytesFollowEveryChangeThatShows) {
  // With the time fixed at 1,700,000,000, a membership until 1,700,000,100 is still running; the
  // later advance of 200 seconds puts it 100 seconds past its end.
  core::clock::fix(std::chrono::system_clock::from_time_t(1'700'000'000));
  struct Step {
    const char* what;
    std::function<void()> apply;
  };
  // Filled when the team is created and read by later steps through the reference captures, so it
  // has to outlive the list.
  std::int32_t team = 0;
  const Step steps[] = {
      {"first build", [] {}},
      {"a weapon worn", [&] { change(0, [](角色文档& d) { d.set_int("武器", 9105); }); }},
      {"a fashion worn (covers the weapon)", [&] { change(0, [](角色文档& d) { d.set_int("时装", 21012); }); }},
      {"transformed", [&] { change(0, [](角色文档& d) { d.set_int("头像", 31002); }); }},
      {"a title", [&] { change(0, [](角色文档& d) { d.set_text("称谓", "初涉渔门"); }); }},
      {"renamed", [&] { change(0, [](角色文档& d) { d.set_text("名字", "新行者"); }); }},
      {"a level up", [&] { change(0, [](角色文档& d) { d.set_int("等级", 66); }); }},
      {"mounted", [&] { change(0, [](角色文档& d) { d.set_int("坐骑", 31003); }); }},
      {"mount hidden", [&] { change(0, [](角色文档& d) { d.set_int("坐骑隐藏", 1); }); }},
      {"flying on a large vehicle",
       [&] { change(0, [](角色文档& d) { d.set_int("起飞", 1), d.set_int("载具", 3); }); }},
      {"infant form", [&] { change(0, [](角色文档& d) { d.set_int("元婴状态", 1), d.set_int("元婴等级", 30); }); }},
      {"joins a gang", [&] { change(0, [](角色文档& d) { d.set_int("帮派ID", 7), d.set_text("帮派图标", "AB"); }); }},
      {"a follow pet and a following pet",
       [&] {
         // Both pet IDs become nonzero here, so from this step on the two passes expect different
         // bytes.
         change(0, [](角色文档& d) {
           d.set_int("跟宠ID", 5001), d.set_int("跟宠模型", 6201), d.set_text("跟宠名字", "小狐");
           d.set_int("跟随宠物ID", 5002), d.set_int("跟随宠物头像", 6202), d.set_text("跟随宠物名字", "小鹤");
         });
       }},
      {"membership bought", [&] { change(0, [](角色文档& d) { d.set_int("会员", 1'700'000'100); }); }},
      {"membership runs out", [] { core::clock::advance(std::chrono::seconds(200)); }},
      {"walks (no document write)",
       [] {
         // Moves the walker from 40,50 to 61,72 in the client table alone.
         坐标记录 target;
         客户表().置坐标(kPresenceWalker, 坐标记录{61, 72, 5, kPresenceMap}, target, false);
       }},
      {"joins a team led by another",
       [&] {
         // The leader must create the team first, as the walker joins by the number this call
         // fills in. The leader is flying at this point, and the next step changes the leader's
         // document, not the walker's.
         ASSERT_TRUE(队伍表().创建队伍(kPresenceLeader, id(1), team));
         ASSERT_TRUE(队伍表().增加队员(team, kPresenceWalker, id(0)));
       }},
      {"the leader lands", [&] { change(1, [](角色文档& d) { d.set_int("起飞", 0), d.set_int("载具", 4); }); }},
      {"steps away from the team", [] { 队伍表().暂离队伍(kPresenceWalker); }},
      {"back with the team", [] { 队伍表().归队处理(kPresenceWalker); }},
      {"leaves the team", [&] { 队伍表().减少队员(team, kPresenceWalker); }},
  };
  // The first step changes nothing, so the initial build is compared before any edit.
  for (const Step& step : steps) {
    step.apply();
    expect_same(step.what);
  }
}

// A character whose documents are not held is drawn from its document at every arrival:
// nothing is kept for it, so a change made behind the server's back still shows.
TEST_F(Presence, NotHeldIsBuiltEachTime) {
  // SetUp left the document held; dropping the hold first makes the writes below go to a character
  // that is not held.
  文档缓存().release(id(0));
  ASSERT_TRUE(文档缓存().set(角色文档键(id(0)), "{\"ID\":" + std::to_string(id(0)) + ",\"名字\":\"甲\",\"等级\":3}"));
  expect_same("not held");
  // The two texts differ in the name alone, so a kept copy of the first would fail the next
  // comparison.
  ASSERT_TRUE(文档缓存().set(角色文档键(id(0)), "{\"ID\":" + std::to_string(id(0)) + ",\"名字\":\"乙\",\"等级\":3}"));
  expect_same("changed in the cache");
  // Both comparisons asked the table for this character, yet it must still have no entry.
  EXPECT_EQ(在场表().数量(), 0u);
}

}  // namespace
