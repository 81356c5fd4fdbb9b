// A character in the game as the logic executor reads and changes it, with Memcached and
// MariaDB running: its rows are loaded as the entry loads them (ID创建缓存), its session is
// bound, and each benchmark runs on this thread as a logic task would. The character
// document is of a played size (some 400 members, 9 KB), the bag the largest a player
// carries (ten worn pieces and all 125 bag slots taken: 55 KB). The documents are put
// back with the timer paused after each operation; packets go to a connection no server
// holds.
//
//   BM_取角色置角色   取角色 and 置角色 of the character document
//   BM_使用道具       one 202C: an experience book from the full bag (bag, document and
//                     task store read and written, the experience granted)
//   BM_奖励链         what a battle pays one member: 获得经验 with a level-up, 获得道行 and
//                     获得道具 of a stackable item into the full bag
//
// Each runs with the documents held in memory (held:1, "//gs.文档常驻" 1) and read from
// Memcached at every use (held:0, as before they were held).
//
// Counter syscalls: the system calls this thread makes per operation (socket, file and
// poll calls, counted by interposing them; the database and cache clients use these).
//
//   build/bench/bench_document_bench --benchmark_min_time=2
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "character/cultivation.h"
#include "character/document.h"
#include "character/experience.h"
#include "character/growth.h"
#include "character/save_cycle.h"
#include "core/db_statements.h"
#include "core/log.h"
#include "items/item_grant.h"
#include "items/item_use.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "service_bench.h"
#include "support/client_table_reset.h"
#include "support/sample_data.h"

namespace {

thread_local bool t_counting = false;
thread_local std::int64_t t_calls = 0;

template <class F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void count() {
  if (t_counting) ++t_calls;
}

}  // namespace

// The calls of this thread that reach the kernel, counted and passed on to the C library.
extern "C" {
ssize_t send(int fd, const void* buf, size_t n, int flags) {
  static auto next = real<ssize_t (*)(int, const void*, size_t, int)>("send");
  count();
  return next(fd, buf, n, flags);
}
ssize_t sendto(int fd, const void* buf, size_t n, int flags, const sockaddr* to, socklen_t len) {
  static auto next = real<ssize_t (*)(int, const void*, size_t, int, const sockaddr*, socklen_t)>("sendto");
  count();
  return next(fd, buf, n, flags, to, len);
}
ssize_t sendmsg(int fd, const msghdr* msg, int flags) {
  static auto next = real<ssize_t (*)(int, const msghdr*, int)>("sendmsg");
  count();
  return next(fd, msg, flags);
}
ssize_t recv(int fd, void* buf, size_t n, int flags) {
  static auto next = real<ssize_t (*)(int, void*, size_t, int)>("recv");
  count();
  return next(fd, buf, n, flags);
}
ssize_t recvfrom(int fd, void* buf, size_t n, int flags, sockaddr* from, socklen_t* len) {
  static auto next = real<ssize_t (*)(int, void*, size_t, int, sockaddr*, socklen_t*)>("recvfrom");
  count();
  return next(fd, buf, n, flags, from, len);
}
ssize_t recvmsg(int fd, msghdr* msg, int flags) {
  static auto next = real<ssize_t (*)(int, msghdr*, int)>("recvmsg");
  count();
  return next(fd, msg, flags);
}
ssize_t read(int fd, void* buf, size_t n) {
  static auto next = real<ssize_t (*)(int, void*, size_t)>("read");
  count();
  return next(fd, buf, n);
}
ssize_t write(int fd, const void* buf, size_t n) {
  static auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
  count();
  return next(fd, buf, n);
}
ssize_t readv(int fd, const iovec* iov, int n) {
  static auto next = real<ssize_t (*)(int, const iovec*, int)>("readv");
  count();
  return next(fd, iov, n);
}
ssize_t writev(int fd, const iovec* iov, int n) {
  static auto next = real<ssize_t (*)(int, const iovec*, int)>("writev");
  count();
  return next(fd, iov, n);
}
int poll(pollfd* fds, nfds_t n, int timeout) {
  static auto next = real<int (*)(pollfd*, nfds_t, int)>("poll");
  count();
  return next(fds, n, timeout);
}
}

