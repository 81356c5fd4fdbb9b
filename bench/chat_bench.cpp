// Chat to 2000 players over real loopback connections, one reader thread draining every
// client socket, and the chat packet's composition alone.
//
//   BM_组合喊话      composing a player's chat packet, nothing sent.
//   BM_SystemShout  系统_喊话: the system's notice to every connection.
//   BM_世界喊话      a player's channel-2 line (40 62 through the command dispatch): logged,
//                   gated, built and sent to every connection.
//   BM_当前喊话      a player's channel-1 line on a crowded map (the argument: players on
//                   the map, the speaker among them), plus the copies to the five GMs online
//                   elsewhere.
//
// The speaker's document (a played size, some 400 members) is held in memory as the entry
// into the game holds it; the word filter is the sample's. Needs no service.
//
// Counters, per line:
//   logic_us, logic_cpu_us  the logic task that handles the line: wall time, and the
//                           executor thread's own processor time (which the machine's other
//                           load does not inflate);
//   deliver_ms              from posting the line until every recipient has received it;
//   packet_copies           buffers of the packet's size the line allocates: the one it is
//                           built in, and one per copy handed to the connections (1 when
//                           every recipient shares one);
//   allocs                  heap allocations of the logic task;
//   heap_held_bytes         what the heap holds more right after the call (glibc's count of
//                           bytes in use): the shared copy and the connections' queue entries.
//
//   build/bench/bench_chat_bench --benchmark_min_time=3
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "character/document.h"
#include "core/config.h"
#include "core/executor.h"
#include "core/log.h"
#include "loopback.h"
#include "net/commands.h"
#include "net/packet_writer.h"
#include "net/send_buffer.h"
#include "social/chat/chat_packet.h"
#include "social/chat/sensitive.h"
#include "support/client_table_reset.h"
#include "support/paths.h"

