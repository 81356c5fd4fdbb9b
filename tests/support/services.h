// The MariaDB and Memcached instances that scripts/test starts for the tests, read from
// the environment (GAME_DB_*, GAME_CACHE_PORT, GAME_MONSTER_CACHE_PORT), and small tools
// to set up and inspect them from outside the server's own code. Tests that ctest runs
// side by side each hold a slot of their own: databases, database user and caches that
// no other running test touches (services.cpp).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/db_pool.h"

struct st_mysql;

namespace test_support {

struct ServiceSettings {
  std::string db_host;
  std::string db_port;
  std::string db_user;
  std::string db_password;
  std::string game_database;
  std::string account_database;
  std::string cache_port;
  std::string monster_cache_port;
};

// nullopt when the environment does not name the services; tests then skip.
std::optional<ServiceSettings> services();

core::DbSettings game_db_settings(const ServiceSettings& s);
core::DbSettings account_db_settings(const ServiceSettings& s);

// A 配置.json that points the server at the services; db_port replaces the database
// port (a closed port gives a database that is down). The web console takes any free port.
std::string config_json(const ServiceSettings& s, const std::string& db_port);

// A loopback TCP port that nobody listens on (it was free a moment ago).
std::string closed_port();
// A configuration text of config_json's shape with "//gs.文档常驻" set.
std::string with_documents_in_memory(std::string config, bool on);

// A connection of its own to a database, in UTF-8, for fixtures and for looking at what
// the server stored. Statements are plain text: fixture values are the test's own.
class SqlFixture {
 public:
  SqlFixture(const ServiceSettings& s, const std::string& database);
  ~SqlFixture();
  SqlFixture(const SqlFixture&) = delete;
  SqlFixture& operator=(const SqlFixture&) = delete;

  bool ok() const { return mysql_ != nullptr; }
  bool exec(const std::string& sql);
  // Rows as texts (NULL as "<null>"); empty on failure.
  std::vector<std::vector<std::string>> query(const std::string& sql);
  std::string error() const;

 private:
  st_mysql* mysql_ = nullptr;
};

// The raw bytes of a cache entry under raw key bytes, as another peer of the cache sees
// them; nullopt when absent.
std::optional<std::string> raw_cache_get(const std::string& port, const std::string& raw_key);
bool raw_cache_set(const std::string& port, const std::string& raw_key, const std::string& raw_value);
// The seconds an entry under raw key bytes has left (-1: it never expires); nullopt when
// absent.
std::optional<long> raw_cache_ttl(const std::string& port, const std::string& raw_key);

// Uppercase hex of bytes, as MariaDB's HEX() writes them.
std::string hex_of(const std::string& bytes);

}  // namespace test_support

#define SKIP_WITHOUT_SERVICES(var)                                              \
  auto var##_found = ::test_support::services();                               \
  if (!var##_found) GTEST_SKIP() << "MariaDB and Memcached not configured";    \
  const ::test_support::ServiceSettings& var = *var##_found