namespace {

constexpr net::ConnectionId kConnection = 5151;
constexpr int kLevel = 60;

int character_id() { return -1'320'000'000 - static_cast<int>(getpid() % 100000); }

// A played character: a few hundred numbers and texts, titles, the automatic allocations
// off.
std::string character_document(int id) {
  角色文档 d;
  d.set_int("ID", id);
  d.set_text("名字", "档" + std::to_string(id));
  d.set_int("等级", kLevel);
  d.set_int("门派", 2);
  d.set_int("性别", 1);
  d.set_int("新手", 1);
  d.set_int("道行", 10000);
  d.set_int("map", 5000);
  for (int i = 0; i < 360; ++i) d.set_int("计数" + std::to_string(i), i * 37);
  for (int i = 0; i < 30; ++i) d.set_text("文本" + std::to_string(i), "一段不长的中文文本" + std::to_string(i));
  配置表 titles;
  titles.set_text("无显示", "");
  titles.set_text("帮派", "某帮帮众");
  d.set_object("所有称谓", titles);
  return d.dump();
}

// Ten worn pieces, an experience book stack in slot 41, a stack of 回春散 with room in 42,
// equipment everywhere else up to 165.
std::string full_bag() {
  配置表 bag;
  for (int slot = 1; slot <= 10; ++slot) bag.set_object(std::to_string(slot), bench_support::equipment(slot));
  bag.set_object("41", 配置表::from_text(R"({"0":{"1":"经验心得","203":500,"270":0,"31":0,"306":1,"25":1000}})"));
  配置表 stack;
  for (const auto& [field, value] : {std::pair{"40", 1201}, {"74", 2}, {"205", 1}, {"206", 1}, {"203", 500},
                                     {"270", 0}, {"207", 500}, {"306", 2}, {"84", 1}}) {
    stack.set_int("//0." + std::string(field), value);
  }
  stack.set_text("//0.1", "回春散");
  bag.set_object("42", stack);
  for (int slot = 43; slot <= 165; ++slot) bag.set_object(std::to_string(slot), bench_support::equipment(slot));
  return bag.dump();
}

const std::string& document_text() {
  static const std::string text = character_document(character_id());
  return text;
}
const std::string& bag_text() {
  static const std::string text = full_bag();
  return text;
}

// The documents as they were before the operation.
void restore() {
  文档缓存().set(角色文档键(character_id()), document_text());
  文档缓存().set(std::to_string(character_id()) + "背包", bag_text());
}

// The session bound and the character loaded as the entry loads it.
bool enter(benchmark::State& state) {
  core::set_standard_output_echo(false);
  test_support::fresh_client_table();
  账号记录 account{.sid = "b", .账号 = "bench", .权限 = 0, .代理 = ""};
  if (!客户表().客户上线(kConnection, account) || !客户表().置ID(kConnection, character_id()) ||
      !ID创建缓存(std::to_string(character_id()))) {
    state.SkipWithError("the character could not be loaded");
    return false;
  }
  restore();
  return true;
}

void leave() {
  客户表().客户下线(kConnection);
  等待存档完成(std::chrono::seconds(10));
}

// Runs op once per iteration, with the documents put back in between when it changes
// more than a counter, counting this thread's system calls during op alone.
template <class Op>
void run(benchmark::State& state, bool put_back, Op op) {
  文档缓存().set_holding(state.range(0) != 0);
  if (!enter(state)) return;
  std::int64_t calls = 0;
  for (auto _ : state) {
    t_calls = 0;
    t_counting = true;
    op();
    t_counting = false;
    calls += t_calls;
    if (!put_back) continue;
    state.PauseTiming();
    restore();
    state.ResumeTiming();
  }
  state.counters["syscalls"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
  leave();
}

void BM_取角色置角色(benchmark::State& state) {
  run(state, false, [] {
    角色文档 d = 取角色(character_id());
    d.set_int("好心值", d.integer("好心值") + 1);
    置角色(d);
  });
}
BENCHMARK(BM_取角色置角色)->ArgName("held")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_使用道具(benchmark::State& state) {
  封包写入类 request;
  request.写字节(41);
  request.写短整数(1, true);
  const 字节集 bytes = request.取字节集();
  run(state, true, [&] {
    封包读取类 reader(bytes);
    背包_使用道具(kConnection, reader);
  });
}
BENCHMARK(BM_使用道具)->ArgName("held")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_奖励链(benchmark::State& state) {
  run(state, true, [] {
    获得经验(kConnection, static_cast<std::int32_t>(取满经验(kLevel)), "bench", {.显示提示 = true});
    获得道行(kConnection, 500, true);
    获得道具(kConnection, "回春散", 1);
  });
}
BENCHMARK(BM_奖励链)->ArgName("held")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench_support::run_on_services(
      argc, argv,
      [](const test_support::ServiceSettings& s, test_support::SqlFixture& sql) -> std::string {
        if (!文档缓存().open("127.0.0.1", s.cache_port)) return "cache";
        if (!游戏库连接池().open(test_support::game_db_settings(s))) return "database";
        for (const char* table : {"道具配置", "叠加配置", "自定义增益道具", "宠物配置"}) {
          if (!test_support::load_sample_table(table)) return std::string("table ") + table;
        }
        const std::string id = std::to_string(character_id());
        sql.exec("DELETE FROM `角色` WHERE id = " + id);
        sql.exec("DELETE FROM `数据` WHERE id = " + id);
        if (!sql.exec("INSERT INTO `角色` (id, name, sid) VALUES (" + id + ", 'd" + id + "', 'b')")) return "row";
        if (!游戏库连接池().run(core::GameSql::update_character_document, {document_text(), character_id()}).ok) {
          return "document";
        }
        if (!sql.exec("INSERT INTO `数据` (id) VALUES (" + id + ")")) return "store row";
        if (!游戏库连接池().run(core::GameSql::update_bag_store, {bag_text(), character_id()}).ok) return "bag";
        return {};
      },
      [](test_support::SqlFixture& sql) {
        const std::string id = std::to_string(character_id());
        sql.exec("DELETE FROM `角色` WHERE id = " + id);
        sql.exec("DELETE FROM `数据` WHERE id = " + id);
        for (const char* suffix : {"角色", "宠物", "背包", "技能", "守护", "任务", "邮件", "hy"}) {
          文档缓存().remove(id + suffix);
        }
      });
}
