// The monsters of the ghost-hunt, 除暴 and bounty tasks: one per owner, on the points of
// their kind, paced like the owner's chat, and gone with the owner's tasks. Names and
// looks come from a scripted random source, points from a fixed counter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "monster_world.h"
#include "session/client_table.h"
#include "world/appearance_packets.h"
#include "world/frames.h"

namespace {

using namespace battle_test;
using test_support::ProtocolClient;

// A counter whose draw of the kind's points finds a line (on the map named, when one is).
std::uint32_t counter_with_point(std::string_view kind, std::string_view map = {}) {
  // The search has no upper limit, so a kind without a line on the named map would hang the test.
  // The matching counter stays fixed on return, and callers rely on that for their next draw.
  for (std::uint32_t counter = 1;; ++counter) {
    core::random::fix_counter(counter);
    const std::string line = 怪物注册表().取随机坐标(kind);
    // An empty map accepts the first non-empty line, because every string starts with the empty
    // prefix.
    if (!line.empty() && line.starts_with(map)) return counter;
  }
}

// The helpers run registry calls through logic and bring the results out by reference, so they
// rely on logic having finished when it returns.
class TaskMonsters : public MonsterWorld {
 protected:
  // The ghost (or bandit) of the character n.
  bool ghost(int n, std::int32_t& id, bool bandit = false) {
    bool stored = false;
    std::string name, point;
    // The parameter id hides the fixture's id(n), hence this->id. The owner document carries just
    // the ID, which is enough for the monster's 归属.
    const 角色文档 owner = 角色文档::from_text("{\"ID\":" + std::to_string(this->id(n)) + "}");
    logic([&] {
      stored = bandit ? registry().增加除暴怪物(id, name, point, owner) : registry().增加抓鬼怪物(id, name, point, owner);
    });
    return stored;
  }
  // Unlike a ghost, a bounty is asked for with the owner's name and connection. The name passed is
  // built from the character id.
  bool bounty(int n, std::int32_t& id, std::string& name) {
    bool stored = false;
    std::string point;
    const net::ConnectionId c = connection(n);
    const std::string owner = "检" + std::to_string(this->id(n));
    logic([&] { stored = registry().增加悬赏怪物(id, name, point, owner, c); });
    return stored;
  }
  // Called for its side effect: the chat line leaves the time stamp that the next task request is
  // measured against. Both outputs are dropped.
  void stamp(int n) {
    const net::ConnectionId c = connection(n);
    logic([&] {
      std::int32_t character = 0, previous = 0;
      客户表().喊话(c, character, previous);
    });
  }
  static std::size_t monsters() {
    std::size_t n = 0;
    logic([&] { n = registry().怪物数(); });
    return n;
  }
};

TEST_F(TaskMonsters, GhostAndBanditOfTheOwnerOnTheirPoints) {
  struct Case {
    const char* what;
    bool bandit;
    std::vector<std::int32_t> draws;  // the name, then the look's coin toss out of 10000
    const char* name;
    std::int32_t look;
    std::int32_t map;
    const char* dialog;
  };
  // The tosses sit on the edge of the even chance: 5000 still gives look 6140, while 5001 already
  // gives 6141.
  const Case cases[] = {
      {"ghost, toss won", false, {2, 5000}, "心眼鬼", 6140, kUnderworld,
       "就你们还想度化我？拿命来吧。[【抓鬼】为民除害][我先准备准备/离开]"},
      {"ghost, toss lost", false, {5, 5001}, "短命鬼", 6141, kUnderworld,
       "就你们还想度化我？拿命来吧。[【抓鬼】为民除害][我先准备准备/离开]"},
      {"bandit", true, {1, 1}, "强盗黄扒皮", 6201, kOutskirts,
       "想抓我得先问问我手中的家伙答不答应。[【除暴】为民除害][我先准备准备/离开]"},
  };
  // One watcher stands on each possible map, so every case can check both that the monster's map
  // is told and that the other map hears nothing.
  ProtocolClient& underworld = player(1, {10, 10, 0, kUnderworld});
  ProtocolClient& outskirts = player(2, {10, 10, 0, kOutskirts});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptying the registry lets each case expect id 100000 again and keeps the previous case's
    // monster from blocking the same owner.
    test_support::lay_monsters(std::nullopt);
    const std::uint32_t counter = counter_with_point(c.bandit ? "除暴" : "抓鬼", c.bandit ? "揽仙镇外(" : "");
    // Drawn with the counter the helper left fixed, so this is the point the spawn should pick.
    // The counter is fixed again below before the real request.
    const std::string expected_point = registry().取随机坐标(c.bandit ? "除暴" : "抓鬼");
    const 坐标记录 at = 文本到坐标(expected_point);
    core::random::fix_counter(counter);
    core::random::script(c.draws);

    std::int32_t id = 0;
    std::string name, point;
    const 角色文档 owner = 角色文档::from_text("{\"ID\":" + std::to_string(this->id(0)) + "}");
    logic([&] {
      EXPECT_TRUE(c.bandit ? registry().增加除暴怪物(id, name, point, owner)
                           : registry().增加抓鬼怪物(id, name, point, owner));
    });
    EXPECT_EQ(id, 100000);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(point, expected_point);
    EXPECT_EQ(at.地图, c.map);
    // The comparison is on text, so the order of the keys matters as well as their values. 消失
    // holds the time of the spawn.
    const std::string stored = "{\"100000\":{\"名字\":\"" + std::string(c.name) + "\",\"x\":" + std::to_string(at.x) +
                               ",\"y\":" + std::to_string(at.y) + ",\"z\":6,\"ID\":100000,\"头像\":" +
                               std::to_string(c.look) + ",\"对话\":\"" + c.dialog + "\",\"归属\":" +
                               std::to_string(this->id(0)) + ",\"地图\":" + std::to_string(c.map) +
                               ",\"消失\":" + std::to_string(取时间戳()) + "}}";
    EXPECT_EQ(cached_registry(), stored);
    logic([&] { EXPECT_TRUE(registry().任务类怪物是否存在(100000, this->id(0))); });

    // The expected frame is built from the stored monster itself, so the packet sent must agree
    // with what the registry kept.
    发送缓冲 appear;
    加载怪物外观(appear, *monster(100000));
    const std::vector<字节集> seen = drain(c.map == kOutskirts ? outskirts : underworld);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(net_test::hex(seen[0]), net_test::hex(appear.取内容()));
    EXPECT_TRUE(sent_nothing(c.map == kOutskirts ? underworld : outskirts));
  }
}

