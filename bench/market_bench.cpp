// The stall market's search (F908 40018) over a category of 10,000 offers and one of 100,
// and a purchase (30CA), through the real TCP server of this process with the worker
// pool running. Needs the test MariaDB and Memcached (GAME_DB_*, GAME_CACHE_PORT).
//
// One iteration is one request, from its send until the client's marker (B1 02, answered
// once the session is no longer held) has come back. Counters per request:
//   executor_ms: CPU time of the threads that run logic tasks ("logic", and "network",
//                which runs a task itself when the executor is idle), packet framing
//                included: what the request took from the logic executor;
//   off_executor_ms: the rest of the wall time: worker pool, MariaDB, the cache writer.
// The search reads the category's rows on a worker and builds its page on the executor,
// so executor_ms stays flat from 100 rows to 10,000 while the wall time grows (BM_空闲
// shows what the executor spends meanwhile on its own, with no request). The purchase's
// wall time is mostly its saves and its transaction, off the executor.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "character/document.h"
#include "character/document_cache.h"
#include "core/config.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/thread_pool.h"
#include "net/packet_writer.h"
#include "net/tcp_server.h"
#include "session/client_table.h"
#include "support/client_table_reset.h"
#include "support/local_server.h"
#include "support/protocol_client.h"
#include "support/sample_data.h"
#include "support/services.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBigCategory = 10000;
constexpr int kSmallCategory = 100;
constexpr std::int32_t kPrice = 10000;
const std::string kBig = "其他道具_基准大";
const std::string kSmall = "其他道具_基准小";
const std::string kOffer = "BENCHBUY";

int buyer_id() { return -1'300'000'000 - static_cast<int>(getpid() % 100000) * 2; }
int seller_id() { return buyer_id() - 1; }

std::string horn(int count) {
  return R"({"0":{"1":"喇叭","31":1,"74":6,"203":)" + std::to_string(count) + R"(,"205":1,"270":0}})";
}

// Nanoseconds on the CPU of every thread of this process whose name is one of the
// executor's (schedstat's first field).
std::int64_t executor_cpu_ns() {
  std::int64_t total = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name != "logic" && name != "network") continue;
    std::ifstream stat(task.path() / "schedstat");
    std::int64_t ns = 0;
    stat >> ns;
    total += ns;
  }
  return total;
}

struct Market {
  std::optional<test_support::ServiceSettings> services;
  std::unique_ptr<test_support::SqlFixture> sql;
  std::unique_ptr<test_support::LocalServer> server;
  std::unique_ptr<test_support::ProtocolClient> client;
  std::string error;
};

void remove_rows(test_support::SqlFixture& sql) {
  sql.exec("DELETE FROM `集市` WHERE gid IN (" + std::to_string(buyer_id()) + "," + std::to_string(seller_id()) + ")");
  sql.exec("DELETE FROM `交易记录` WHERE `角色ID` = " + std::to_string(buyer_id()));
  sql.exec("DELETE FROM `角色` WHERE id IN (" + std::to_string(buyer_id()) + "," + std::to_string(seller_id()) + ")");
}

std::string insert_offers(test_support::SqlFixture& sql, const std::string& category, int count) {
  for (int start = 0; start < count; start += 500) {
    std::string rows = "INSERT INTO `集市` (`唯一`, `索引`, gid, `类型`, `价格`, `获利`, `属性`, `公式`) VALUES ";
    for (int i = start; i < std::min(count, start + 500); ++i) {
      rows += std::string(i == start ? "" : ",") + "('B" + std::to_string(seller_id() % 100000) + "_" +
              std::to_string(count) + "_" + std::to_string(i) + "','" + category + "'," + std::to_string(seller_id()) +
              ",1," + std::to_string(kPrice + i) + ",0,'" + horn(1) + "',0)";
    }
    if (!sql.exec(rows)) return sql.error();
  }
  return {};
}

