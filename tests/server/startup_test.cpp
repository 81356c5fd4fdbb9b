// The whole start-up sequence and the shutdown: the log lines in their order, the
// start-up job done before the server listens, every thread on one processor when the
// configuration asks for it, and a stop that saves the players still online.
#include "server/startup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <thread>
#include <fstream>
#include <string>
#include <vector>

#include "character/document.h"
#include "character/save_cycle.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "core/thread_pool.h"
#include "session/client_table.h"
#include "support/outages.h"
#include "support/paths.h"
#include "support/server_process.h"
#include "support/services.h"
#include "support/system_log.h"

namespace {

using namespace std::chrono_literals;

// The lines the sequence logs, in the order it must log them.
const std::vector<std::string> kStartLines = {
    "禁用DEP保护：假", "欢迎使用墨川1.8", "初始化配置:真", "连接_adb:", "连接_ddb:", "启动服务器:0:真",
};

// Position of each line in the text; npos for a line that is missing.
std::vector<std::size_t> positions(const std::string& text) {
  std::vector<std::size_t> at;
  for (const std::string& line : kStartLines) at.push_back(text.find(line));
  return at;
}

void expect_in_order(const std::string& text) {
  std::vector<std::size_t> at = positions(text);
  for (std::size_t i = 0; i < at.size(); ++i) {
    ASSERT_NE(at[i], std::string::npos) << kStartLines[i] << "\n" << text;
    if (i > 0) {
      EXPECT_LT(at[i - 1], at[i]) << kStartLines[i] << "\n" << text;
    }
  }
}

// "Cpus_allowed_list" of every thread of a process.
std::vector<std::string> thread_processors(pid_t pid) {
  std::vector<std::string> lists;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("Cpus_allowed_list:", 0) == 0) lists.push_back(line.substr(line.find_first_not_of(" \t", 18)));
    }
  }
  return lists;
}

std::string first_processor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  sched_getaffinity(0, sizeof allowed, &allowed);
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (CPU_ISSET(c, &allowed)) return std::to_string(c);
  }
  return "";
}

// The processors this process may run on, as /proc lists them.
std::string own_processors() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Cpus_allowed_list:", 0) == 0) return line.substr(line.find_first_not_of(" \t", 18));
  }
  return "";
}

TEST(ServerStart, LogsItsStepsInOrderBindsOneProcessorOnlyWhenAskedAndStopsOnSigterm) {
  const struct {
    const char* gs;  // the "gs" section of 配置.json
    std::string processors;
  } cases[] = {
      {R"({"port":0})", own_processors()},
      {R"({"port":0,"单核":0})", own_processors()},
      {R"({"port":0,"单核":1})", first_processor()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gs);
    test_support::TempDir dir;
    dir.write("/配置.json", std::string(R"({"aaa":{"name":"t"},"console":{"port":0},"gs":)") + c.gs + "}");
    dir.write("/data/敏感.txt", "x\r\n");
    test_support::ServerProcess server(dir.path());
    ASSERT_TRUE(server.wait_for_output("启动服务器:")) << server.output();
    expect_in_order(server.output());
    for (const std::string& list : thread_processors(server.pid())) EXPECT_EQ(list, c.processors);
    EXPECT_EQ(server.stop(SIGTERM), 0) << server.output();
    EXPECT_NE(server.output().find("服务器停止"), std::string::npos) << server.output();
  }
}

// The real sequence in this process, against the test services; players are put in the
// game through the client table, as the login would.
class StartAndStop : public testing::Test {
 protected:
  static constexpr int kPlayers = 3;

  void SetUp() override {
    auto s = test_support::services();
    if (!s) GTEST_SKIP() << "MariaDB and Memcached not configured";
    s_ = *s;
    first_ = -1'700'000'000 + static_cast<int>(getpid() % 100000) * kPlayers;
    sql_ = std::make_unique<test_support::SqlFixture>(s_, s_.game_database);
    ASSERT_TRUE(sql_->ok()) << sql_->error();
    dir_.write("/配置.json", test_support::config_json(s_, s_.db_port));
    dir_.write("/data/敏感.txt", "x\r\n");
    core::set_run_directory(dir_.path());
    core::ConsoleModel::instance().reset();
    重置存档状态();
  }
  void TearDown() override {
    if (!sql_) return;
    if (core::executor_running()) server::停止服务();
    clear();
  }

  std::string range_sql() const {
    return "id BETWEEN " + std::to_string(first_) + " AND " + std::to_string(first_ + kPlayers - 1);
  }
  void clear() {
    for (int p = 0; p < kPlayers; ++p) {
      for (const char* suffix : {"角色", "宠物", "背包", "技能", "守护", "任务", "邮件", "hy"}) {
        文档缓存().remove(std::to_string(first_ + p) + suffix);
      }
    }
    sql_->exec("DELETE FROM `角色` WHERE " + range_sql());
    sql_->exec("DELETE FROM `数据` WHERE " + range_sql());
  }

