// The operator's compensation to every character (邮件系统, 全服发送) over 100,000 rows
// of table 数据 in the test MariaDB, 2000 of the characters in the game with their
// documents held in memory (sessions bound in the client table on connections that go
// nowhere). The online characters are the first 2000 ids, so four slices of the send
// find every one of their rows online: the heaviest logic tasks the send can make. Every
// character has a row in 角色 and 数据 of a played size (a document of some 170 members,
// a bag of twelve items, a mailbox of five mails).
//
// BM_全服发送: one iteration is one whole send, driven as the page drives it (the click,
// then "ok" to the question) until its answer "在线发送补偿完毕。总共<n>人" comes.
// Counters: delivered = n; longest_logic_wait_ms = the longest a probe posted to the
// logic executor every 200 µs waited while the send ran (the longest logic task the send
// causes, as the players' requests would feel it), beside idle_longest_logic_wait_ms,
// the same probe for 5 s without a send (the machine's own delays).
//
// BM_在线一片: one slice whose 500 characters are all in the game (投递多人邮件 as the
// send calls it, no stored mailbox to write), from the call to its end with nothing else
// on the executor: what the slice costs the executor in all, spread over its tasks of 50
// characters.
//
// Needs the test MariaDB and Memcached (GAME_DB_*, GAME_CACHE_PORT).
//   build/bench/bench_compensation_mail_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "character/document.h"
#include "console/character_changes.h"
#include "console/compensation_mail.h"
#include "console/windows.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "core/json_table.h"
#include "core/thread_pool.h"
#include "logic_probe.h"
#include "service_bench.h"
#include "session/client_table.h"
#include "support/client_table_reset.h"
#include "support/paths.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCharacters = 100000;
constexpr int kOnline = 2000;
constexpr int kSlice = 500;
constexpr int kFirstId = 1'800'000'000;
constexpr std::size_t kMailKind = 6;  // "邮件" among the eight held documents

角色文档 character(int id) { return bench_support::played_character(id, "补", 165); }

core::JsonTable bag(int id) {
  core::JsonTable b;
  for (int slot = 41; slot < 53; ++slot) {
    const std::string s = "//" + std::to_string(slot);
    b.set_text(s + ".0.1", "物" + std::to_string(slot));
    b.set_int(s + ".0.205", 70 + (id + slot) % 70);
    b.set_int(s + ".0.306", id * 100 + slot);
    for (const char* group : {"1", "2", "3"}) {
      for (int a = 1; a <= 4; ++a) b.set_int(s + "." + group + "." + std::to_string(a), (id + a) % 20);
    }
  }
  return b;
}

