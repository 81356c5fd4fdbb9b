// The map cache over a run directory of its own: the prebuilt packets of each map, the
// lookups, the grinding draw, the position texts, and rebuilds while lookups run.
#include "world/map_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/config.h"
#include "core/executor.h"
#include "core/random.h"
#include "core/text.h"
#include "core/text_helpers.h"
#include "core/thread_pool.h"
#include "frames.h"
#include "support/paths.h"
#include "support/wait_limits.h"

namespace {

using net_test::hex;
using world_test::commands;
using world_test::frames;
using world_test::text8;
using world_test::zeros;

// The data files as operators keep them: GBK.
class MapCache : public testing::Test {
 protected:
  void SetUp() override {
    old_run_dir_ = core::run_directory();
    core::set_run_directory(dir_.path());
    write("MapID.json", R"({"1000":"揽仙镇","5000":"天墉城","7000":"风月谷","9001":"空坐标","9002":"两段坐标",
                            "9003":"空地","9004":"坏出口","11000":"东海渔村","3000":"无人谷"})");
    write("Map名.json", R"({"揽仙镇":1000,"天墉城":5000,"风月谷":7000,"空坐标":9001,"两段坐标":9002,"空地":9003,
                            "坏出口":9004,"东海渔村":11000,"无人谷":3000})");
    // Three NPCs, the second without a figure; two exits.
    write("NPC/5000.json", R"({"101":{"X":12,"Y":34,"Z":5,"图标":6001,"名称":"甲","对话":"你好[离开]"},
                               "102":{"X":1,"Y":2,"Z":3,"图标":0,"名称":"乙","对话":"无像[离开]"},
                               "103":{"X":-1,"Y":70000,"Z":0,"图标":6003,"名称":"丙","对话":""}})");
    write("出口/天墉城.json", R"({"揽仙镇":{"进入坐标":"12.34.5","传送坐标":"20.30.4"},
                                 "风月谷":{"进入坐标":"7.8.9","传送坐标":"15.25"}})");
    // No exit file; NPC 16024 first, then one other.
    write("NPC/1000.json", R"({"16024":{"X":5,"Y":6,"Z":1,"图标":6024,"名称":"车夫"},
                               "201":{"X":50,"Y":60,"Z":2,"图标":6201,"名称":"丁"}})");
    write("NPC/9001.json", R"({"301":{"X":1,"Y":1,"Z":1,"图标":1,"名称":"戊"}})");
    write("出口/空坐标.json", R"({"天墉城":{"进入坐标":"1.2.3"},"揽仙镇":{"进入坐标":""}})");
    write("出口/两段坐标.json", R"({"天墉城":{"进入坐标":"12.34"},"揽仙镇":{"进入坐标":"1.2.3"}})");
    write("NPC/9003.json", "{}");
    write("出口/空地.json", "{}");
    write("NPC/9004.json", R"({"401":{"X":1,"Y":1,"Z":1,"图标":1,"名称":"己"}})");
    write("出口/坏出口.json", R"({"天墉城":{"进入坐标":"1.2.3"})");
    // 16024 alone.
    write("NPC/11000.json", R"({"16024":{"X":5,"Y":6,"Z":1,"图标":6024,"名称":"车夫"}})");
    cache_.创建();
  }

  void TearDown() override {
    core::set_map_names(nullptr);
    core::random::reset();
    core::set_run_directory(old_run_dir_);
  }

  void write(const std::string& file, const std::string& utf8) const {
    dir_.write("data/地图/" + file, core::utf8_to_gbk(utf8));
  }

  字节集 cached(std::int32_t map) const {
    发送缓冲 buffer;
    cache_.取缓存(buffer, map);
    return {buffer.取内容().begin(), buffer.取内容().end()};
  }

  test_support::TempDir dir_;
  std::string old_run_dir_;
  地图缓存类 cache_;
};