Market& market() {
  static Market m = [] {
    Market m;
    m.services = test_support::services();
    if (!m.services) {
      m.error = "MariaDB and Memcached not configured (GAME_DB_*, GAME_CACHE_PORT)";
      return m;
    }
    core::set_standard_output_echo(false);
    m.sql = std::make_unique<test_support::SqlFixture>(*m.services, m.services->game_database);
    if (!文档缓存().open("127.0.0.1", m.services->cache_port) ||
        !游戏库连接池().open(test_support::game_db_settings(*m.services)) || !test_support::load_sample_table("叠加配置")) {
      m.error = "the services or the sample tables could not be opened";
      return m;
    }
    remove_rows(*m.sql);
    for (const std::string& failed :
         {insert_offers(*m.sql, kBig, kBigCategory), insert_offers(*m.sql, kSmall, kSmallCategory)}) {
      if (!failed.empty()) {
        m.error = failed;
        return m;
      }
    }
    const std::string offer = "INSERT INTO `集市` (`唯一`, `索引`, gid, `类型`, `价格`, `获利`, `属性`) VALUES ('" + kOffer +
                              "','" + kSmall + "'," + std::to_string(seller_id()) + ",0," + std::to_string(kPrice) +
                              ",0,'" + horn(1) + "')";
    if (!m.sql->exec(offer) || !m.sql->exec("INSERT INTO `角色` (id, name, sid) VALUES (" + std::to_string(buyer_id()) +
                                            ", '买" + std::to_string(buyer_id()) + "', 'b')")) {
      m.error = m.sql->error();
      return m;
    }
    角色文档 buyer;
    buyer.set_int("ID", buyer_id());
    buyer.set_text("名字", "买" + std::to_string(buyer_id()));
    buyer.set_int("游戏币", 2'000'000'000);
    文档缓存().set(std::to_string(buyer_id()) + "角色", buyer.dump());
    文档缓存().set(std::to_string(buyer_id()) + "背包", R"({"41":)" + horn(1) + "}");

    m.server = std::make_unique<test_support::LocalServer>();
    if (!m.server->ok() || !core::线程池().创建(4, 16)) {
      m.error = "the server or the worker pool did not start";
      return m;
    }
    交易开关 = 1;
    const std::vector<net::ConnectionId> before = net::tcp_server().connection_ids();
    m.client = std::make_unique<test_support::ProtocolClient>(m.server->port(), std::chrono::seconds(20));
    while (net::tcp_server().connection_count() == before.size()) usleep(1000);
    net::ConnectionId connection = 0;
    for (net::ConnectionId c : net::tcp_server().connection_ids()) {
      if (std::find(before.begin(), before.end(), c) == before.end()) connection = c;
    }
    core::run_on_logic([&] {
      test_support::fresh_client_table();
      账号记录 account{.sid = "b", .账号 = "买家", .权限 = 0, .代理 = ""};
      客户表().客户上线(connection, account);
      客户表().置ID(connection, buyer_id());
    });
    return m;
  }();
  return m;
}

// Sends the request and the marker, and reads until the marker's answer.
bool request(test_support::ProtocolClient& client, const 字节集& payload) {
  static const 字节集 marker{0xB1, 0x02};
  if (!client.send_packet(payload) || !client.send_packet(marker)) return false;
  while (auto p = client.read_packet(std::chrono::seconds(20))) {
    if (p->size() >= 12 && (*p)[10] == 0xB1 && (*p)[11] == 0x03) return true;
  }
  return false;
}

void report(benchmark::State& state, Clock::duration wall, std::int64_t executor_ns) {
  const double n = static_cast<double>(state.iterations());
  const double wall_ms = std::chrono::duration<double, std::milli>(wall).count() / n;
  state.counters["executor_ms"] = static_cast<double>(executor_ns) / 1e6 / n;
  state.counters["off_executor_ms"] = wall_ms - static_cast<double>(executor_ns) / 1e6 / n;
}

// Arg: the rows of the category searched; page 2, mode 0.
void BM_集市_搜寻商品(benchmark::State& state) {
  Market& m = market();
  if (!m.error.empty()) {
    state.SkipWithError(m.error.c_str());
    return;
  }
  封包写入类 w;
  w.写短整数(0xF908, true);
  w.写短整数(40018, true);
  w.写文本(state.range(0) == kBigCategory ? kBig : kSmall);
  w.写文本("2;0");
  const 字节集 search = w.取字节集();
  Clock::duration wall{};
  std::int64_t executor = 0;
  for (auto _ : state) {
    const std::int64_t cpu = executor_cpu_ns();
    const auto start = Clock::now();
    if (!request(*m.client, search)) {
      state.SkipWithError("the search was not answered");
      return;
    }
    wall += Clock::now() - start;
    executor += executor_cpu_ns() - cpu;
  }
  report(state, wall, executor);
}
BENCHMARK(BM_集市_搜寻商品)->Arg(kSmallCategory)->Arg(kBigCategory)->Unit(benchmark::kMillisecond)->UseRealTime();

// One purchase of the same offer, put back on sale between iterations (untimed); the
// reply's search is of the 100-row category.
void BM_集市_购买商品(benchmark::State& state) {
  Market& m = market();
  if (!m.error.empty()) {
    state.SkipWithError(m.error.c_str());
    return;
  }
  封包写入类 w;
  w.写短整数(0x30CA, true);
  w.写文本(kOffer);
  w.写文本(kSmall);
  w.写文本("1;0");
  w.写整数(kPrice, true);
  const 字节集 purchase = w.取字节集();
  Clock::duration wall{};
  std::int64_t executor = 0;
  for (auto _ : state) {
    state.PauseTiming();
    m.sql->exec("UPDATE `集市` SET `类型` = 1, `获利` = 0 WHERE `唯一` = '" + kOffer + "'");
    state.ResumeTiming();
    const std::int64_t cpu = executor_cpu_ns();
    const auto start = Clock::now();
    if (!request(*m.client, purchase)) {
      state.SkipWithError("the purchase was not answered");
      return;
    }
    wall += Clock::now() - start;
    executor += executor_cpu_ns() - cpu;
  }
  report(state, wall, executor);
  const auto sold = m.sql->query("SELECT `类型` FROM `集市` WHERE `唯一` = '" + kOffer + "'");
  if (sold.empty() || sold[0][0] != "0") state.SkipWithError("the offer was not sold");
}
BENCHMARK(BM_集市_购买商品)->Unit(benchmark::kMillisecond)->UseRealTime();

// No request: the executor's own background over a wait as long as the search of 10,000
// rows, to tell apart what a request costs it from what the time passing does.
void BM_空闲(benchmark::State& state) {
  Market& m = market();
  if (!m.error.empty()) {
    state.SkipWithError(m.error.c_str());
    return;
  }
  Clock::duration wall{};
  std::int64_t executor = 0;
  for (auto _ : state) {
    const std::int64_t cpu = executor_cpu_ns();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
    wall += Clock::now() - start;
    executor += executor_cpu_ns() - cpu;
  }
  report(state, wall, executor);
}
BENCHMARK(BM_空闲)->Arg(90)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  Market& m = market();
  m.client.reset();
  m.server.reset();
  core::线程池().停止(1);
  if (m.sql) remove_rows(*m.sql);
  for (const char* suffix : {"角色", "背包"}) 文档缓存().remove(std::to_string(buyer_id()) + suffix);
  benchmark::Shutdown();
  return 0;
}