  static 角色文档 document(int id, int level) {
    角色文档 d;
    d.set_int("ID", id);
    d.set_text("名字", "停" + std::to_string(id));
    d.set_int("等级", level);
    return d;
  }
  void character_row(int id) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, sid) VALUES (" + std::to_string(id) + ", 's" +
                           std::to_string(id) + "', '1')"))
        << sql_->error();
    ASSERT_TRUE(游戏库连接池().run(core::GameSql::update_character_document, {document(id, 1).dump(), id}).ok);
  }
  // Puts the players in the game through the client table, as the login and the entry
  // would, each having played since the last save (level 20 + p).
  void enter_players() {
    for (int p = 0; p < kPlayers; ++p) {
      const int id = first_ + p;
      character_row(id);
      // Loaded on a worker, as the entry loads: the serving logic executor runs no
      // statement itself.
      std::promise<bool> loaded;
      ASSERT_TRUE(core::run_on_logic([&] {
        const net::ConnectionId c = 901 + static_cast<net::ConnectionId>(p);
        账号记录 account{.sid = "s", .账号 = "停服" + std::to_string(p), .权限 = 0, .代理 = ""};
        客户表().客户上线(c, account);
        客户表().置ID(c, id);
        ID创建缓存(std::to_string(id), [&loaded](bool ok) { loaded.set_value(ok); });
      }));
      ASSERT_TRUE(loaded.get_future().get());
      ASSERT_TRUE(文档缓存().set(std::to_string(id) + "角色", document(id, 20 + p).dump()));
    }
  }
  int stored_level(int id) {
    auto rows = sql_->query("SELECT `角色` FROM `角色` WHERE id = " + std::to_string(id));
    return rows.empty() ? -1 : 角色文档::from_text(rows[0][0]).integer("等级");
  }

  test_support::ServiceSettings s_;
  std::unique_ptr<test_support::SqlFixture> sql_;
  test_support::TempDir dir_;
  int first_ = 0;
};

TEST_F(StartAndStop, StopSavesThePlayersOnlineAndEndsEveryThread) {
  server::启动序列();
  std::string log;
  for (const std::string& line : core::ConsoleModel::instance().log_lines("系统日志")) log += line + "\n";
  expect_in_order(log);
  EXPECT_EQ(core::ConsoleModel::instance().jobs().size(), 10u);

  // The start-up job sized the client table before the server listened.
  std::int64_t free_slots = 0;
  ASSERT_TRUE(core::run_on_logic([&] { free_slots = 客户表().取队列数(); }));
  EXPECT_EQ(free_slots, 2000);

  clear();
  enter_players();

  EXPECT_TRUE(server::停止服务());

  for (int p = 0; p < kPlayers; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(stored_level(first_ + p), 20 + p);
    EXPECT_FALSE(文档缓存().exists(std::to_string(first_ + p) + "角色"));
  }
  EXPECT_FALSE(core::executor_running());
  EXPECT_EQ(core::线程池().取状态(), core::线程池类::已停止);
  EXPECT_TRUE(core::ConsoleModel::instance().jobs().empty());
  const std::vector<std::string> lines = core::ConsoleModel::instance().log_lines("系统日志");
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("服务器停止"), std::string::npos);
}

// MariaDB goes down while the server stops with players online. The stop tries the
// writes again until its time is up, then names each character it could not save and
// fails (the process exits non-zero); the failure of each is logged once, not at every
// try. Back within the time, the same stop saves everyone.
TEST_F(StartAndStop, StopWithoutTheDatabaseNamesEveryUnsavedCharacter) {
  for (const bool comes_back : {false, true}) {
    SCOPED_TRACE(comes_back ? "the database comes back" : "the database stays down");
    test_support::TcpRelay database(s_.db_port);
    dir_.write("/配置.json", test_support::config_json(s_, database.port()));
    core::ConsoleModel::instance().reset();
    server::启动序列();
    clear();
    enter_players();
    database.cut();
    std::thread back;
    if (comes_back) {
      // Back once the stop has tried every player and failed, not after a time a busy
      // machine may spend before the first try.
      back = std::thread([&] {
        test_support::eventually(
            [&] {
              for (int p = 0; p < kPlayers; ++p) {
                if (test_support::system_log_count("存档失败:" + std::to_string(first_ + p) + " ") == 0) return false;
              }
              return true;
            });
        database.restore();
      });
    }
    const bool saved = server::停止服务(comes_back ? 20s : 3s);
    if (back.joinable()) back.join();
    EXPECT_EQ(saved, comes_back);
    for (int p = 0; p < kPlayers; ++p) {
      const std::string id = std::to_string(first_ + p);
      SCOPED_TRACE(id);
      EXPECT_EQ(test_support::system_log_count("存档失败:" + id + " "), 1u);
      EXPECT_EQ(test_support::system_log_count("未能存档:" + id + " "), comes_back ? 0u : 1u);
      EXPECT_EQ(stored_level(first_ + p), comes_back ? 20 + p : 1);
    }
    EXPECT_FALSE(core::executor_running());
    clear();
    重置存档状态();
  }
}

}  // namespace
