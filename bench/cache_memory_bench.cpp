// How much Memcached memory 2000 players take, to size the document cache: the cache is
// started with -M (it refuses a write when full instead of evicting an online player's
// document), so its -m must hold every player's eight documents with room. Each player
// here carries full stores: every bag, warehouse, card and soul slot filled with an item
// of some thirty base fields and two attribute groups, eight pets, fifty mails, and
// skills, tasks, guardians and friends to match; new characters of the load tool take a
// small fraction of this.
//
// The cache is a Memcached of the benchmark's own, started with the flags of
// scripts/lib.sh (kFlags below). Counters: character_kb = the GBK bytes of one player's
// eight documents, bag_kb = its bag alone; cache_mb = Memcached's "bytes" with every player
// stored; rss_mb = the resident memory of the Memcached process then; refused = writes
// refused.
//
// BM_HeldMemoryOf2000FullPlayers: the same 2000 players held in memory by the server's
// document cache, as while they play (loaded, then written behind to that Memcached).
// held_mb = what the document cache counts for them; rss_growth_mb = the growth of this
// process's resident memory; heap_growth_mb = the growth of what the allocator has handed
// out; per_player_kb = the counted memory of one player.
#include <benchmark/benchmark.h>
#include <libmemcached/memcached.h>
#include <malloc.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "character/document_cache.h"
#include "core/cache_client.h"
#include "core/json_table.h"
#include "core/text.h"
#include "support/outages.h"

namespace {

constexpr int kPlayers = 2000;
const std::vector<std::string> kFlags = {"-m", "2048", "-M", "-I", "8m", "-c", "4096"};

配置表 item(int slot) {
  配置表 base;
  base.set_text("1", "精铁长剑" + std::to_string(slot));
  for (int f = 2; f <= 30; ++f) base.set_int(std::to_string(200 + f), slot * 131 + f * 7);
  配置表 record;
  record.set_object("0", base);
  for (int g = 1; g <= 2; ++g) {
    配置表 group;
    for (int a = 1; a <= 6; ++a) group.set_int(std::to_string(a * 10 + g), slot * a);
    record.set_object(std::to_string(g), group);
  }
  return record;
}

std::string bag() {
  配置表 d;
  auto fill = [&](int from, int to) {
    for (int slot = from; slot <= to; ++slot) d.set_object(std::to_string(slot), item(slot));
  };
  fill(1, 30);
  fill(41, 165);
  fill(201, 300);
  fill(2002, 2502);
  fill(5401, 5500);
  return d.dump();
}

std::string records(int count, int fields, const std::string& name) {
  配置表 d;
  for (int r = 1; r <= count; ++r) {
    配置表 record;
    record.set_int("ID", r);
    record.set_text("名字", name + std::to_string(r));
    for (int f = 0; f < fields; ++f) record.set_int("属性" + std::to_string(f), r * 1000 + f);
    d.set_object(std::to_string(r), record);
  }
  return d.dump();
}

std::string character(int id) {
  配置表 d;
  d.set_int("ID", id);
  d.set_text("名字", "满" + std::to_string(id));
  for (int i = 0; i < 400; ++i) d.set_int("属性" + std::to_string(i), i * 37);
  return d.dump();
}

std::string stat(memcached_st* m, const char* name) {
  memcached_return_t rc;
  memcached_stat_st* stats = memcached_stat(m, nullptr, &rc);
  if (stats == nullptr) return "0";
  char* value = memcached_stat_get_value(m, stats, name, &rc);
  std::string text = value != nullptr ? value : "0";
  free(value);
  memcached_stat_free(m, stats);
  return text;
}

std::vector<std::pair<std::string, std::string>> full_stores() {
  return {
      {"背包", bag()},
      {"宠物", records(8, 120, "宠")},
      {"邮件", records(50, 12, "信")},
      {"技能", records(40, 8, "技")},
      {"任务", records(30, 10, "务")},
      {"守护", records(10, 60, "守")},
      {"hy", records(100, 10, "友")},
  };
}

// What the allocator has handed out and not been given back, in every arena.
double heap_in_use_mb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / 1048576;
}

double resident_mb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

void BM_CacheMemoryOf2000FullPlayers(benchmark::State& state) {
  test_support::PrivateMemcached memcached(kFlags);
  if (!memcached.start()) {
    state.SkipWithError("memcached did not start");
    return;
  }
  core::CacheClient cache;
  cache.open("127.0.0.1", memcached.port());
  const std::vector<std::pair<std::string, std::string>> documents = full_stores();
  std::size_t bytes = 0;
  for (const auto& [suffix, text] : documents) bytes += core::utf8_to_gbk(text).size();
  bytes += core::utf8_to_gbk(character(1)).size();
  int refused = 0;
  for (auto _ : state) {
    for (int p = 1; p <= kPlayers; ++p) {
      const std::string id = std::to_string(p);
      if (!cache.set(id + "角色", character(p))) ++refused;
      for (const auto& [suffix, text] : documents) {
        if (!cache.set(id + suffix, text)) ++refused;
      }
    }
  }
  memcached_st* m = memcached_create(nullptr);
  memcached_server_add(m, "127.0.0.1", static_cast<in_port_t>(std::stoi(memcached.port())));
  state.counters["character_kb"] = static_cast<double>(bytes) / 1024;
  state.counters["bag_kb"] = static_cast<double>(core::utf8_to_gbk(documents[0].second).size()) / 1024;
  state.counters["cache_mb"] = std::stod(stat(m, "bytes")) / 1048576;
  state.counters["rss_mb"] = resident_mb(memcached.pid());
  state.counters["refused"] = refused;
  memcached_free(m);
}
BENCHMARK(BM_CacheMemoryOf2000FullPlayers)->Iterations(1)->Unit(benchmark::kSecond);

void BM_HeldMemoryOf2000FullPlayers(benchmark::State& state) {
  test_support::PrivateMemcached memcached(kFlags);
  if (!memcached.start()) {
    state.SkipWithError("memcached did not start");
    return;
  }
  const std::vector<std::pair<std::string, std::string>> stores = full_stores();
  auto cache = std::make_unique<character::DocumentCache>();
  cache->open("127.0.0.1", memcached.port());
  malloc_trim(0);
  const double before = resident_mb(getpid());
  const double heap_before = heap_in_use_mb();
  for (auto _ : state) {
    for (int p = 1; p <= kPlayers; ++p) {
      // In the order of the eight documents: 角色, 宠物, 背包, 守护, 任务, 技能, 邮件, hy.
      std::array<character::LoadedDocument, 8> loaded;
      loaded[0] = {character(p), false};
      for (std::size_t kind = 1; kind < 8; ++kind) {
        for (const auto& [suffix, text] : stores) {
          if (suffix == character::kDocumentSuffixes[kind]) loaded[kind] = {text, false};
        }
      }
      cache->hold(p, loaded);
    }
    if (!cache->wait_written(std::chrono::minutes(5))) state.SkipWithError("Memcached did not take everything");
  }
  malloc_trim(0);
  const character::DocumentCache::Stats held = cache->stats();
  state.counters["held_mb"] = static_cast<double>(held.bytes) / 1048576;
  state.counters["per_player_kb"] = static_cast<double>(held.largest) / 1024;
  state.counters["rss_growth_mb"] = resident_mb(getpid()) - before;
  state.counters["heap_growth_mb"] = heap_in_use_mb() - heap_before;
  state.counters["characters"] = static_cast<double>(held.characters);
  for (int p = 1; p <= kPlayers; ++p) cache->release(p);
}
BENCHMARK(BM_HeldMemoryOf2000FullPlayers)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
