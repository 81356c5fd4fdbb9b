// The team both battle-side benchmarks fight with: up to five players whose character
// documents and pet stores lie in the test Memcached (the first one with six guardians),
// and one dummy player's row in the test MariaDB.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <string>

#include "character/document.h"
#include "core/config.h"
#include "core/db_statements.h"
#include "core/log.h"
#include "support/sample_data.h"
#include "support/services.h"

namespace bench_support {

// The SELECTs the database has run so far (its global counter).
inline std::int64_t sql_selects(test_support::SqlFixture& sql) {
  const auto rows = sql.query("SHOW GLOBAL STATUS LIKE 'Com_select'");
  return rows.empty() || rows[0].size() < 2 ? 0 : std::stoll(rows[0][1]);
}

struct TeamDocuments {
  int id_base;           // a benchmark's own id range; the process id spreads it further
  int dummy;             // the dummy player's row
  std::string name;      // the players' name prefix
  int first_guardian;    // the guardians' ids follow it
  std::string dummy_name;
  static constexpr int kPlayers = 5;

  int first_id() const { return id_base - static_cast<int>(getpid() % 100000) * 10; }

  std::string player_document(int id) const {
    角色文档 d;
    d.set_int("ID", id);
    d.set_text("名字", name + std::to_string(id));
    d.set_int("等级", 120);
    d.set_int("参战", 501);
    d.set_int("附灵", 2);
    for (int i = 0; i < 300; ++i) d.set_int("计数" + std::to_string(i), i * 37);
    return d.dump();
  }

  static std::string pet_store() {
    配置表 store;
    for (int i = 0; i < 8; ++i) {
      配置表 pet = 配置表::from_text(R"({"名字":"青蛙","忠诚":90,"附灵":2,"亲密":300000,"类型":4,"天书":{"惊雷":{}},)"
                                     R"("天技技能":{"801":1},"最大气血":9000,"气血":9000,"速度":300})");
      pet.set_int("ID", 501 + i);
      for (int k = 0; k < 60; ++k) pet.set_int("值" + std::to_string(k), k);
      store.set_object(std::to_string(501 + i), pet);
    }
    return store.dump();
  }

  std::string guardians() const {
    配置表 all;
    for (int i = 0; i < 6; ++i) {
      配置表 g = 配置表::from_text(R"({"名字":"石灵","等级":100,"气血":9000,"最大气血":9000,"防御":300})");
      g.set_int("ID", first_guardian + i);
      g.set_int("参战", i % 2 == 0 ? 1 : 0);
      all.set_object(std::to_string(first_guardian + i), g);
    }
    return all.dump();
  }

  void remove(test_support::SqlFixture& sql) const {
    sql.exec("DELETE FROM `假人` WHERE id = " + std::to_string(dummy));
    for (int i = 0; i < kPlayers; ++i) {
      for (const char* suffix : {"角色", "宠物", "守护"}) 文档缓存().remove(std::to_string(first_id() + i) + suffix);
    }
    test_support::unload_table("宠物配置");
  }

  // Opens the game database and the cache and lays the team in; the empty text when all
  // is in place, else what failed.
  std::string populate(const test_support::ServiceSettings& s, test_support::SqlFixture& sql) const {
    core::set_standard_output_echo(false);
    if (!游戏库连接池().open(test_support::game_db_settings(s))) return "game database";
    if (!文档缓存().open("127.0.0.1", s.cache_port)) return "cache";
    if (!test_support::load_sample_table("宠物配置")) return "pet table";
    remove(sql);
    for (int i = 0; i < kPlayers; ++i) {
      const int id = first_id() + i;
      if (!文档缓存().set(角色文档键(id), player_document(id)) || !文档缓存().set(std::to_string(id) + "宠物", pet_store())) {
        return "documents";
      }
    }
    if (!文档缓存().set(std::to_string(first_id()) + "守护", guardians())) return "guardians";
    if (!sql.exec("INSERT INTO `假人` (id, account, 角色, 宠物) VALUES (" + std::to_string(dummy) +
                  ", 'b', '{\"名字\":\"" + dummy_name + "\",\"等级\":90,\"头像\":6002,\"门派\":2,\"物伤\":900}', "
                  "'{\"名字\":\"青蛙\",\"等级\":90,\"变色\":3}')")) {
      return sql.error();
    }
    return "";
  }
};

}  // namespace bench_support
