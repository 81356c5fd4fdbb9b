// The real server with a player in the game and its documents in Memcached, as the
// operators run it: a change made through a packet is in Memcached within a second; a
// kill -9 loses at most the changes the writer had not sent, and a restart plays on what
// Memcached holds; a Memcached outage during play loses nothing once it is back; and a
// stop while Memcached is down names the character and exits 1. Each runs with the
// documents held in memory ("//gs.文档常驻" 1, the default) and read from the cache (0)
// where both apply.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "character/document.h"
#include "core/cache_client.h"
#include "net/packet_writer.h"
#include "support/concurrency.h"
#include "support/game_entry.h"
#include "support/outages.h"
#include "support/paths.h"
#include "support/protocol_client.h"
#include "support/server_process.h"
#include "support/services.h"

namespace {

using namespace std::chrono_literals;
using test_support::ProtocolClient;

// The switch 2094 stores as "切磋": each change of it a whole write of the document.
constexpr const char* kSwitch = "refuse_fight";
constexpr const char* kSwitchKey = "切磋";
constexpr const char* kSuffixes[] = {"角色", "宠物", "背包", "技能", "守护", "任务", "邮件", "hy"};

class DocumentsBinary : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    auto s = test_support::services();
    if (!s) GTEST_SKIP() << "MariaDB and Memcached not configured";
    s_ = *s;
    sql_.emplace(s_, s_.game_database);
    ASSERT_TRUE(sql_->ok()) << sql_->error();
    id_ = -1'660'000'000 - static_cast<int>(getpid() % 100000);
    sid_ = 710000 + static_cast<int>(getpid() % 100000);
    name_ = "档" + std::to_string(getpid() % 100000);
    cache_port_ = s_.cache_port;
    clear();
    角色文档 d;
    d.set_int("ID", id_);
    d.set_text("名字", name_);
    d.set_int("等级", 10);
    d.set_int("新手", 1);
    d.set_int("map", 1000);
    ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, sid, `角色`) VALUES (" + std::to_string(id_) + ", '" +
                           name_ + "', '" + std::to_string(sid_) + "', '" + d.dump() + "')"))
        << sql_->error();
  }
  void TearDown() override {
    if (sql_) clear();
  }
  void clear() {
    core::CacheClient cache;
    if (cache.open("127.0.0.1", s_.cache_port)) {
      for (const char* suffix : kSuffixes) cache.remove(std::to_string(id_) + suffix);
    }
    sql_->exec("DELETE FROM `角色` WHERE id = " + std::to_string(id_));
    sql_->exec("DELETE FROM `数据` WHERE id = " + std::to_string(id_));
  }

  // The server on a run directory of its own, its documents in the cache on cache_port_.
  std::unique_ptr<test_support::ServerProcess> start_server(const std::vector<std::string>& env = {}) {
    game_port_ = test_support::closed_port();
    std::string config = test_support::with_documents_in_memory(test_support::config_json(s_, s_.db_port), GetParam());
    config.replace(config.find(R"("port":0)"), 8, R"("port":)" + game_port_);
    config.replace(config.find(s_.cache_port), s_.cache_port.size(), cache_port_);
    dir_.write("/配置.json", config);
    dir_.write("/data/敏感.txt", "x\r\n");
    auto server = std::make_unique<test_support::ServerProcess>(dir_.path(), env);
    EXPECT_TRUE(server->wait_for_output("启动服务器:" + game_port_ + ":真")) << server->output();
    return server;
  }

  // Logs the account in with the front end's entry and enters the character; empty when
  // the entry did not end (A031).
  std::unique_ptr<ProtocolClient> enter(core::CacheClient& cache) {
    return test_support::enter_game(game_port_, cache, sid_, "documents", name_);
  }

  // Sends the switch; with wait, until its answer has come (F0 95 with the value, sent by
  // the logic task that stores the change).
  static bool set_switch(ProtocolClient& client, int value, bool wait = true) {
    封包写入类 request;
    request.写短整数(0x2094, true);
    request.写文本(kSwitch);
    request.写短整数(value, true);
    if (!client.send_packet(request.取字节集())) return false;
    if (!wait) return true;
    while (auto packet = client.read_packet()) {
      const std::size_t n = packet->size();
      if (n >= 14 && (*packet)[10] == 0xF0 && (*packet)[11] == 0x95 &&
          (((*packet)[n - 2] << 8) | (*packet)[n - 1]) == value) {
        return true;
      }
    }
    return false;
  }

  // A time request and its answer: the tasks before it have run to their end. A switch's
  // answer goes out before its handler writes the document, so only this tells that the
  // write is done.
  static bool handled(ProtocolClient& client) {
    if (!client.send_packet_hex("A0 30")) return false;
    while (auto packet = client.read_packet()) {
      if (packet->size() >= 12 && (*packet)[10] == 0xA0 && (*packet)[11] == 0x31) return true;
    }
    return false;
  }

  std::optional<int> cached_switch(core::CacheClient& cache) const {
    std::optional<std::string> text = cache.get(std::to_string(id_) + "角色");
    if (!text) return std::nullopt;
    return 角色文档::from_text(*text).integer(kSwitchKey);
  }
  int stored_switch() {
    auto rows = sql_->query("SELECT `角色` FROM `角色` WHERE id = " + std::to_string(id_));
    return rows.empty() ? -1 : 角色文档::from_text(rows[0][0]).integer(kSwitchKey);
  }
  int keys_cached(core::CacheClient& cache) const {
    int n = 0;
    for (const char* suffix : kSuffixes) n += cache.exists(std::to_string(id_) + suffix) ? 1 : 0;
    return n;
  }

  test_support::ServiceSettings s_;
  std::optional<test_support::SqlFixture> sql_;
  test_support::TempDir dir_;
  std::string cache_port_;
  std::string game_port_;
  int id_ = 0;
  int sid_ = 0;
  std::string name_;
};