TEST_F(TaskMonsters, OneGhostPerOwner) {
  player(0, {10, 10, 0, kTown});
  std::int32_t first = 0;
  ASSERT_TRUE(ghost(0, first));
  const std::int64_t free = free_ids();
  // Moving the clock on keeps the pacing rule out of the way: the refusal must come from the ghost
  // that already stands.
  set_now(12, 0, 3);
  std::int32_t second = 0;
  EXPECT_FALSE(ghost(0, second));
  // A refused request must not use up an id from the pool.
  EXPECT_EQ(free_ids(), free);
  EXPECT_EQ(monsters(), 1u);
  EXPECT_TRUE(monster(first));
  // The bandit is another kind; another owner may have a ghost.
  set_now(12, 0, 6);
  core::random::fix_counter(counter_with_point("除暴"));
  EXPECT_TRUE(ghost(0, second, true));
  EXPECT_TRUE(ghost(1, second));
  EXPECT_EQ(monsters(), 3u);
}

// The task request shares the stamp of the owner's chat lines and of its other paced
// requests; it is checked only while some monster stands on the maps.
TEST_F(TaskMonsters, RequestsTooCloseTogetherCostTheConnection) {
  struct Case {
    const char* what;
    bool monster_stands;
    int seconds_after;
    bool disconnected;
  };
  // The limit is two seconds: gaps of 0 and 1 are refused and cost the connection, a gap of 2
  // passes. The last row repeats the gap of 1 with no monster standing, and it passes.
  const Case cases[] = {
      {"one second after a chat line", true, 1, true},
      {"in the same second", true, 0, true},
      {"two seconds after", true, 2, false},
      {"one second after, on empty maps", false, 1, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::lay_monsters(c.monster_stands
                                   ? R"({"100000":{"名字":"山魈","ID":100000,"地图":1000,"消失":1}})"
                                   : std::optional<std::string>());
    // Each case takes a new player, since a refused one has lost its connection.
    ProtocolClient& owner = player(n, {10, 10, 0, kTown});
    set_now(12, 0, 0);
    stamp(n);
    set_now(12, 0, c.seconds_after);
    const std::int64_t free = free_ids();
    std::int32_t id = 0;
    EXPECT_EQ(ghost(n, id), !c.disconnected);
    if (c.disconnected) {
      EXPECT_TRUE(owner.closed_within());
      EXPECT_EQ(free_ids(), free) << "the id went back";
    } else {
      EXPECT_TRUE(owner.served());
    }
    ++n;
  }
}

TEST_F(TaskMonsters, BountyIsNamedAfterItsOwner) {
  struct Case {
    std::int32_t draw;
    const char* kind;
    std::int32_t look;
  };
  const Case cases[] = {{1, "红衣剑客", 6244}, {2, "刀斧手", 6245}, {3, "火扇儒生", 6249}};
  player(0, {10, 10, 0, kTown});
  const std::string owner = "检" + std::to_string(id(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The previous bounty must be gone first, because a second request by the same owner is
    // refused.
    test_support::lay_monsters(std::nullopt);
    core::random::fix_counter(counter_with_point(""));
    core::random::script({c.draw});
    std::int32_t monster_id = 0;
    std::string name;
    ASSERT_TRUE(bounty(0, monster_id, name));
    // The caller gets the bare kind back, while the stored monster's name has the owner's name and
    // 的 in front.
    EXPECT_EQ(name, c.kind);
    const std::optional<怪物记录> m = monster(monster_id);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text("名字"), owner + "的" + c.kind);
    EXPECT_EQ(m->integer("头像"), c.look);
    // For a bounty 归属 is the owner's name and the number goes to 归属ID; a ghost or bandit keeps the
    // number in 归属.
    EXPECT_EQ(m->text("归属"), owner);
    EXPECT_EQ(m->integer("归属ID"), id(0));
    EXPECT_EQ(m->integer("状态"), 0);
    EXPECT_EQ(m->text("对话"), "想抓我得先问问我手中的家伙答不答应。[【悬赏】铲除叛逆][我先准备准备/离开]");
    EXPECT_NE(m->integer("地图"), kArena);
  }
}

TEST_F(TaskMonsters, BountyNeedsACharacter) {
  std::int32_t id = 0;
  std::string name, point;
  // With no character behind the connection the request fails before anything is kept: the id pool
  // stays full and no monster is added.
  logic([&] { EXPECT_FALSE(registry().增加悬赏怪物(id, name, point, "无名", 0)); });
  EXPECT_EQ(free_ids(), 10000);
  EXPECT_EQ(monsters(), 0u);
}

// The owner's monsters go together with its bounty and 除暴 tasks: each task removal is
// sent once, however many monsters there were.
TEST_F(TaskMonsters, OwnersMonstersGoWithTheirTasks) {
  ProtocolClient& owner = player(0, {10, 10, 0, kUnderworld});
  player(1, {10, 10, 0, kTown});
  cache(id(0), "任务", R"({"悬赏任务":{"名字":"悬赏任务"},"为民除暴":{"名字":"为民除暴"},"抓鬼任务":{"名字":"抓鬼任务"}})");
  core::random::fix_counter(counter_with_point("抓鬼"));
  std::int32_t ghost_id = 0, bounty_id = 0, other_id = 0;
  std::string name;
  ASSERT_TRUE(ghost(0, ghost_id));
  set_now(12, 0, 3);
  ASSERT_TRUE(bounty(0, bounty_id, name));
  ASSERT_TRUE(ghost(1, other_id));
  // Discards the frames of the spawns, so that what is read later comes from the removal.
  drain(owner);

  logic([&] { registry().刷包删除关联怪物(id(0)); });
  EXPECT_FALSE(monster(ghost_id));
  EXPECT_FALSE(monster(bounty_id));
  EXPECT_TRUE(monster(other_id));
  // The ghost itself is removed, but its task stays.
  EXPECT_EQ(cached(id(0), "任务").member_names(), std::vector<std::string>{"抓鬼任务"});
  std::vector<std::string> removals;
  // Other frames, such as those about the vanishing monsters, are passed over. The first 12 bytes
  // are cut so that just the task's part is compared.
  for (const 字节集& f : drain(owner)) {
    if (net_test::command_code(f) == 0xF071) removals.push_back(net_test::hex(std::span(f).subspan(12)));
  }
  EXPECT_EQ(removals, (std::vector<std::string>{"00 01 " + world_test::text8("悬赏任务"),
                                                "00 01 " + world_test::text8("为民除暴")}));
}

// A second bounty request ends the first bounty and the owner's tasks.
TEST_F(TaskMonsters, SecondBountyEndsTheFirst) {
  ProtocolClient& owner = player(0, {10, 10, 0, kTown});
  cache(id(0), "任务", R"({"悬赏任务":{"名字":"悬赏任务"}})");
  core::random::fix_counter(counter_with_point(""));
  std::int32_t first = 0, second = 0;
  std::string name;
  ASSERT_TRUE(bounty(0, first, name));
  drain(owner);
  // Three seconds is past the pacing limit, so the false below comes from the standing bounty.
  set_now(12, 0, 3);
  EXPECT_FALSE(bounty(0, second, name));
  EXPECT_EQ(monsters(), 0u);
  // The count is back at its full 10000, so neither the first bounty nor the refused one still
  // holds an id.
  EXPECT_EQ(free_ids(), 10000);
  EXPECT_TRUE(cached(id(0), "任务").member_names().empty());
}

}  // namespace
