// The sample run directory's world: its map files load, the maps the game names are
// there and hang together, and the bosses' reward documents pay what the sample has.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/console_model.h"
#include "core/config.h"
#include "core/json_table.h"
#include "support/sample_data.h"
#include "frames.h"
#include "sample_cache_fixture.h"
#include "world/map_cache.h"
#include "world/point_files.h"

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

// A map's point file holds points of that map, one the cache knows: the rebels drawn from
// 揽仙镇外's file, and a star lord sent to a map by name, stand on that map.
TEST_F(SampleWorld, EachMapsPointFileHoldsPointsOfThatMap) {
  const std::filesystem::path folder = core::run_path("/data/地图/无障碍");
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().extension() != ".txt") continue;
    const std::string map = entry.path().stem().string();
    const std::string path = "/data/地图/无障碍/" + entry.path().lexically_relative(folder).generic_string();
    EXPECT_NE(cache_.名取ID(map), 0) << path;
    const std::vector<std::string> lines = 读位置行(path);
    EXPECT_FALSE(lines.empty()) << path;
    for (const std::string& line : lines) EXPECT_EQ(line.substr(0, line.find('(')), map) << path << ": " << line;
    ++files;
  }
  EXPECT_GT(files, 0);
}

TEST_F(SampleWorld, TheTwoTownsShowTheirNpcsAndLeadToEachOther) {
  const struct {
    std::int32_t map;
    int npcs;  // each appears (FFF9) with its state (F0E7); a map with exits ends with FFFB
    const char* exit;
    std::int32_t destination;
  } cases[] = {
      {1000, 4, "天墉城", 5000},
      {5000, 33, "揽仙镇", 1000},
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
  EXPECT_EQ(name, "白邦芒");
  EXPECT_TRUE(cache_.取NPC对话(5000, 16380, figure, name, text));
  EXPECT_NE(text.find("[参加试道大会]"), std::string::npos);
  EXPECT_TRUE(cache_.取NPC对话(5000, 16381, figure, name, text));
  EXPECT_NE(text.find("[打开竞技场][声望商店]"), std::string::npos);
  EXPECT_TRUE(cache_.取NPC对话(5000, 16382, figure, name, text));
  EXPECT_NE(text.find("[开启生死状][查看个人信息]"), std::string::npos);
}

// Each boss's reward document is there, and every item, pet and magic weapon it names is
// one the sample's tables know: a name they lack pays a "没有道具配置" tip, not a drop.
TEST_F(SampleWorld, BossRewardDocumentsNameWhatTheSampleHas) {
  const 配置表 items = 配置表::from_text(test_support::sample_file("data/道具/道具配置.json"));
  const 配置表 pets = 配置表::from_text(test_support::sample_file("data/宠物/宠物配置.json"));
  int documents = 0;
  for (const core::DataTableInfo& info : core::data_table_list()) {
    const std::string file(info.file);
    if (!file.starts_with("/data/怪物/") || !file.ends_with("奖励配置.json")) continue;
    SCOPED_TRACE(file);
    const 配置表 reward = 配置表::from_text(test_support::sample_file(file.substr(1)));
    ASSERT_GT(reward.size(), 0u) << "missing or empty";
    ++documents;
    for (const std::string& group : reward.member_names("道具类")) {
      for (const std::string& item : reward.member_names("//道具类." + group)) {
        if (item == "几率掉落" || item == "随机妖石") continue;
        EXPECT_TRUE(items.is_object(item)) << "no item " << item;
      }
    }
    for (const std::string& pet : reward.member_names("宠物类")) {
      if (pet == "几率掉落") continue;
      EXPECT_TRUE(pets.is_object(pet)) << "no pet " << pet;
    }
    for (const std::string& group : reward.member_names("法宝类")) {
      const std::string named = reward.text("//法宝类." + group + ".指定法宝");
      if (named.empty()) continue;
      EXPECT_TRUE(items.is_object(named)) << "no magic weapon " << named;
    }
  }
  // The pirates, the war god, the two ancient demons, the three star kinds, the eight
  // super bosses, the nine 天君 and the nine hundred-year bosses.
  EXPECT_EQ(documents, 33);
}

}  // namespace
