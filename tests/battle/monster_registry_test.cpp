// The world monster registry against the real monster cache and players on the sample's
// maps: the free ids a start finds, the cached copy, the removals and what the maps are
// told, the fight lock, the point lists.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "character/appearance.h"
#include "core/config.h"
#include "core/time_helpers.h"
#include "monster_world.h"
#include "net/packet_writer.h"
#include "support/paths.h"
#include "support/system_log.h"
#include "world/figures.h"
#include "world/map_cache.h"

namespace {

using namespace battle_test;
using test_support::ProtocolClient;

// Makes one member of the stored object, without the outer braces, so callers join several with
// commas. What goes in extra must bring its own leading comma. Despite its key, 消失 holds the time
// the monster was spawned, in seconds.
std::string record(std::int32_t id, std::int32_t map, std::int32_t spawned, const std::string& extra = "") {
  return "\"" + std::to_string(id) + "\":{\"名字\":\"山魈\",\"x\":30,\"y\":40,\"z\":6,\"ID\":" + std::to_string(id) +
         ",\"头像\":6215,\"地图\":" + std::to_string(map) + ",\"消失\":" + std::to_string(spawned) + extra + "}";
}

// 1036: the player clicks the object with that id.
字节集 click(std::int32_t id) {
  封包写入类 w;
  w.写短整数(0x1036, true);
  w.写整数(id, true);
  w.写字节(0);
  return w.取字节集();
}

// Adds nothing to the base; it gives the tests below a suite name of their own.
class MonsterRegistry : public MonsterWorld {};

// The pool has 10000 ids from 100000 on. A start takes out those held by stored monsters and
// queues the rest in rising order.
TEST_F(MonsterRegistry, StartFindsTheFreeIdsTheStoredMonstersLeave) {
  struct Case {
    const char* what;
    std::optional<std::string> stored;
    std::int32_t start;
    std::int64_t free;
    std::vector<std::int32_t> first;
  };
  // Two records leave 10000 - 2 = 9998 ids, and the draws step over 100000 and 100005. A record
  // whose ID differs from its key, or an entry that is no object, holds back no id. A start value
  // of 10000 leaves the pool empty.
  const Case cases[] = {
      {"no key", std::nullopt, 0, 10000, {100000, 100001, 100002}},
      {"records 100000 and 100005",
       "{" + record(100000, kTown, 1) + "," + record(100005, kTown, 1) + "}",
       0,
       9998,
       {100001, 100002, 100003, 100004, 100006}},
      {"a record under another id, and no object", R"({"100000":{"ID":100001},"100002":7})", 0, 10000, {100000}},
      {"start value 10000", std::nullopt, 10000, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::lay_monsters(c.stored);
    logic([&] { registry().创建(c.start); });
    // Counted before the draws below, which take ids out of the pool.
    EXPECT_EQ(free_ids(), c.free);
    std::vector<std::int32_t> taken;
    logic([&] {
      std::int32_t id = 0;
      // The size is tested first, so the loop never draws an id beyond the expected ones.
      for (std::size_t i = 0; i < c.first.size() && registry().索引是否已调用(id); ++i) taken.push_back(id);
      // One more draw: it fails just for the empty pool, so the other starts are shown to have ids
      // beyond those listed.
      EXPECT_EQ(c.start >= 10000, !registry().索引是否已调用(id));
    });
    EXPECT_EQ(taken, c.first);
  }
}

// A restart finds what the last server stored, and nothing stays locked by a battle that
// ended with it.
TEST_F(MonsterRegistry, StoredMonstersStayAndLoseTheirFightLock) {
  // 状态 1 is a fight lock saved with the monster. Loading drops it but keeps the level beside it.
  test_support::lay_monsters("{" + record(100007, kTown, 取时间戳(), R"(,"状态":1,"等级":70)") + "}");
  ASSERT_TRUE(monster(100007));
  EXPECT_EQ(monster(100007)->integer("等级"), 70);
  logic([] { EXPECT_EQ(registry().检查状态(100007), 0); });
}

// The pass takes the ids that battles hold. A monster goes once it is 900 s old unless a battle
// holds it, and a locked one that no battle holds goes at any age.
TEST_F(MonsterRegistry, ExpiryPassRemovesTheOldUnlessFought) {
  ProtocolClient& town = player(0, {10, 10, 0, kTown});
  const std::int32_t now = 取时间戳();
  test_support::lay_monsters("{" + record(100001, kTown, now - 900) + "," + record(100002, kTown, now - 899) + "," +
                             record(100003, kTown, now - 5000) + "," + record(100004, kTown, now + 60) + "," +
                             record(100005, kTown, now) + "}");
  // Both get the lock, but just 100003 is named to the pass below. 100005 was spawned this second,
  // so its lock without a battle is what removes it.
  logic([] { ASSERT_TRUE(registry().锁定挑战(100003)); });
  logic([] { ASSERT_TRUE(registry().锁定挑战(100005)); });
  logic([] { registry().删除可消失怪物({100003}); });
  EXPECT_FALSE(monster(100001)) << "spawned exactly 900 s ago";
  EXPECT_TRUE(monster(100002)) << "899 s ago";
  EXPECT_TRUE(monster(100003)) << "a team fights it";
  EXPECT_TRUE(monster(100004)) << "spawned later than now";
  EXPECT_FALSE(monster(100005)) << "locked, but no battle holds it";
  // The map hears of the two removed monsters and of no other.
  EXPECT_EQ(objects(drain(town), 0x2FFD), (std::vector<std::int64_t>{100001, 100005}));

  // The fight lost, the lock goes: the next pass takes it.
  logic([] { registry().更新状态(100003, 0); });
  // No battle is named now and the lock is off, so its age of 5000 s counts at last.
  logic([] { registry().删除可消失怪物({}); });
  EXPECT_FALSE(monster(100003));
  EXPECT_EQ(配置表::from_text(cached_registry()).member_names(),
            (std::vector<std::string>{"100002", "100004"}));
}

TEST_F(MonsterRegistry, FightLockIsOneTestAndSet) {
  test_support::lay_monsters("{" + record(100001, kTown, 取时间戳()) + "}");
  logic([] {
    EXPECT_TRUE(registry().锁定挑战(100001));
    EXPECT_EQ(registry().检查状态(100001), 1);
    EXPECT_FALSE(registry().锁定挑战(100001)) << "a second team finds it taken";
    EXPECT_FALSE(registry().锁定挑战(100009)) << "no such monster";
    // The lock does not hold up a direct removal. Afterwards the state reads 0 as for a free
    // monster, so only the failing lock tells a challenger that it is gone.
    registry().删除怪物(100001);
    EXPECT_EQ(registry().检查状态(100001), 0) << "a late challenge finds it free";
    EXPECT_FALSE(registry().锁定挑战(100001)) << "and gone";
  });
  // The removal reaches the cached copy too; an empty table is stored as an empty object.
  EXPECT_EQ(cached_registry(), "{}");
}

TEST_F(MonsterRegistry, RemovalTellsItsMapAndQueuesTheIdLast) {
  ProtocolClient& town = player(0, {10, 10, 0, kTown});
  ProtocolClient& city = player(1, {10, 10, 0, kCity});
  const std::int32_t now = 取时间戳();
  test_support::lay_monsters("{" + record(100001, kTown, now) + "," + record(100002, kCity, now) + "}");
  logic([] { registry().删除怪物(100001); });

  发送缓冲 vanish;
  // The expected packet comes from the function that writes a vanishing figure, so the comparison
  // covers every byte.
  取角色消失(vanish, 100001);
  const std::vector<字节集> seen = drain(town);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(net_test::hex(seen[0]), net_test::hex(vanish.取内容()));
  EXPECT_TRUE(sent_nothing(city));
  EXPECT_EQ(配置表::from_text(cached_registry()).member_names(), std::vector<std::string>{"100002"});
  // The ids are taken out to see their order. 100002 is still in use, which leaves 9999. The freed
  // 100001 stands last, so it is not given out again until the others have been.
  const std::vector<std::int32_t> ids = drain_ids();
  ASSERT_EQ(ids.size(), 9999u);
  EXPECT_EQ(ids.front(), 100000);
  EXPECT_EQ(ids.back(), 100001) << "behind every id never used";

  // An id the table does not hold changes and writes nothing.
  ASSERT_TRUE(怪物缓存().set("怪物", "外来"));
  logic([] { registry().删除怪物(100001); });
  EXPECT_EQ(cached_registry(), "外来");
}

TEST_F(MonsterRegistry, ClearingAMapSparesTheOthers) {
  ProtocolClient& town = player(0, {10, 10, 0, kTown});
  ProtocolClient& city = player(1, {10, 10, 0, kCity});
  const std::int32_t now = 取时间戳();
  test_support::lay_monsters("{" + record(100001, kTown, now) + "," + record(100002, kCity, now) + "," +
                             record(100003, kTown, now) + "}");
  // Two of the three monsters go and their ids return, so just 100002's is missing from the 10000.
  logic([] { registry().地图id删除怪物(kTown); });
  EXPECT_EQ(objects(drain(town), 0x2FFD), (std::vector<std::int64_t>{100001, 100003}));
  EXPECT_TRUE(sent_nothing(city));
  EXPECT_TRUE(monster(100002));
  EXPECT_EQ(free_ids(), 9999);

  // The town has nothing left to hear about; the remaining monster's own map is told, and its id
  // completes the pool.
  logic([] { registry().清空怪物(); });
  EXPECT_EQ(objects(drain(city), 0x2FFD), (std::vector<std::int64_t>{100002}));
  EXPECT_EQ(free_ids(), 10000);
  EXPECT_EQ(cached_registry(), "{}");
}

// The table in memory is what players see: a record stored in the cache by someone else
// is never shown and goes with the next pass.
TEST_F(MonsterRegistry, ARecordWrittenIntoTheCacheIsNeverShown) {
  ProtocolClient& town = player(0, {10, 10, 0, kTown});
  const std::string outside = "{" + record(100003, kTown, 取时间戳(), R"(,"对话":"外来者[离开]")") + "}";
  // Written straight to the cache, past the registry, whose table in memory stays empty.
  ASSERT_TRUE(怪物缓存().set("怪物", outside));

  logic([] {
    发送缓冲 shown;
    取地图怪物(shown, kTown);
    EXPECT_EQ(shown.取长度(), 0) << "no FF F9 at map entry";
  });
  // The click goes through a real connection, and the registry does not fall back on the cache to
  // answer it.
  ASSERT_TRUE(town.send_packet(click(100003)));
  EXPECT_TRUE(sent_nothing(town)) << "no dialog on 1036";

  // The pass saves the table even though it removes nothing, which wipes out the foreign record.
  // Removing an unknown id, by contrast, writes nothing.
  logic([] { registry().删除可消失怪物({}); });
  EXPECT_EQ(cached_registry(), "{}");
}

// The stop writes the table whatever the cache holds meanwhile.
TEST_F(MonsterRegistry, TheStopWritesTheTableLast) {
  const std::string table = "{" + record(100004, kCity, 1700000000, R"(,"等级":90)") + "}";
  test_support::lay_monsters(table);
  ASSERT_TRUE(怪物缓存().set("怪物", "外来"));
  logic([] { registry().最后保存(); });
  // Compared as text, so the save must keep the keys in the order record() writes them, with no
  // spaces and no added key.
  EXPECT_EQ(cached_registry(), table);
}

TEST_F(MonsterRegistry, LevelAndTaskOwnerLookUps) {
  // A numeric 归属 is the owner's id. A text 归属 is the owner's name, and the id then stands in 归属ID.
  // So the name "777" must not match owner 777, with or without a 归属ID beside it.
  test_support::lay_monsters(
      "{" + record(100001, kTown, 1, R"(,"等级":85,"归属":777)") + "," +
      record(100002, kTown, 1, R"(,"归属":"777","归属ID":778)") + "," + record(100003, kTown, 1, R"(,"归属":"777")") +
      "}");
  struct Case {
    const char* what;
    std::int32_t id;
    std::int32_t owner;
    bool exists;
  };
  const Case cases[] = {
      {"a ghost of the owner", 100001, 777, true},
      {"a ghost of another", 100001, 778, false},
      {"a bounty of the owner", 100002, 778, true},
      {"a bounty whose owner's name reads as the id", 100002, 777, false},
      {"an owner's name that reads as the id", 100003, 777, false},
      {"another id than the owner's bounty", 100009, 778, false},
  };
  logic([&] {
    for (const Case& c : cases) EXPECT_EQ(registry().任务类怪物是否存在(c.id, c.owner), c.exists) << c.what;
    EXPECT_EQ(registry().取怪物等级(100001), 85);
    // A monster without a level and an id without a monster both read as 0.
    EXPECT_EQ(registry().取怪物等级(100002), 0);
    EXPECT_EQ(registry().取怪物等级(100009), 0);
  });
}

// Point lists: a fixed counter draws one file and one line of it.
TEST_F(MonsterRegistry, PointKindsDrawFromTheirFiles) {
  struct Case {
    const char* kind;
    std::set<std::string> maps;
  };
  // An empty kind and an unknown one draw from the same thirteen maps.
  const Case cases[] = {
      {"元魔", {"试道场"}},
      {"抓鬼", {"幽冥地府"}},
      {"海盗", {"无名小镇"}},
      {"海盗A", {"东海渔村"}},
      {"宝箱", {"天墉城"}},
      {"除暴", {"揽仙镇外", "官道南", "官道北", "桃柳林", "轩辕庙", "轩辕坟一层", "轩辕坟二层", "轩辕坟三层"}},
      {"", {"揽仙镇", "揽仙镇外", "天墉城", "无名小镇", "东海渔村", "逍遥仙境", "官道南", "官道北", "桃柳林", "轩辕庙",
            "轩辕坟一层", "轩辕坟二层", "轩辕坟三层"}},
      {"随便", {"揽仙镇", "揽仙镇外", "天墉城", "无名小镇", "东海渔村", "逍遥仙境", "官道南", "官道北", "桃柳林",
                "轩辕庙", "轩辕坟一层", "轩辕坟二层", "轩辕坟三层"}},
  };
  for (const Case& c : cases) {
    std::set<std::string> drawn;
    for (std::uint32_t counter = 0; counter < 400; ++counter) {
      // Fixed counters make the 400 draws repeatable. The sets must be equal, so each listed map
      // has to turn up at least once and no other may.
      core::random::fix_counter(counter * 7919);
      const std::string line = registry().取随机坐标(c.kind);
      ASSERT_FALSE(line.empty()) << c.kind;
      // A line looks like 揽仙镇(47,58); the part before the bracket is the map.
      drawn.insert(line.substr(0, line.find('(')));
    }
    EXPECT_EQ(drawn, c.maps) << "kind \"" << c.kind << "\": never the arena or the gang hall for any other";
  }
}

TEST_F(MonsterRegistry, PointsOfANamedMap) {
  struct Case {
    const char* map;
    bool found;
  };
  // A name containing a slash finds nothing, even when it ends in a map that has points.
  const Case cases[] = {
      {"揽仙镇", true},
      {"九层妖塔", false},  // a map without a point file
      {"不存在", false},
      {"野外/逍遥仙境", false},
      {"../无障碍/揽仙镇", false},
  };
  for (const Case& c : cases) {
    core::random::script({2});
    const std::string line = registry().取指定地图随机坐标(c.map);
    EXPECT_EQ(line, c.found ? "揽仙镇(47,58)" : "") << c.map;
    // A miss may leave the scripted 2 undrawn, so the script is dropped before the next round.
    core::random::reset();
  }
}

// A spawn whose point file is missing stands nowhere: its id goes back and the operator
// reads why, the file named once however often it is drawn.
TEST_F(MonsterRegistry, NoPointNoSpawn) {
  // A run directory holding only one of the bandit point files.
  test_support::TempDir run;
  // The list is the one for 揽仙镇外 although its point names 揽仙镇; it just has to be present and not
  // empty.
  run.write("data/地图/无障碍/揽仙镇外.txt", "揽仙镇(47,58)\r\n");
  // Keeps the present run directory so that it can be put back before the pool is checked.
  const std::string sample = core::run_path("");
  core::set_run_directory(run.path());
  std::uint32_t missing = 0;
  // Looks for a counter whose draw lands on a missing list. With one of the eight bandit lists
  // present, most of them can give such a draw.
  for (std::uint32_t counter = 1;; ++counter) {
    core::random::fix_counter(counter);
    if (registry().取随机坐标("除暴").empty()) {
      missing = counter;
      break;
    }
  }
  // Both counts are taken after the search, whose own draws have already had the missing file
  // named.
  const std::size_t logged = test_support::system_log_count("怪物无坐标:除暴");
  const std::size_t named = test_support::system_log_count("点文件缺失:/data/地图/无障碍/");
  for (int again = 0; again < 2; ++again) {
    // The same counter for both spawns makes them draw the same missing file.
    core::random::fix_counter(missing);
    logic([&] {
      std::int32_t id = 0;
      std::string name, point;
      EXPECT_FALSE(registry().增加除暴怪物(id, name, point, 角色文档::from_text(R"({"ID":777})")));
    });
  }
  core::set_run_directory(sample);
  EXPECT_EQ(free_ids(), 10000);
  // The first spawn takes 100000 and returns it to the tail, so the second takes 100001 and
  // returns it behind the first.
  const std::vector<std::int32_t> ids = drain_ids();
  EXPECT_EQ(std::vector<std::int32_t>(ids.end() - 2, ids.end()), (std::vector<std::int32_t>{100000, 100001}))
      << "each draw's id went back to the tail";
  // The failed spawn is logged each time, two in all, while the file's name is not repeated.
  EXPECT_EQ(test_support::system_log_count("怪物无坐标:除暴"), logged + 2);
  EXPECT_EQ(test_support::system_log_count("点文件缺失:/data/地图/无障碍/"), named) << "named by the first draw already";
}

// Every bandit draw of the sample world places its bandit, on a map the map cache knows,
// and the registry's start names no missing point file.
TEST_F(MonsterRegistry, EveryBanditDrawOfTheSamplePlaces) {
  // Counted before the start, so that a missing list reported by the start itself is noticed.
  const std::size_t named = test_support::system_log_count("点文件缺失:");
  logic([] { registry().创建(0); });
  EXPECT_EQ(test_support::system_log_count("点文件缺失:"), named);
  std::set<std::int32_t> maps;
  for (std::uint32_t round = 1; round <= 40; ++round) {
    SCOPED_TRACE(round);
    core::random::fix_counter(round * 7919);
    std::int32_t id = 0;
    std::string name, point;
    bool placed = false;
    logic([&] {
      placed = registry().增加除暴怪物(id, name, point,
                                       角色文档::from_text("{\"ID\":" + std::to_string(5000 + round) + "}"));
    });
    // The result is carried out of the closure because an ASSERT inside it would leave just the
    // closure and let the test go on.
    ASSERT_TRUE(placed) << point;
    const auto m = monster(id);
    ASSERT_TRUE(m);
    const std::int32_t map = m->integer("地图");
    // An empty name means that the map cache does not know the id stored with the bandit.
    EXPECT_FALSE(地图缓存().ID取名(map).empty()) << point;
    maps.insert(map);
  }
  EXPECT_GT(maps.size(), 1u) << "the draws reach more than one point file";
}

}  // namespace