// Five mails as the mail routine writes them, valid for a day from 2026.
core::JsonTable mailbox(int id) {
  core::JsonTable m;
  for (int n = 1; n <= 5; ++n) {
    const std::string s = "//" + std::to_string(900000 + n);
    m.set_int(s + ".id", 900000 + n);
    m.set_text(s + ".sender", "GM");
    m.set_text(s + ".title", "活动奖励");
    m.set_text(s + ".msg", "感谢参与本周活动，奖励已随信附上。");
    m.set_text(s + ".attachment", "#I金元宝|金元宝#r" + std::to_string(id % 100 + n) + "#I");
    m.set_int(s + ".status", 0);
    m.set_int(s + ".create_time", 1'780'000'000 + n);
    m.set_int(s + ".expired_time", 1'900'000'000 + n);
  }
  return m;
}

std::string populate(const test_support::ServiceSettings&, test_support::SqlFixture& sql) {
  const std::string range =
      "`id` BETWEEN " + std::to_string(kFirstId) + " AND " + std::to_string(kFirstId + kCharacters - 1);
  if (!sql.exec("DELETE FROM `角色` WHERE " + range) || !sql.exec("DELETE FROM `数据` WHERE " + range)) {
    return sql.error();
  }
  constexpr int kBatch = 500;
  for (int first = 0; first < kCharacters; first += kBatch) {
    std::string roles, stores;
    for (int i = first; i < first + kBatch; ++i) {
      const int id = kFirstId + i;
      const std::string sep = i > first ? "," : "";
      roles += sep + "(" + std::to_string(id) + ",'补" + std::to_string(id) + "','" + character(id).dump() + "')";
      stores += sep + "(" + std::to_string(id) + ",'" + bag(id).dump() + "','" + mailbox(id).dump() + "')";
    }
    if (!sql.exec("INSERT INTO `角色` (`id`, `name`, `角色`) VALUES " + roles)) return sql.error();
    if (!sql.exec("INSERT INTO `数据` (`id`, `背包json`, `邮件json`) VALUES " + stores)) return sql.error();
  }
  return "";
}

void remove_rows(test_support::SqlFixture& sql) {
  const std::string range =
      "`id` BETWEEN " + std::to_string(kFirstId) + " AND " + std::to_string(kFirstId + kCharacters - 1);
  sql.exec("DELETE FROM `角色` WHERE " + range);
  sql.exec("DELETE FROM `数据` WHERE " + range);
}

// The services, the pools, the window and the 2000 characters in the game; false when the
// services are missing.
bool 准备(benchmark::State& state, test_support::TempDir& dir) {
  auto s = test_support::services();
  if (!s || !文档缓存().open("127.0.0.1", s->cache_port) || !游戏库连接池().open(test_support::game_db_settings(*s))) {
    state.SkipWithError("MariaDB and Memcached not configured");
    return false;
  }
  core::set_run_directory(dir.path());
  core::start_executor();
  core::线程池().创建(5, 500);
  core::run_on_logic([] {
    test_support::fresh_client_table(kOnline + 10);
    for (int i = 0; i < kOnline; ++i) {
      const int id = kFirstId + i;
      账号记录 account{.sid = "b", .账号 = "b" + std::to_string(id), .权限 = 0, .代理 = ""};
      客户表().客户上线(static_cast<net::ConnectionId>(i + 1), account);
      客户表().置ID(static_cast<net::ConnectionId>(i + 1), id);
      std::array<std::shared_ptr<const core::JsonTable>, 8> documents;
      for (auto& d : documents) d = std::make_shared<const core::JsonTable>();
      documents[0] = std::make_shared<const core::JsonTable>(character(id));
      documents[2] = std::make_shared<const core::JsonTable>(bag(id));
      documents[kMailKind] = std::make_shared<const core::JsonTable>(mailbox(id));
      文档缓存().hold_snapshots(id, documents);
    }
    console::clear_handlers();
    console::创建邮件系统窗口();
    console::open_window(console::k邮件系统窗口);
    auto& m = core::ConsoleModel::instance();
    m.set_edit(std::string(console::k邮件系统窗口) + ".编辑框1", "#I金元宝|金元宝#r100#I\r\n#I银元宝|银元宝#r500#I\r\n");
    m.set_edit(std::string(console::k邮件系统窗口) + ".编辑框2", "1");
    m.set_enabled(std::string(console::k邮件系统窗口) + ".发送补偿按钮", true);
  });
  return true;
}

void 收拾() {
  core::run_on_logic([] {
    for (int i = 0; i < kOnline; ++i) 文档缓存().release(kFirstId + i);
    console::clear_handlers();
    console::set_effect_sink({});
    test_support::fresh_client_table();
  });
  core::线程池().停止(0);
  core::stop_executor();
}

using bench_support::探测;

// The send's closing message, from the reply or, once the reply has gone after
// kReplySeconds, from what goes to every open page.
class 结尾 {
 public:
  void take(const std::vector<console::Effect>& effects) {
    for (const console::Effect& e : effects) {
      if (e.kind != console::Effect::Kind::message) continue;
      if (e.text.rfind("在线发送补偿完毕", 0) == 0 || e.text.rfind("读取数据库失败", 0) == 0) {
        std::lock_guard lock(mutex_);
        if (!done_) {
          done_ = true;
          text_.set_value(e.text);
        }
      }
    }
  }
  std::future<std::string> future() { return text_.get_future(); }

 private:
  std::mutex mutex_;
  bool done_ = false;
  std::promise<std::string> text_;
};

std::int32_t 人数(const std::string& text) {
  const std::size_t at = text.find("总共");
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + std::string("总共").size());
}

void BM_全服发送(benchmark::State& state) {
  test_support::TempDir dir;
  if (!准备(state, dir)) return;
  double idle_ms = 0;
  {
    探测 idle;
    std::this_thread::sleep_for(std::chrono::seconds(5));
    idle_ms = idle.stop();
  }
  std::int32_t delivered = 0;
  double longest_ms = 0;
  for (auto _ : state) {
    auto end = std::make_shared<结尾>();
    std::future<std::string> text = end->future();
    探测 probe;
    core::run_on_logic([end] {
      console::set_effect_sink([end](std::vector<console::Effect> effects) { end->take(effects); });
      const console::Outcome asked =
          console::run_event({std::string(console::k邮件系统窗口), "发送补偿按钮", "click", {}});
      std::uint64_t question = 0;
      for (const console::Effect& e : asked.effects) {
        if (e.kind == console::Effect::Kind::question) question = e.id;
      }
      console::run_answer(question, std::string("ok"), [end](console::Outcome out) { end->take(out.effects); });
    });
    if (text.wait_for(std::chrono::minutes(30)) != std::future_status::ready) {
      state.SkipWithError("the send did not end");
      break;
    }
    longest_ms = std::max(longest_ms, probe.stop());
    delivered = 人数(text.get());
  }
  state.counters["delivered"] = delivered;
  state.counters["longest_logic_wait_ms"] = longest_ms;
  state.counters["idle_longest_logic_wait_ms"] = idle_ms;
  收拾();
}
BENCHMARK(BM_全服发送)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_在线一片(benchmark::State& state) {
  test_support::TempDir dir;
  if (!准备(state, dir)) return;
  std::vector<std::int32_t> ids;
  for (int i = 0; i < kSlice; ++i) ids.push_back(kFirstId + i);
  for (auto _ : state) {
    std::promise<Clock::duration> ended;
    core::run_on_logic([&] {
      // Every iteration meets the mailboxes of five mails.
      for (const std::int32_t id : ids) 文档缓存().set_document(std::to_string(id) + "邮件", mailbox(id));
      const auto start = Clock::now();
      console::投递多人邮件(ids, "全服补偿", "全服补偿", "#I金元宝|金元宝#r100#I", 1,
                          [&ended, start](std::int32_t, std::vector<std::int32_t>) {
                            ended.set_value(Clock::now() - start);
                          });
    });
    state.SetIterationTime(std::chrono::duration<double>(ended.get_future().get()).count());
  }
  收拾();
}
BENCHMARK(BM_在线一片)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return bench_support::run_on_services(argc, argv, populate, remove_rows); }
