// What the benchmarks on the test services share: the main that lays their data into the
// test MariaDB and Memcached, runs them and takes the data away again, and a world monster
// registry of a played size.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "character/document.h"
#include "character/document_cache.h"
#include "core/capacity.h"
#include "core/config.h"
#include "core/db_pool.h"
#include "core/json_table.h"
#include "core/log.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "support/paths.h"
#include "support/services.h"
#include "world/map_cache.h"

namespace bench_support {

// populate answers the empty text when everything is in place, else what failed; remove
// runs after a failed set-up and after the benchmarks.
inline int run_on_services(int argc, char** argv,
                           const std::function<std::string(const test_support::ServiceSettings&,
                                                           test_support::SqlFixture&)>& populate,
                           const std::function<void(test_support::SqlFixture&)>& remove) {
  const auto services = test_support::services();
  if (!services) {
    std::fprintf(stderr, "the test MariaDB and Memcached are not configured (GAME_DB_*, GAME_CACHE_PORT)\n");
    return 1;
  }
  test_support::SqlFixture sql(*services, services->game_database);
  if (!sql.ok()) {
    std::fprintf(stderr, "database: %s\n", sql.error().c_str());
    return 1;
  }
  if (const std::string failed = populate(*services, sql); !failed.empty()) {
    std::fprintf(stderr, "set-up failed: %s\n", failed.c_str());
    remove(sql);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  remove(sql);
  return 0;
}

// The same for a benchmark whose data is one World: `open(services, sql)` lays it (the
// empty text, or what failed), `close_all(sql)` takes it away; `global` points at it while
// the benchmarks run.
template <class World>
int run_world_on_services(int argc, char** argv, World*& global) {
  World world;
  return run_on_services(
      argc, argv,
      [&](const test_support::ServiceSettings& services, test_support::SqlFixture& sql) -> std::string {
        if (std::string failed = world.open(services, sql); !failed.empty()) return failed;
        global = &world;
        return "";
      },
      [&](test_support::SqlFixture& sql) { world.close_all(sql); });
}

// The game database's pool, both caches, the sample world as the run directory with its
// configuration and tables read, and its map cache: what a benchmark over the server's own
// handlers opens first. The empty text when all is open, else what failed.
inline std::string open_sample_world(const test_support::ServiceSettings& s) {
  if (!游戏库连接池().open(test_support::game_db_settings(s))) return "game database";
  if (!文档缓存().open("127.0.0.1", s.cache_port) || !怪物缓存().open("127.0.0.1", s.monster_cache_port)) {
    return "cache";
  }
  core::set_run_directory(test_support::source_dir() + "/sample");
  core::初始化配置();
  core::初始化存取();
  地图缓存().创建();
  return "";
}

// count monsters with ids from 100000, every tenth of them on the map and the others on
// maps of their own, as the JSON text the monster cache holds under "怪物".
inline std::string monster_registry(int count, std::int32_t map) {
  配置表 registry;
  for (int i = 0; i < count; ++i) {
    配置表 m = 配置表::from_text(R"({"x":50,"y":60,"z":2,"头像":6101,"武器":0,"名字":"山魈","等级":35,)"
                                 R"("称谓":"百年","门派":4,"帮派":"","套装":0,"底座":0,"怪物类型":"怪物",)"
                                 R"("对话":"吼！[离开]"})");
    m.set_int("ID", 100000 + i);
    m.set_int("地图", i % 10 == 0 ? map : 1000 + i);
    registry.set_object(std::to_string(100000 + i), m);
  }
  return registry.dump();
}

// The game pool and the document cache on the test services, the sample's run directory
// and its configuration, standard output quiet: the empty text, else what failed.
inline std::string open_game_services(const test_support::ServiceSettings& s) {
  core::set_standard_output_echo(false);
  if (!游戏库连接池().open(test_support::game_db_settings(s))) return "game database";
  if (!文档缓存().open("127.0.0.1", s.cache_port)) return "cache";
  core::set_run_directory(test_support::source_dir() + "/sample");
  core::初始化配置();
  return "";
}

// Lets go of the characters first … last: their documents in memory and in the cache.
inline void release_characters(std::int32_t first, std::int32_t last) {
  for (std::int32_t id = first; id <= last; ++id) {
    for (std::string_view suffix : character::kDocumentSuffixes) 文档缓存().remove(std::to_string(id) + std::string(suffix));
    文档缓存().release(id);
  }
}

// A character of a played size: its id, a name of the prefix and the id, a level and a
// school spread over the ids, and as many counters beside them.
inline 角色文档 played_character(int id, std::string_view name_prefix, int counters) {
  角色文档 d;
  d.set_int("ID", id);
  d.set_text("名字", std::string(name_prefix) + std::to_string(id));
  d.set_int("等级", 20 + id % 120);
  d.set_int("门派", id % 5 + 1);
  for (int i = 0; i < counters; ++i) d.set_int("计数" + std::to_string(i), i * 37 + id % 13);
  return d;
}

// A piece of equipment of a played size for bag slot slot: twenty base fields and three
// attribute groups of five.
inline 配置表 equipment(int slot) {
  配置表 item;
  item.set_text("//0.1", "青锋剑");
  const int fields[] = {40, 74, 202, 203, 205, 206, 207, 208, 268, 269, 270, 306, 84, 881, 44, 29, 80, 118, 899};
  for (int field : fields) item.set_int("//0." + std::to_string(field), slot * 7 + field);
  item.set_text("//0.209", "金色");
  for (const char* group : {"1", "2", "3"}) {
    for (int attribute = 1; attribute <= 5; ++attribute) {
      item.set_int("//" + std::string(group) + "." + std::to_string(200 + attribute), attribute * 100 + slot);
    }
  }
  return item;
}

// The test Memcached as the document cache and a fresh client table in which the
// connection plays the character: what a benchmark of one request needs. False, with the
// benchmark marked skipped, when the services are not configured or the session fails.
inline bool open_session(benchmark::State& state, net::ConnectionId connection, int character_id) {
  auto s = test_support::services();
  if (!s) {
    state.SkipWithError("Memcached not configured (GAME_CACHE_PORT)");
    return false;
  }
  文档缓存().open("127.0.0.1", s->cache_port);
  最大玩家数 = 2000;
  索引表() = 索引类{};
  客户表() = 客户类{};
  客户表().创建();
  账号记录 account{.sid = "b", .账号 = "bench", .权限 = 0, .代理 = ""};
  if (!客户表().客户上线(connection, account) || !客户表().置ID(connection, character_id)) {
    state.SkipWithError("no session for the character");
    return false;
  }
  return true;
}

}  // namespace bench_support
