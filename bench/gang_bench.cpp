// The gang panel and the delivery to a gang's members with a full server: 10,000 stored
// characters (documents of some 300 members), 2,000 of them in the game with their
// documents cached, one gang whose 500 members are spread over both. Needs the test
// MariaDB and Memcached (GAME_DB_*, GAME_CACHE_PORT). The routines run on the calling
// thread; their packets go nowhere (no TCP server runs).
//
// A panel request (00 B2) runs in two steps: on a worker the gang's row and the stored
// documents that name a gang (BM_帮派面板/0), then on the logic executor the count, with
// the documents of the members in the game deciding for them, and the packet (/1). Only /1
// holds the logic executor. BM_群发_帮派 is the delivery of a batch to the members in the
// game, all on the logic executor; /0 with the members' gangs known (as entering the game
// notes them), /1 right after 2,000 sessions the gang code did not see enter, whose gangs
// are read from their documents first (one multi-get of 2,000 documents).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "character/document.h"
#include "core/capacity.h"
#include "core/db_pool.h"
#include "core/log.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "social/gangs/gang_members.h"
#include "social/gangs/gang_table.h"
#include "social/gangs/gang_views.h"
#include "support/services.h"

namespace {

constexpr int kStored = 10000;
constexpr int kOnline = 2000;
// Every twentieth character belongs to the gang.
constexpr int kMemberEvery = 20;

int first_id() { return -1'500'000'000 + static_cast<int>(getpid() % 10000) * kStored; }
std::string gang_name() { return "基准" + std::to_string(getpid() % 10000); }

std::string character_document(int id, int gang) {
  角色文档 d;
  d.set_int("ID", id);
  d.set_text("名字", "帮" + std::to_string(id));
  d.set_int("等级", 80);
  d.set_text("称谓", "青云门帮众");
  for (int i = 0; i < 300; ++i) d.set_int("计数" + std::to_string(i), i * 37);
  d.set_int("帮派ID", (id - first_id()) % kMemberEvery == 0 ? gang : 0);
  return d.dump();
}

struct World {
  std::unique_ptr<test_support::SqlFixture> sql;
  int gang = 0;
  std::string error;
};

void remove_rows(test_support::SqlFixture& sql) {
  sql.exec("DELETE FROM `角色` WHERE id BETWEEN " + std::to_string(first_id()) + " AND " +
           std::to_string(first_id() + kStored - 1));
  sql.exec("DELETE FROM `帮派` WHERE `name` = '" + gang_name() + "'");
}

// Binds the first kOnline characters to fresh connections, numbered from 基数.
void bind_sessions(net::ConnectionId 基数) {
  索引表() = 索引类{};
  客户表() = 客户类{};
  客户表().创建();
  for (int i = 0; i < kOnline; ++i) {
    const auto c = static_cast<net::ConnectionId>(基数 + i);
    账号记录 account{.sid = "b", .账号 = "g" + std::to_string(i), .权限 = 0, .代理 = ""};
    客户表().客户上线(c, account);
    客户表().置ID(c, first_id() + i);
  }
}

World& world() {
  static World w = [] {
    World w;
    auto s = test_support::services();
    if (!s) {
      w.error = "MariaDB and Memcached not configured (GAME_DB_*, GAME_CACHE_PORT)";
      return w;
    }
    core::set_standard_output_echo(false);
    w.sql = std::make_unique<test_support::SqlFixture>(*s, s->game_database);
    if (!文档缓存().open("127.0.0.1", s->cache_port) || !游戏库连接池().open(test_support::game_db_settings(*s))) {
      w.error = "the services could not be opened";
      return w;
    }
    remove_rows(*w.sql);
    if (!w.sql->exec("INSERT INTO `帮派` SET `name` = '" + gang_name() + "', `帮派技能` = '" + 新帮派技能() + "'")) {
      w.error = w.sql->error();
      return w;
    }
    w.gang = std::stoi(w.sql->query("SELECT id FROM `帮派` WHERE `name` = '" + gang_name() + "'")[0][0]);
    for (int start = 0; start < kStored; start += 200) {
      std::string rows = "INSERT INTO `角色` (id, name, sid, `角色`) VALUES ";
      for (int i = start; i < start + 200; ++i) {
        const int id = first_id() + i;
        rows += std::string(i == start ? "" : ",") + "(" + std::to_string(id) + ",'帮" + std::to_string(id) +
                "','b','" + character_document(id, w.gang) + "')";
        if (i < kOnline) 文档缓存().set(角色文档键(id), character_document(id, w.gang));
      }
      if (!w.sql->exec(rows)) {
        w.error = w.sql->error();
        return w;
      }
    }
    最大玩家数 = kOnline;
    bind_sessions(1000);
    return w;
  }();
  return w;
}

void BM_帮派面板(benchmark::State& state) {
  World& w = world();
  if (!w.error.empty()) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  帮派类型 帮派;
  std::vector<存档帮派成员> 存档;
  ID取帮派(w.gang, 帮派);
  存档 = 读存档帮派成员();
  std::int32_t 人数 = 0;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      ID取帮派(w.gang, 帮派);
      存档 = 读存档帮派成员();
    } else {
      发送缓冲 缓冲;
      人数 = 取帮派人数(w.gang, 存档);
      组帮派面板消息(缓冲, 帮派, 人数);
      benchmark::DoNotOptimize(缓冲.取长度());
    }
  }
  state.counters["members"] = 人数;
  state.counters["stored_gang_rows"] = static_cast<double>(存档.size());
}
BENCHMARK(BM_帮派面板)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_群发_帮派(benchmark::State& state) {
  World& w = world();
  if (!w.error.empty()) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  发送缓冲 缓冲;
  缓冲.追加(std::vector<std::uint8_t>(64, 0x41));
  net::ConnectionId 基数 = 1000;
  群发_帮派(缓冲, w.gang);
  for (auto _ : state) {
    if (state.range(0) == 1) {
      state.PauseTiming();
      基数 += kOnline;
      bind_sessions(基数);
      state.ResumeTiming();
    }
    群发_帮派(缓冲, w.gang);
  }
  state.counters["online_members"] = static_cast<double>(取在线帮派成员(w.gang).size());
}
BENCHMARK(BM_群发_帮派)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (world().sql) remove_rows(*world().sql);
  for (int i = 0; i < kOnline; ++i) 文档缓存().remove(角色文档键(first_id() + i));
  benchmark::Shutdown();
  return 0;
}