TEST_F(MapCache, ThreeNpcsAndTwoExitsCacheTheirFramesInOrder) {
  const 字节集 bytes = cached(5000);
  EXPECT_EQ(commands(bytes), "FFF9 F0E7 FFF9 F0E7 FFF9 F0E7 FFFB");
  const auto f = frames(bytes);
  ASSERT_EQ(f.size(), 7u);
  // id, X, Y, Z, look, weapon 0, kind 4, three zeros, name, 13 zeros, look, 64 zeros,
  // look, 7 zeros.
  EXPECT_EQ(hex(f[0]), "4D 5A 00 00 00 00 00 00 00 81 FF F9 00 00 00 65 00 0C 00 22 00 05 00 00 17 71 00 00 00 00 00 04 " +
                           zeros(12) + " " + text8("甲") + " " + zeros(13) + " 00 00 17 71 " + zeros(64) +
                           " 00 00 17 71 " + zeros(7));
  EXPECT_EQ(hex(f[1]), "4D 5A 00 00 00 00 00 00 00 07 F0 E7 00 00 00 65 00");
  // A look of 0 is sent as it is; x and y go as their low 16 bits.
  EXPECT_EQ(hex(std::span(f[2]).subspan(12, 14)), "00 00 00 66 00 01 00 02 00 03 00 00 00 00");
  EXPECT_EQ(hex(std::span(f[4]).subspan(12, 10)), "00 00 00 67 FF FF 11 70 00 00");
  EXPECT_EQ(hex(f[5]), "4D 5A 00 00 00 00 00 00 00 07 F0 E7 00 00 00 67 00");
  // Byte 01, two exits: name, x, y of "进入坐标" (its third number is not sent), four zeros.
  EXPECT_EQ(hex(f[6]), "4D 5A 00 00 00 00 00 00 00 23 FF FB 01 00 02 " + text8("揽仙镇") +
                           " 00 0C 00 22 00 00 00 00 " + text8("风月谷") + " 00 07 00 08 00 00 00 00");
}

