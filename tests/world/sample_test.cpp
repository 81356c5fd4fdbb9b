// The sample run directory's world: its map files load, and the maps the game names
// are there and hang together.
#include <gtest/gtest.h>

#include <string>

#include "core/console_model.h"
#include "core/config.h"
#include "frames.h"
#include "sample_cache_fixture.h"
#include "world/map_cache.h"

namespace {

using world_test::commands;

class SampleWorld : public world_test::SampleCacheTest {};

TEST_F(SampleWorld, MapTablesOfTheDataListLoad) {
  core::初始化存取();
  for (const std::string& line : core::ConsoleModel::instance().log_lines("系统日志")) {
    EXPECT_EQ(line.find("地图配置失败"), std::string::npos) << line;
  }
  EXPECT_FALSE(core::取数据表(83)->empty());
  EXPECT_FALSE(core::取数据表(84)->empty());
}

TEST_F(SampleWorld, NamedMapsAreKnownBothWays) {
  for (std::int32_t id : {1000, 5000, 11000, 23000, 26000, 29002, 37000, 38004, 40000, 50003, 60001, 60003}) {
    const std::string name = cache_.ID取名(id);
    EXPECT_FALSE(name.empty()) << id;
    EXPECT_EQ(cache_.名取ID(name), id) << id;
  }
  EXPECT_EQ(cache_.ID取名(1000), "揽仙镇");
  EXPECT_EQ(cache_.ID取名(5000), "天墉城");
  EXPECT_EQ(cache_.ID取名(50003), "灵霄宝殿");
  EXPECT_EQ(cache_.ID取名(11000), "东海渔村");
  EXPECT_EQ(cache_.ID取名(23000), "无名小镇");
  for (const char* hall : {"金系证道殿", "木系证道殿", "水系证道殿", "火系证道殿", "土系证道殿"}) {
    EXPECT_EQ(cache_.名取ID(hall), 29002) << hall;
  }
}

TEST_F(SampleWorld, TheTwoTownsShowTheirNpcsAndLeadToEachOther) {
  const struct {
    std::int32_t map;
    int npcs;  // each appears (FFF9) with its state (F0E7); a map with exits ends with FFFB
    const char* exit;
    std::int32_t destination;
  } cases[] = {
      {1000, 6, "天墉城", 5000},
      {5000, 30, "揽仙镇", 1000},
      {50003, 1, "", 0},
  };
  for (const auto& c : cases) {
    std::string packets;
    for (int i = 0; i < c.npcs; ++i) packets += (i == 0 ? "" : " ") + std::string("FFF9 F0E7");
    if (c.destination != 0) packets += " FFFB";
    发送缓冲 buffer;
    cache_.取缓存(buffer, c.map);
    EXPECT_EQ(commands(buffer.取内容()), packets) << c.map;
    if (c.destination == 0) continue;
    const 坐标记录 arrival = cache_.取传送坐标(c.map, c.exit);
    EXPECT_EQ(arrival.地图, c.destination) << c.map;
    EXPECT_NE(arrival.x, 0) << c.map;
  }
  std::int32_t figure = 0;
  std::string name, text;
  EXPECT_TRUE(cache_.取NPC对话(5000, 16286, figure, name, text));
  EXPECT_EQ(name, "白帮忙");
  EXPECT_TRUE(cache_.取NPC对话(5000, 16380, figure, name, text));
  EXPECT_NE(text.find("[参加试道大会]"), std::string::npos);
  EXPECT_TRUE(cache_.取NPC对话(5000, 16381, figure, name, text));
  EXPECT_NE(text.find("[打开竞技场][声望商店]"), std::string::npos);
  EXPECT_TRUE(cache_.取NPC对话(5000, 16382, figure, name, text));
  EXPECT_NE(text.find("[开启生死状][查看个人信息]"), std::string::npos);
}

}  // namespace