// Every allocation of the thread that counts, by size: the packet's copies are the
// allocations of exactly its framed length.
namespace {
thread_local bool t_counting = false;
thread_local std::int64_t t_allocs = 0;
thread_local std::int64_t t_packet_sized = 0;
std::size_t g_packet_size = 0;

void* counted(std::size_t n) {
  if (t_counting) {
    ++t_allocs;
    if (n == g_packet_size) ++t_packet_sized;
  }
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kPlayers = 2000;
constexpr int kGms = 5;
constexpr std::int32_t kFirstId = 700001;
constexpr std::int32_t kCrowdedMap = 1000;
constexpr std::int32_t kOtherMap = 5000;
constexpr const char* kNotice = "听闻在#R测试服#n，#Y天星#R（120）#n将在#R三分钟后#n下凡到#R天墉城#n，请各位道友做好准备！";
// A player's line of 38 hanzi, nothing the word filter refuses.
constexpr const char* kLine = "今晚八点天墉城门口组队打星，缺一个医生和一个法师，有意者请私聊我，谢谢各位道友！";

double ns_since(std::chrono::steady_clock::time_point start) {
  return static_cast<double>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
}

// The speaker: a member of level 90 who has recharged, with a few hundred other members
// as a played character carries them.
角色文档 speaker_document() {
  角色文档 d;
  d.set_int("ID", kFirstId);
  d.set_text("名字", "说话的人");
  d.set_int("等级", 90);
  d.set_int("头像", 6001);
  d.set_int("会员", 2'000'000'000);
  d.set_int("累计", 100);
  d.set_int("禁言", 0);
  for (int i = 0; i < 360; ++i) d.set_int("计数" + std::to_string(i), i * 37);
  for (int i = 0; i < 30; ++i) d.set_text("文本" + std::to_string(i), "一段不长的中文文本" + std::to_string(i));
  return d;
}

// 40 62 framed as the client sends it: the channel, the text, no link, no relay.
std::vector<std::uint8_t> chat_frame(std::int32_t channel, std::string_view text) {
  封包写入类 w;
  w.写十六进制("40 62");
  w.写短整数(channel, true);
  w.写整数(0, true);
  w.写文本_短长度(text, true, true);
  w.写十六进制("00 00");
  w.写文本("");
  w.写十六进制("00 00 00 00 00");
  发送缓冲 frame;
  w.追加封包到(frame);
  return {frame.取内容().begin(), frame.取内容().end()};
}

struct Figures {
  std::int64_t lines = 0;
  double logic_ns = 0;
  double logic_cpu_ms = 0;
  double deliver_ns = 0;
  std::int64_t allocs = 0;
  std::int64_t packet_copies = 0;
  std::int64_t heap = 0;

  void report(benchmark::State& state, std::int64_t packet) const {
    const double n = lines > 0 ? static_cast<double>(lines) : 1;
    state.counters["packet_bytes"] = static_cast<double>(packet);
    state.counters["logic_us"] = logic_ns / 1000 / n;
    state.counters["logic_cpu_us"] = logic_cpu_ms * 1000 / n;
    state.counters["deliver_ms"] = deliver_ns / 1e6 / n;
    state.counters["allocs"] = static_cast<double>(allocs) / n;
    state.counters["packet_copies"] = static_cast<double>(packet_copies) / n;
    state.counters["heap_held_bytes"] = static_cast<double>(heap) / n;
  }
};

// Runs the call as one logic task per iteration, counting what it allocates, and waits
// until the clients have received recipients × the packet. When they never do (a refused
// line, a lost connection) the run ends as an error with the text given.
void measure(benchmark::State& state, const LoopbackServer& players, std::int64_t packet, std::int64_t recipients,
             const std::function<void()>& call, const char* lost, Figures& figures) {
  g_packet_size = static_cast<std::size_t>(packet);
  for (auto _ : state) {
    const std::int64_t target = players.received() + packet * recipients;
    const auto start = std::chrono::steady_clock::now();
    core::run_on_logic([&] {
      const auto before = static_cast<std::int64_t>(mallinfo2().uordblks);
      const double cpu = thread_cpu_ms();
      const auto begun = std::chrono::steady_clock::now();
      t_allocs = t_packet_sized = 0;
      t_counting = true;
      call();
      t_counting = false;
      figures.logic_ns += ns_since(begun);
      figures.logic_cpu_ms += thread_cpu_ms() - cpu;
      figures.allocs += t_allocs;
      figures.packet_copies += t_packet_sized;
      figures.heap += static_cast<std::int64_t>(mallinfo2().uordblks) - before;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (players.received() < target && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    if (players.received() < target) {
      state.SkipWithError(lost);
      break;
    }
    figures.deliver_ns += ns_since(start);
    ++figures.lines;
  }
}

// The speaker's document held in memory as the entry into the game holds it (only the
// character document: the other seven stay unheld).
bool hold_speaker() {
  std::array<character::LoadedDocument, 8> loaded{};
  loaded[0] = {speaker_document().dump(), true};
  文档缓存().hold(kFirstId, loaded);
  return 文档缓存().held(kFirstId);
}

void BM_组合喊话(benchmark::State& state) {
  core::set_standard_output_echo(false);
  core::replace_main_config(core::JsonTable::from_text(R"({"aaa":{"name":"测试服"}})"));
  test_support::fresh_client_table();
  账号记录 account{.sid = "c", .账号 = "c" + std::to_string(kFirstId), .权限 = 0, .代理 = ""};
  if (!客户表().客户上线(1, account) || !客户表().置ID(1, kFirstId) || !hold_speaker()) {
    state.SkipWithError("could not put the speaker in the game");
  } else {
    const 角色文档 d = speaker_document();
    const std::string name = d.text("名字");
    std::int64_t bytes = 0;
    for (auto _ : state) {
      发送缓冲 built;
      组合喊话(built, 喊话频道::世界, kFirstId, name, d.integer("等级"), kLine, d.integer("头像"));
      bytes = built.取长度();
      benchmark::DoNotOptimize(built);
    }
    state.counters["packet_bytes"] = static_cast<double>(bytes);
  }
  文档缓存().release(kFirstId);
  test_support::fresh_client_table();
}
BENCHMARK(BM_组合喊话)->Unit(benchmark::kMicrosecond);

void BM_SystemShout(benchmark::State& state) {
  core::set_standard_output_echo(false);
  core::replace_main_config(core::JsonTable::from_text(R"({"aaa":{"name":"测试服"}})"));
  LoopbackServer players;
  if (!players.open(kPlayers, "s", 1, [](int, net::ConnectionId) { return 坐标记录{10, 10, 1, 1000}; })) {
    state.SkipWithError("could not open 2000 sessions");
    return;
  }
  发送缓冲 sample;
  core::run_on_logic([&] { 组合喊话(sample, 喊话频道::系统, 0, {}, 0, kNotice, 0); });
  const std::int64_t packet = sample.取长度();
  Figures figures;
  measure(state, players, packet, kPlayers, [] { 系统_喊话(喊话频道::系统, kNotice); },
          "the notice did not reach every client", figures);
  figures.report(state, packet);
  players.close_all();
}
BENCHMARK(BM_SystemShout)->Unit(benchmark::kMillisecond)->UseRealTime();

// 2000 sessions, the speaker first; the ones place puts on a map of their own, the last
// five GMs. The speaker's document is held for the run.
class Crowd {
 public:
  bool open(const std::function<坐标记录(int)>& place) {
    core::set_standard_output_echo(false);
    core::replace_main_config(core::JsonTable::from_text(R"({"aaa":{"name":"测试服"},"gs":{"name":"测试"}})"));
    core::set_run_directory(test_support::source_dir() + "/sample");
    core::初始化敏感();
    if (是否敏感(kLine) != 0) return false;
    const bool online = players_.open(
        kPlayers, "c", kFirstId,
        [&](int n, net::ConnectionId c) {
          if (n == 0) speaker_ = c;
          return place(n);
        },
        0, [](int n) { return n >= kPlayers - kGms ? 1000 : 0; });
    return online && hold_speaker();
  }
  void close_all() {
    players_.close_all();
    文档缓存().release(kFirstId);
  }
  // The packet the speaker's line on the channel makes.
  std::int64_t packet(std::int32_t channel) const {
    发送缓冲 sample;
    core::run_on_logic([&] {
      const 角色文档 d = speaker_document();
      组合喊话(sample, channel, kFirstId, d.text("名字"), d.integer("等级"), kLine, d.integer("头像"));
    });
    return sample.取长度();
  }
  void run(benchmark::State& state, std::int32_t channel, std::int64_t recipients) {
    const std::vector<std::uint8_t> frame = chat_frame(channel, kLine);
    const std::int64_t bytes = packet(channel);
    Figures figures;
    measure(state, players_, bytes, recipients, [&] { 数据事件_处理(speaker_, frame); },
            "the line did not reach every recipient", figures);
    figures.report(state, bytes);
  }

 private:
  LoopbackServer players_;
  net::ConnectionId speaker_ = 0;
};

void BM_世界喊话(benchmark::State& state) {
  Crowd crowd;
  if (!crowd.open([](int) { return 坐标记录{10, 10, 1, kOtherMap}; })) {
    state.SkipWithError("could not open 2000 sessions with the speaker in the game");
    crowd.close_all();
    return;
  }
  crowd.run(state, 喊话频道::世界, kPlayers);
  crowd.close_all();
}
BENCHMARK(BM_世界喊话)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_当前喊话(benchmark::State& state) {
  const int on_map = static_cast<int>(state.range(0));
  Crowd crowd;
  if (!crowd.open([&](int n) { return 坐标记录{10 + n % 50, 10, 1, n < on_map ? kCrowdedMap : kOtherMap}; })) {
    state.SkipWithError("could not open 2000 sessions with the speaker in the game");
    crowd.close_all();
    return;
  }
  crowd.run(state, 喊话频道::当前, on_map + kGms);
  crowd.close_all();
}
BENCHMARK(BM_当前喊话)->Arg(500)->Arg(1500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
