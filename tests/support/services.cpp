/*
 * Reads the test services' settings from the environment and offers direct access to the database
 * and caches, apart from the server's own clients. services() collects the GAME_* values and, for
 * a slot above 0, renames the databases and user and picks other cache ports. The result feeds the
 * DbSettings helpers, config_json and SqlFixture, while the raw cache functions take just a port
 * and open a connection for each call.
 */
#include "support/services.h"

#include <arpa/inet.h>
#include <libmemcached/memcached.h>
#include <mysql.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

namespace test_support {
namespace {

// A variable set to nothing counts as unset, so an empty GAME_DB_HOST makes services() return
// nullopt.
std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return std::nullopt;
  return std::string(v);
}

// Ends the whole test program: carrying on with a misread slot could touch the data of a test
// running beside this one.
[[noreturn]] void bad_slot(const std::string& why) {
  std::fprintf(stderr, "test services: %s\n", why.c_str());
  std::abort();
}

// The slot this test holds when ctest runs tests side by side (scripts/test gives each
// slot its own databases, database user and two Memcached instances): ctest names it
// in CTEST_RESOURCE_GROUP_0_SERVICES as "id:s<n>,slots:1". Slot 0, and a test run on
// its own, use the services as the GAME_* variables name them.
std::size_t slot_index() {
  auto group = env("CTEST_RESOURCE_GROUP_0_SERVICES");
  if (!group) return 0;
  const std::string prefix = "id:s";
  const std::size_t end = group->find(',');
  // For "id:s3,slots:1" the comma is at 5 and the prefix is 4 long, which leaves the digit "3" and
  // so slot 3. A missing comma, or one right behind the prefix, is refused.
  if (group->rfind(prefix, 0) != 0 || end == std::string::npos || end == prefix.size()) {
    bad_slot("unreadable slot \"" + *group + "\"");
  }
  const std::string digits = group->substr(prefix.size(), end - prefix.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos) bad_slot("unreadable slot \"" + *group + "\"");
  return static_cast<std::size_t>(std::stoul(digits));
}

// The slot's element of a space-separated list.
std::string slot_port(const char* list_name, std::size_t slot) {
  // Counts from 0, so slot 1 takes the second port of the list. Slot 0 is not looked up here, yet
  // its element must be present to keep the others in place.
  std::istringstream list(env(list_name).value_or(""));
  std::string port;
  for (std::size_t i = 0; list >> port; ++i) {
    if (i == slot) return port;
  }
  bad_slot(std::string(list_name) + " names no port for slot " + std::to_string(slot));
}

// The caller owns the handle and must release it with memcached_free. Adding the server does not
// connect yet; an unreachable cache shows up as a failed get or set.
memcached_st* raw_cache(const std::string& port) {
  memcached_st* m = memcached_create(nullptr);
  memcached_server_add(m, "127.0.0.1", static_cast<in_port_t>(std::stoi(port)));
  return m;
}

}  // namespace

std::optional<ServiceSettings> services() {
  ServiceSettings s;
  auto host = env("GAME_DB_HOST");
  auto port = env("GAME_DB_PORT");
  auto user = env("GAME_DB_USER");
  auto game = env("GAME_DB_GAME");
  auto account = env("GAME_DB_ACCOUNT");
  auto cache = env("GAME_CACHE_PORT");
  auto monster = env("GAME_MONSTER_CACHE_PORT");
  // The password is not among the required values: without one, an empty password is used.
  if (!host || !port || !user || !game || !account || !cache || !monster) return std::nullopt;
  s.db_host = *host;
  s.db_port = *port;
  s.db_user = *user;
  s.db_password = env("GAME_DB_PASSWORD").value_or("");
  s.game_database = *game;
  s.account_database = *account;
  s.cache_port = *cache;
  s.monster_cache_port = *monster;
  // Slot 2 appends "_2" to the user and both database names. The host, the database port and the
  // password are the same for every slot.
  if (const std::size_t slot = slot_index(); slot > 0) {
    const std::string suffix = "_" + std::to_string(slot);
    s.db_user += suffix;
    s.game_database += suffix;
    s.account_database += suffix;
    s.cache_port = slot_port("GAME_TEST_SLOT_CACHE_PORTS", slot);
    s.monster_cache_port = slot_port("GAME_TEST_SLOT_MONSTER_CACHE_PORTS", slot);
  }
  return s;
}

core::DbSettings game_db_settings(const ServiceSettings& s) {
  return {s.db_host, s.db_port, s.db_user, s.db_password, s.game_database};
}

core::DbSettings account_db_settings(const ServiceSettings& s) {
  return {s.db_host, s.db_port, s.db_user, s.db_password, s.account_database};
}

// The database port comes from the argument and s.db_port is not used. "adb" takes the account
// database and "ddb" the game database.
std::string config_json(const ServiceSettings& s, const std::string& db_port) {
  return R"({"aaa":{"name":"t"},"gs":{"port":0,"缓存端口":")" + s.cache_port + R"(","怪物缓存":")" +
         s.monster_cache_port + R"("},"sql":{"host":")" + s.db_host + R"(","port":")" + db_port +
         R"(","adb":")" + s.account_database + R"(","ddb":")" + s.game_database + R"(","user":")" + s.db_user +
         R"(","pwd":")" + s.db_password + R"("},"console":{"port":0}})";
}

// Inserts the setting as the first member of "gs", with a comma behind it, so that object must
// already hold another member. The search is for the exact text without spaces; a configuration
// written otherwise comes back unchanged.
std::string with_documents_in_memory(std::string config, bool on) {
  const std::string gs = R"("gs":{)";
  const std::size_t at = config.find(gs);
  if (at != std::string::npos) config.insert(at + gs.size(), std::string(R"("文档常驻":)") + (on ? "1," : "0,"));
  return config;
}

