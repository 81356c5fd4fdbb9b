// The real server on a copy of the sample: its spawn threads fill the monster cache soon
// after the start, and the stop leaves the table there.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "core/cache_client.h"
#include "core/json_table.h"
#include "support/concurrency.h"
#include "support/paths.h"
#include "support/server_process.h"
#include "support/services.h"

namespace {

using namespace std::chrono_literals;

// Counts the stored monsters by their 名字. The table is keyed by id, so several entries can share a
// name: three pirates under three ids give one entry of 3. The totals are compared again after the
// stop.
std::map<std::string, int> kinds_of(const core::JsonTable& table) {
  std::map<std::string, int> kinds;
  for (const std::string& key : table.member_names()) ++kinds[table.object(key).text("名字")];
  return kinds;
}

TEST(SpawnServer, SpawnsReachTheMonsterCacheAndOutliveTheStop) {
  SKIP_WITHOUT_SERVICES(s);
  test_support::TempDir dir;
  std::filesystem::copy(test_support::source_dir() + "/sample", dir.path(), std::filesystem::copy_options::recursive);
  dir.write("/配置.json", test_support::config_json(s, s.db_port));
  core::CacheClient cache;
  ASSERT_TRUE(cache.open("127.0.0.1", s.monster_cache_port));
  // The cache service is outside the temporary directory, so its old value is kept for the end.
  // The key is then removed before the server starts, so a table left from earlier cannot satisfy
  // the wait below.
  const std::optional<std::string> before = cache.get("怪物");
  cache.remove("怪物");

  test_support::ServerProcess server(dir.path());
  for (const char* line : {"刷新60级海盗：3只", "刷新天星：2只", "刷新地星：2只", "刷新90上古妖王：1只", "刷新110万年老妖：1只",
                           "刷新100级战神：1只", "刷新百年白骨精:1只"}) {
    EXPECT_TRUE(server.wait_for_output(line)) << line << "\n" << server.output();
  }
  // 20 in all: 3 pirates, 10 hundred-year bosses, 2 天星, 2 地星 and one each of the other three
  // kinds. Of the ten bosses only 白骨精 has its log line awaited above.
  const int expected_count = 3 + 10 + 2 + 2 + 1 + 1 + 1;
  // A log line does not prove that the cache has been written, so the count is polled rather than
  // read once.
  EXPECT_TRUE(test_support::eventually(
      [&] { return core::JsonTable::from_text(cache.get("怪物").value_or("")).size() == expected_count; }));
  const core::JsonTable stored = core::JsonTable::from_text(cache.get("怪物").value_or(""));
  const std::map<std::string, int> kinds = kinds_of(stored);
  EXPECT_EQ(kinds.at("海盗"), 3);
  EXPECT_EQ(kinds.at("羊头怪"), 1);
  EXPECT_EQ(kinds.at("战神"), 1);
  EXPECT_EQ(kinds.at("万年老妖"), 1);
  for (const std::string& key : stored.member_names()) {
    const core::JsonTable m = stored.object(key);
    EXPECT_EQ(m.text("ID"), key);
    if (m.text("名字") == "羊头怪") {
      EXPECT_EQ(m.text("对话"), "就看你们能不能挑战赢得这场胜利！#R战斗结束时死亡的角色会受到惩罚。#n[为民除害（羊头怪70级）/"
                                "BOSS羊头怪] [隔岸观火/观战][饶了我吧/离开]");
    }
  }

  EXPECT_EQ(server.stop(SIGTERM), 0) << server.output();
  // Read only after the process has ended, so this is what the stop left behind. Comparing totals
  // by name ignores changes in other fields.
  EXPECT_EQ(kinds_of(core::JsonTable::from_text(cache.get("怪物").value_or(""))), kinds) << "written last at the stop";
  if (before) {
    cache.set("怪物", *before);
  } else {
    cache.remove("怪物");
  }
}

}  // namespace