TEST_F(MapCache, ExitFilesThatSpoilOrShortenTheExitList) {
  const struct {
    std::int32_t map;
    const char* what;
    const char* commands;
  } cases[] = {
      {1000, "no exit file", "FFF9 F0E7 FFF9 F0E7"},
      {9001, "an empty 进入坐标 drops the whole list", "FFF9 F0E7"},
      {9003, "empty NPC and exit files", ""},
      {9004, "an exit file that does not parse", "FFF9 F0E7"},
      {424242, "unknown map", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(commands(cached(c.map)), c.commands) << c.what;

  // A two-part "进入坐标" contributes its name only; the count stays 2.
  const auto f = frames(cached(9002));
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(hex(std::span(f[0]).subspan(10)),
            "FF FB 01 00 02 " + text8("天墉城") + " " + text8("揽仙镇") + " 00 01 00 02 00 00 00 00");
}

TEST_F(MapCache, NamesAndIds) {
  EXPECT_EQ(cache_.ID取名(5000), "天墉城");
  EXPECT_EQ(cache_.ID取名(0), "");
  EXPECT_EQ(cache_.ID取名(424242), "");
  EXPECT_EQ(cache_.名取ID("天墉城"), 5000);
  EXPECT_EQ(cache_.名取ID("天墉"), 0);
  EXPECT_EQ(cache_.名取ID(""), 0);
}

TEST_F(MapCache, ArrivalPointsOfExits) {
  const struct {
    std::int32_t map;
    const char* exit;
    坐标记录 expected;
  } cases[] = {
      {5000, "揽仙镇", {20, 30, 0, 1000}},  // "20.30.4": the direction is not taken
      {5000, "风月谷", {}},                 // two parts only
      {5000, "无名", {}},
      {424242, "揽仙镇", {}},
      {1000, "天墉城", {}},  // a map without exits
  };
  for (const auto& c : cases) EXPECT_EQ(cache_.取传送坐标(c.map, c.exit), c.expected) << c.map << " " << c.exit;
}

TEST_F(MapCache, NpcDialogNeedsAFigure) {
  const struct {
    std::int32_t map, npc;
    bool found;
    std::int32_t figure;
    const char* name;
    const char* text;
  } cases[] = {
      {5000, 101, true, 6001, "甲", "你好[离开]"},
      {5000, 102, false, 0, "乙", "无像[离开]"},  // named and with a text, but no figure
      {5000, 104, false, 0, "", ""},
      {1000, 101, false, 0, "", ""},  // another map's NPC
      {424242, 101, false, 0, "", ""},
  };
  for (const auto& c : cases) {
    std::int32_t figure = -1;
    std::string name = "x", text = "x";
    EXPECT_EQ(cache_.取NPC对话(c.map, c.npc, figure, name, text), c.found) << c.npc;
    EXPECT_EQ(figure, c.figure) << c.npc;
    EXPECT_EQ(name, c.name) << c.npc;
    EXPECT_EQ(text, c.text) << c.npc;
  }
}

TEST_F(MapCache, NpcPositionLeavesTheDirectionAsGiven) {
  坐标记录 where{9, 9, 7, 9};
  EXPECT_TRUE(cache_.取NPC坐标(5000, 101, where));
  EXPECT_EQ(where, (坐标记录{12, 34, 7, 5000}));

  // The figureless NPC stands on the map all the same.
  EXPECT_TRUE(cache_.取NPC坐标(5000, 102, where));
  EXPECT_EQ(where, (坐标记录{1, 2, 7, 5000}));

  const 坐标记录 before{9, 9, 7, 9};
  where = before;
  EXPECT_FALSE(cache_.取NPC坐标(5000, 201, where));
  EXPECT_FALSE(cache_.取NPC坐标(424242, 101, where));
  EXPECT_EQ(where, before);
}

// The draw picks a map by its place in the list of nineteen, then an NPC by its place
// among the map's NPCs other than 16024.
TEST_F(MapCache, GrindingNpcComesFromTheListedMapsAndIsNever16024) {
  const struct {
    std::vector<std::int32_t> draws;
    bool found;
    std::int32_t npc;
    const char* name;
    坐标记录 where;
  } cases[] = {
      {{2, 1}, true, 101, "甲", {12, 34, 7, 5000}},
      {{2, 3}, true, 103, "丙", {-1, 70000, 7, 5000}},
      {{1, 1}, true, 201, "丁", {50, 60, 7, 1000}},  // 16024 stands first in the file
      {{19}, false, 0, "", {}},                     // 11000: only 16024
      {{3}, false, 0, "", {}},                      // 3000: no NPC file
      {{9}, false, 0, "", {}},                      // 7000: listed, no NPC file
  };
  for (const auto& c : cases) {
    core::random::script(c.draws);
    std::int32_t npc = 0;
    std::string name;
    坐标记录 where{0, 0, 7, 0};
    EXPECT_EQ(cache_.取刷道NPC(npc, name, where), c.found) << c.draws[0];
    if (c.found) {
      EXPECT_EQ(npc, c.npc);
      EXPECT_EQ(name, c.name);
      EXPECT_EQ(where, c.where);
    }
    EXPECT_EQ(core::random::script_left(), 0u) << c.draws[0];
  }

  const std::set<std::int32_t> listed{1000,  5000,  3000,  27002, 20000, 22001, 21001, 23000, 7000, 25000,
                                      19000, 8000,  10000, 14000, 13000, 15000, 16000, 12000, 11000};
  core::random::reset();
  std::set<std::int32_t> maps, npcs;
  for (int i = 0; i < 2000; ++i) {
    std::int32_t npc = 0;
    std::string name;
    坐标记录 where;
    if (!cache_.取刷道NPC(npc, name, where)) continue;
    maps.insert(where.地图);
    npcs.insert(npc);
  }
  EXPECT_EQ(maps, (std::set<std::int32_t>{1000, 5000}));
  EXPECT_EQ(npcs, (std::set<std::int32_t>{101, 102, 103, 201}));
  for (std::int32_t map : maps) EXPECT_TRUE(listed.contains(map)) << map;
}

TEST_F(MapCache, PositionTextsTranslateThroughTheInstalledCache) {
  EXPECT_EQ(坐标到文本({82, 54, 3, 5000}), "天墉城(82,54)");
  EXPECT_EQ(文本到坐标("天墉城(82,54)"), (坐标记录{82, 54, 0, 5000}));
  EXPECT_EQ(文本到坐标(坐标到文本({7, 8, 0, 1000})), (坐标记录{7, 8, 0, 1000}));
  // Unknown both ways.
  EXPECT_EQ(坐标到文本({1, 2, 0, 424242}), "(1,2)");
  EXPECT_EQ(文本到坐标("何处(1,2)"), (坐标记录{1, 2, 0, 0}));
}

TEST_F(MapCache, RebuildAnswersTheNewFilesAndKeepsMapsNoLongerListed) {
  const 字节集 old_1000 = cached(1000);
  write("NPC/5000.json", R"({"101":{"X":3,"Y":4,"Z":5,"图标":7001,"名称":"新甲","对话":"变了"}})");
  write("Map名.json", R"({"天墉城":5000})");
  cache_.创建();

  std::int32_t figure = 0;
  std::string name, text;
  EXPECT_TRUE(cache_.取NPC对话(5000, 101, figure, name, text));
  EXPECT_EQ(figure, 7001);
  EXPECT_EQ(name, "新甲");
  EXPECT_EQ(text, "变了");
  EXPECT_FALSE(cache_.取NPC对话(5000, 103, figure, name, text));
  EXPECT_EQ(commands(cached(5000)), "FFF9 F0E7 FFFB");

  // 揽仙镇 left "Map名.json": its name no longer gives its id, but what was loaded for it
  // stays and its id (still in "MapID.json") reaches it.
  EXPECT_EQ(cache_.名取ID("揽仙镇"), 0);
  EXPECT_EQ(cached(1000), old_1000);
  坐标记录 where;
  EXPECT_TRUE(cache_.取NPC坐标(1000, 201, where));
}

TEST_F(MapCache, RebuildOnTheWorkerPoolReportsOnTheLogicExecutorOnceTheNewDataAnswers) {
  ASSERT_TRUE(core::start_executor(2));
  ASSERT_TRUE(core::线程池().创建(1, 1));
  write("NPC/5000.json", R"({"101":{"X":3,"Y":4,"Z":5,"图标":7001,"名称":"新甲"}})");
  std::promise<std::pair<bool, std::string>> reported;
  cache_.重建([&] {
    std::int32_t figure = 0;
    std::string name, text;
    cache_.取NPC对话(5000, 101, figure, name, text);
    reported.set_value({core::on_logic_executor(), name});
  });
  auto future = reported.get_future();
  ASSERT_EQ(future.wait_for(test_support::kWaitLimit), std::future_status::ready);
  EXPECT_EQ(future.get(), std::make_pair(true, std::string("新甲")));
  core::线程池().停止();
  core::stop_executor();
}

// Readers never see a map half rebuilt: each NPC's name goes with its figure and the
// map's packets are those of one version of the files. Run under ThreadSanitizer too.
TEST_F(MapCache, LookupsDuringRebuildsSeeOneWholeVersion) {
  const std::string versions[] = {
      R"({"101":{"X":1,"Y":1,"Z":1,"图标":6001,"名称":"甲","对话":"一"}})",
      R"({"101":{"X":2,"Y":2,"Z":2,"图标":6002,"名称":"乙乙","对话":"二"},"102":{"X":3,"Y":3,"Z":3,"图标":6003,"名称":"丙"}})",
  };
  std::set<std::size_t> sizes;
  for (const auto& v : versions) {
    write("NPC/5000.json", v);
    cache_.创建();
    sizes.insert(cached(5000).size());
  }
  ASSERT_EQ(sizes.size(), 2u);

  std::atomic<bool> stop{false};
  std::atomic<int> mismatches{0}, reads{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        std::int32_t figure = 0;
        std::string name, text;
        cache_.取NPC对话(5000, 101, figure, name, text);
        const bool whole = (figure == 6001 && name == "甲" && text == "一") ||
                           (figure == 6002 && name == "乙乙" && text == "二");
        if (!whole || !sizes.contains(cached(5000).size()) || cache_.ID取名(5000) != "天墉城") ++mismatches;
        ++reads;
      }
    });
  }
  for (int round = 0; round < 40; ++round) {
    write("NPC/5000.json", versions[round % 2]);
    cache_.创建();
  }
  while (reads.load() < 1000) std::this_thread::yield();
  stop = true;
  for (auto& r : readers) r.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