std::string closed_port() {
  // Below the kernel's ephemeral range (32768 up) and the 20000-29999 the test script
  // gives its Memcached slots: a port the kernel handed out and took back is soon another
  // connection's own end (a client of MariaDB, say), and the server started on it then
  // finds it taken.
  static std::mt19937 draw(std::random_device{}() ^ static_cast<unsigned>(getpid()));
  std::uniform_int_distribution<int> ports(15000, 19999);
  for (;;) {
    const int port = ports(draw);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    // A successful bind proves that the port is free at this moment. The socket is closed without
    // ever listening, so the port is not held for the caller; a taken port leads to another draw.
    const bool free = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    if (free) return std::to_string(port);
  }
}

SqlFixture::SqlFixture(const ServiceSettings& s, const std::string& database) {
  mysql_ = mysql_init(nullptr);
  // Over TCP even when the host is "localhost", for which the client library would otherwise
  // choose the Unix socket and ignore the port.
  unsigned int protocol = MYSQL_PROTOCOL_TCP;
  mysql_optionsv(mysql_, MYSQL_OPT_PROTOCOL, &protocol);
  mysql_optionsv(mysql_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  if (mysql_real_connect(mysql_, s.db_host.c_str(), s.db_user.c_str(), s.db_password.c_str(), database.c_str(),
                         static_cast<unsigned int>(std::stoi(s.db_port)), nullptr, 0) == nullptr) {
    // A null handle is the mark of a failed connection that ok(), exec, query and error() go by.
    // The library's own message goes with the handle, so error() then says just "not connected".
    mysql_close(mysql_);
    mysql_ = nullptr;
  }
}

SqlFixture::~SqlFixture() {
  if (mysql_ != nullptr) mysql_close(mysql_);
}

bool SqlFixture::exec(const std::string& sql) {
  if (mysql_ == nullptr || mysql_real_query(mysql_, sql.data(), sql.size()) != 0) return false;
  // A result set has to be taken and freed even if nobody wants it, or the next statement on this
  // connection fails as out of sync. For a statement without rows the pointer is null.
  MYSQL_RES* res = mysql_store_result(mysql_);
  if (res != nullptr) mysql_free_result(res);
  return true;
}

std::vector<std::vector<std::string>> SqlFixture::query(const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  if (mysql_ == nullptr || mysql_real_query(mysql_, sql.data(), sql.size()) != 0) return rows;
  MYSQL_RES* res = mysql_store_result(mysql_);
  // Also the way out for a statement that yields no result set, such as an INSERT: it ran, and the
  // list is empty.
  if (res == nullptr) return rows;
  unsigned int n = mysql_num_fields(res);
  while (MYSQL_ROW row = mysql_fetch_row(res)) {
    unsigned long* lengths = mysql_fetch_lengths(res);
    auto& out = rows.emplace_back();
    for (unsigned int i = 0; i < n; ++i) {
      // The length is passed along because a column may hold zero bytes, at which a plain C string
      // would end.
      out.push_back(row[i] == nullptr ? std::string("<null>") : std::string(row[i], lengths[i]));
    }
  }
  mysql_free_result(res);
  return rows;
}

std::string SqlFixture::error() const { return mysql_ == nullptr ? "not connected" : mysql_error(mysql_); }

std::optional<std::string> raw_cache_get(const std::string& port, const std::string& raw_key) {
  memcached_st* m = raw_cache(port);
  std::size_t length = 0;
  std::uint32_t flags = 0;
  memcached_return_t rc;
  char* value = memcached_get(m, raw_key.data(), raw_key.size(), &length, &flags, &rc);
  std::optional<std::string> out;
  // An entry of length 0 may come back as a null pointer with success; it is returned as an empty
  // string, so it stays distinct from an absent entry.
  if (rc == MEMCACHED_SUCCESS) out = std::string(value != nullptr ? value : "", value != nullptr ? length : 0);
  // The library allocates the value with malloc and leaves it to the caller to free.
  std::free(value);
  memcached_free(m);
  return out;
}

bool raw_cache_set(const std::string& port, const std::string& raw_key, const std::string& raw_value) {
  memcached_st* m = raw_cache(port);
  // The two zeros are the expiry and the flags: the entry does not run out by time.
  memcached_return_t rc = memcached_set(m, raw_key.data(), raw_key.size(), raw_value.data(), raw_value.size(), 0, 0);
  memcached_free(m);
  return rc == MEMCACHED_SUCCESS;
}

std::optional<long> raw_cache_ttl(const std::string& port, const std::string& raw_key) {
  // The meta get with the "t" flag answers "HD t<seconds>" or "EN" for a missing key.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(std::stoi(port)));
  std::string reply;
  const std::string request = "mg " + raw_key + " t\r\n";
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
    char buffer[256];
    // The reply may arrive in pieces, so reading goes on to the end of its first line, or until
    // the connection closes or fails.
    while (reply.find("\r\n") == std::string::npos) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      reply.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  const std::size_t t = reply.find(" t");
  if (reply.rfind("HD", 0) != 0 || t == std::string::npos) return std::nullopt;
  // For "HD t120" the match is at 2, so the number starts at 4; stol stops at the line end and
  // gives 120.
  return std::stol(reply.substr(t + 2));
}

std::string hex_of(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // Taken as unsigned, since a byte from 80 up could be negative as a plain char and index outside
  // the digits. The byte AF gives 10 and 15, so "AF".
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace test_support
