// A practice fight of two players in the game, from its request to both settlements, as
// the logic executor runs it: the request (1012) builds both line-ups from the players'
// documents, writes the start packets and the formations, maps the battle and marks both
// players as fighting; once the second player has fled, each client's end report (2204)
// takes it out of the battle and runs its settlement and restores (reserves, the panels
// recomputed, the fighting pet put back). The documents are of a played size (some 400
// members, 9 KB), held in memory as the entry holds them and written behind to the test
// Memcached (GAME_CACHE_PORT) by the documents' writer, as in the server. The sessions are
// bound in the client table; their packets go nowhere (no TCP server runs).
//
//   BM_切磋开战     the request, to the battle started (the end reported with the timer paused)
//   BM_切磋结算/0   the two end reports of the decided battle (its start paused); nobody
//                   was hurt, so the reserves stay as they were
//   BM_切磋结算/1   the same after both players' bars showed a loss: each settlement
//                   charges its reserves and writes the document
//
// items_per_second = battles started or settled.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "battle/actions/deficit_table.h"
#include "battle/battle_manager.h"
#include "battle/settlement/battle_return.h"
#include "battle/sparring.h"
#include "character/document.h"
#include "core/log.h"
#include "core/thread_pool.h"
#include "held_documents.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "session/client_table.h"
#include "support/client_table_reset.h"
#include "support/sample_data.h"
#include "support/services.h"

namespace {

constexpr std::int32_t kMap = 1000;
constexpr net::ConnectionId kFirst = 1;
constexpr net::ConnectionId kSecond = 2;

int first_id() { return -1'350'000'000 - static_cast<int>(getpid() % 100000) * 4; }

// A played character: its fighting values, a few hundred numbers and texts besides.
std::string character_document(int id) {
  角色文档 d;
  d.set_int("ID", id);
  d.set_text("名字", "切" + std::to_string(id));
  d.set_int("等级", 60);
  d.set_int("门派", 2);
  d.set_int("性别", 1);
  d.set_int("头像", 6002);
  d.set_int("道行", 10000);
  d.set_int("map", kMap);
  for (const char* key : {"最大气血", "气血", "最大法力", "法力"}) d.set_int(key, 5000);
  // Enough for every iteration's charge.
  for (const char* key : {"气血储备", "法力储备", "忠诚储备"}) d.set_int(key, 2'000'000'000);
  for (const char* key : {"速度", "防御", "物伤", "法伤"}) d.set_int(key, 300);
  for (int i = 0; i < 360; ++i) d.set_int("计数" + std::to_string(i), i * 37);
  for (int i = 0; i < 30; ++i) d.set_text("文本" + std::to_string(i), "一段不长的中文文本" + std::to_string(i));
  return d.dump();
}

void online(net::ConnectionId connection, std::int32_t id) {
  账号记录 account{.sid = "b", .账号 = "spar" + std::to_string(connection), .权限 = 0, .代理 = ""};
  客户表().客户上线(connection, account);
  客户表().置ID(connection, id);
  坐标记录 place{kMap, 50, 50, 1};
  坐标记录 target;
  客户表().置坐标(connection, place, target, false);
}

// The fight the first player asks of the second; false when none started.
bool start() {
  封包写入类 request;
  request.写整数(first_id() + 1, true);
  for (int i = 0; i < 3; ++i) request.写字节(0);
  const 字节集 bytes = request.取字节集();
  封包读取类 reader(bytes);
  战斗_请求切磋(kFirst, reader);
  return 战斗表().取索引(kSecond) != 0;
}

// The second player flees: the battle is decided for the first.
void decide() {
  const std::int32_t index = 战斗表().取索引(kFirst);
  战斗记录 record;
  战斗表().取出成员组(index, record);
  for (阵容成员记录& m : record.阵营(2)) m.存活 = 0, m.离场 = 1;
  战斗表().取出成员组(index, record);
}

// Both clients report the end: each is settled and taken out.
void settle() {
  for (const net::ConnectionId connection : {kFirst, kSecond}) {
    封包读取类 reader;
    战斗_返回检测(connection, reader);
  }
}

bool set_up(benchmark::State& state) {
  auto s = test_support::services();
  if (!s || !文档缓存().open("127.0.0.1", s->cache_port)) {
    state.SkipWithError("Memcached not configured (GAME_CACHE_PORT)");
    return false;
  }
  core::set_standard_output_echo(false);
  // The formations read the pets' elements from it.
  if (!test_support::load_sample_table("宠物配置")) {
    state.SkipWithError("no pet table");
    return false;
  }
  if (!core::线程池().创建(2, 2)) {
    state.SkipWithError("no worker pool");
    return false;
  }
  test_support::fresh_client_table(16);
  战斗表() = 战斗类{};
  战斗表().创建();
  const std::string held = bench_support::hold_documents(first_id(), 2, character_document);
  if (!held.empty()) {
    state.SkipWithError(held.c_str());
    return false;
  }
  online(kFirst, first_id());
  online(kSecond, first_id() + 1);
  if (!start()) {
    state.SkipWithError("no battle started");
    return false;
  }
  decide();
  settle();
  if (战斗表().取索引(kFirst) != 0 || 战斗表().取索引(kSecond) != 0) {
    state.SkipWithError("the battle was not settled");
    return false;
  }
  return true;
}

void tear_down(benchmark::State& state) {
  文档缓存().wait_written(std::chrono::seconds(10));
  core::线程池().停止(1);
  bench_support::release_documents(first_id(), 2);
  state.SetItemsProcessed(state.iterations());
}

void BM_切磋开战(benchmark::State& state) {
  if (!set_up(state)) return;
  for (auto _ : state) {
    if (!start()) {
      state.SkipWithError("no battle started");
      break;
    }
    state.PauseTiming();
    decide();
    settle();
    state.ResumeTiming();
  }
  tear_down(state);
}
BENCHMARK(BM_切磋开战)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_切磋结算(benchmark::State& state) {
  if (!set_up(state)) return;
  const bool hurt = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!start()) {
      state.SkipWithError("no battle started");
      break;
    }
    decide();
    for (int i = 0; hurt && i < 2; ++i) 储备消减().记录(first_id() + i, 4000, 4500);
    state.ResumeTiming();
    settle();
  }
  tear_down(state);
}
BENCHMARK(BM_切磋结算)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