INSTANTIATE_TEST_SUITE_P(Documents, DocumentsBinary, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Held" : "FromCache"; });

// Each change is in Memcached within a second of its answer (held: the writer's delay,
// measured; from the cache: as its handler ends, right after the answer). The stop saves the last and removes the keys.
TEST_P(DocumentsBinary, AChangeInTheGameIsInTheCacheWithinASecond) {
  core::CacheClient cache;
  ASSERT_TRUE(cache.open("127.0.0.1", cache_port_));
  auto server = start_server();
  auto client = enter(cache);
  ASSERT_TRUE(client) << server->output();
  std::chrono::steady_clock::duration slowest{};
  for (int value = 1; value <= 5; ++value) {
    ASSERT_TRUE(set_switch(*client, value));
    const auto answered = std::chrono::steady_clock::now();
    ASSERT_TRUE(test_support::eventually([&] { return cached_switch(cache) == value; })) << value;
    slowest = std::max(slowest, std::chrono::steady_clock::now() - answered);
  }
  std::printf("slowest change into Memcached after its answer: %.1f ms\n",
              std::chrono::duration<double, std::milli>(slowest).count());
  EXPECT_EQ(server->stop(SIGTERM), 0) << server->output();
  EXPECT_EQ(stored_switch(), 5);
  EXPECT_EQ(keys_cached(cache), 0);
}

// A burst of changes, then kill -9 right after the last one's handler has ended: Memcached holds one of the
// changes or the state before them (never a mix, never an older one after a newer), and from the cache the last.
// A server started again plays on what Memcached holds, and its stop saves it.
TEST_P(DocumentsBinary, KillNineLosesAtMostWhatTheWriterHadNotSent) {
  constexpr int kChanges = 200;
  core::CacheClient cache;
  ASSERT_TRUE(cache.open("127.0.0.1", cache_port_));
  auto server = start_server();
  auto client = enter(cache);
  ASSERT_TRUE(client) << server->output();
  for (int value = 1; value < kChanges; ++value) ASSERT_TRUE(set_switch(*client, value, false));
  ASSERT_TRUE(set_switch(*client, kChanges));
  ASSERT_TRUE(handled(*client));
  ASSERT_EQ(kill(server->pid(), SIGKILL), 0);
  server->wait(10s);
  const std::optional<int> kept = cached_switch(cache);
  ASSERT_TRUE(kept.has_value());
  // 0 is the document from before the burst: the writer had sent none of it yet, which a
  // burst answered within its delay may well leave.
  EXPECT_GE(*kept, 0);
  EXPECT_LE(*kept, kChanges);
  if (!GetParam()) {
    EXPECT_EQ(*kept, kChanges);
  }
  std::printf("changes lost to kill -9 right after the last answer: %d of %d\n", kChanges - *kept, kChanges);
  EXPECT_EQ(keys_cached(cache), 8);

  client.reset();
  auto again = start_server();
  auto back = enter(cache);
  ASSERT_TRUE(back) << again->output();
  EXPECT_EQ(again->stop(SIGTERM), 0) << again->output();
  EXPECT_EQ(stored_switch(), *kept);
}

// Held: Memcached stops while the player plays; the game goes on, the change made
// meanwhile waits. Memcached comes back empty and gets every document again, the change
// included, and the stop saves and removes them as always.
TEST_P(DocumentsBinary, AMemcachedOutageDuringPlayLosesNothingOnceItIsBack) {
  if (!GetParam()) GTEST_SKIP() << "read from the cache, the game stops with it (in-process tests)";
  test_support::PrivateMemcached memcached;
  ASSERT_TRUE(memcached.start());
  cache_port_ = memcached.port();
  core::CacheClient cache;
  ASSERT_TRUE(cache.open("127.0.0.1", cache_port_));
  auto server = start_server();
  auto client = enter(cache);
  ASSERT_TRUE(client) << server->output();
  ASSERT_TRUE(set_switch(*client, 3));

  memcached.stop();
  ASSERT_TRUE(set_switch(*client, 7));
  EXPECT_TRUE(server->wait_for_output("缓存写入失败:" + std::to_string(id_) + "角色")) << server->output();
  ASSERT_TRUE(memcached.start());
  EXPECT_TRUE(test_support::eventually([&] { return cached_switch(cache) == 7 && keys_cached(cache) == 8; }));
  EXPECT_TRUE(client->served());
  EXPECT_EQ(server->stop(SIGTERM), 0) << server->output();
  EXPECT_EQ(stored_switch(), 7);
  EXPECT_EQ(keys_cached(cache), 0);
}

// Memcached stops and the server is stopped with the player in the game: it saves what
// it can, tries again until its time is up, names the character ("未能存档:") and exits 1;
// the database keeps the last save it could make (held: the last change).
TEST_P(DocumentsBinary, AStopWithMemcachedDownNamesTheCharacterAndExitsOne) {
  test_support::PrivateMemcached memcached;
  ASSERT_TRUE(memcached.start());
  cache_port_ = memcached.port();
  core::CacheClient cache;
  ASSERT_TRUE(cache.open("127.0.0.1", cache_port_));
  // The stop tries for 5 s instead of its 60: the cache does not come back.
  auto server = start_server({"GAME_STOP_SAVE_SECONDS=5"});
  auto client = enter(cache);
  ASSERT_TRUE(client) << server->output();
  ASSERT_TRUE(set_switch(*client, 4));
  ASSERT_TRUE(test_support::eventually([&] { return cached_switch(cache) == 4; }));
  memcached.stop();
  EXPECT_EQ(server->stop(SIGTERM, 60s), 1) << server->output();
  EXPECT_NE(server->output().find("未能存档:" + std::to_string(id_) + " "), std::string::npos) << server->output();
  EXPECT_EQ(stored_switch(), GetParam() ? 4 : 0);
}

}  // namespace
