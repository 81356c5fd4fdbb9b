// Loading a character into the cache and writing it back, against the test MariaDB and
// Memcached, with the logic executor and the worker pool running as in the server.
#include "character/save_cycle.h"

#include <atomic>
#include <span>
#include <thread>

#include "character/bag_store.h"
#include "character/friend_store.h"
#include "character/pet_store.h"
#include "core/executor.h"
#include "server/startup.h"
#include "core/thread_pool.h"
#include "core/timer_clock.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "service_fixture.h"
#include "support/client_table_reset.h"
#include "support/concurrency.h"
#include "support/system_log.h"
#include "support/wait_limits.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kSuffixes[] = {"角色", "宠物", "背包", "技能", "守护", "任务", "邮件", "hy"};
// A bag holding one item in slot 43.
constexpr const char* kBag43 = R"({"43":{"0":{"1":"刀","203":1,"270":0,"31":0,"306":9}}})";
constexpr const char* kColumns[] = {"宠物json", "背包json", "技能json", "守护json", "任务json", "邮件json", "好友json"};

// Each test runs with the documents of loaded characters held in memory (the default)
// and without ("//gs.文档常驻" 0: the cache is the live copy).
class SaveCycleTest : public CharacterServiceTest, public testing::WithParamInterface<bool> {
 protected:
  // Negative ids never meet the numbering of table 角色.
  static constexpr int kFirst = -1'600'000'000;

  SaveCycleTest() : CharacterServiceTest(kFirst) {}

  void SetUp() override {
    文档缓存().set_holding(GetParam());
    CharacterServiceTest::SetUp();
    if (IsSkipped()) return;
    test_support::fresh_client_table();
    ASSERT_TRUE(core::start_executor(2));
    ASSERT_TRUE(core::线程池().创建());
  }
  void TearDown() override {
    if (sql_) {
      gate_.open();
      EXPECT_TRUE(等待存档完成(test_support::kWaitLimit));
      cache_up();
      database_up();
      core::线程池().停止();
      core::stop_executor();
    }
    CharacterServiceTest::TearDown();
    文档缓存().set_holding(true);
  }
  void clear() override {
    for (int i = 0; i < kCount; ++i) {
      for (const char* suffix : kSuffixes) 文档缓存().remove(key(id(i), suffix));
    }
    sql_->exec("DELETE FROM `角色` WHERE " + id_range_sql());
    sql_->exec("DELETE FROM `数据` WHERE " + id_range_sql());
  }

  static std::string key(int id, const std::string& suffix) { return std::to_string(id) + suffix; }
  static std::optional<std::string> cached(int id, const std::string& suffix) {
    return 文档缓存().get(key(id, suffix));
  }
  static int keys_cached(int id) {
    int n = 0;
    for (const char* suffix : kSuffixes) n += 文档缓存().exists(key(id, suffix)) ? 1 : 0;
    return n;
  }

  static 角色文档 document(int id, int level = 1) {
    角色文档 d;
    d.set_int("ID", id);
    d.set_text("名字", "存" + std::to_string(id));
    d.set_int("等级", level);
    return d;
  }
  // A 角色 row holding the document (UTF-8 here, GBK in the table).
  void character_row(int id, const 角色文档& d) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, sid) VALUES (" + std::to_string(id) + ", 's" +
                           std::to_string(id) + "', '1')"))
        << sql_->error();
    ASSERT_TRUE(游戏库连接池().run(core::GameSql::update_character_document, {d.dump(), id}).ok);
  }
  // A 数据 row; fixture texts hold no quote (nullptr: NULL).
  void store_row(int id, std::initializer_list<std::pair<const char*, const char*>> columns) {
    std::string names = "id", values = std::to_string(id);
    for (const auto& [column, text] : columns) {
      names += std::string(", `") + column + "`";
      values += text ? std::string(", '") + text + "'" : std::string(", NULL");
    }
    ASSERT_TRUE(sql_->exec("INSERT INTO `数据` (" + names + ") VALUES (" + values + ")")) << sql_->error();
  }
  std::string stored(int id) {
    auto rows = sql_->query("SELECT `角色` FROM `角色` WHERE id = " + std::to_string(id));
    return rows.empty() ? "<no row>" : rows[0][0];
  }
  std::string column(int id, const std::string& name) {
    auto rows = sql_->query("SELECT `" + name + "` FROM `数据` WHERE id = " + std::to_string(id));
    return rows.empty() ? "<no row>" : rows[0][0];
  }

  static void logic(const std::function<void()>& task) { ASSERT_TRUE(core::run_on_logic(task)); }

  // Logs the connection in, binds the character at the position and loads it.
  bool enter(net::ConnectionId c, int id, 坐标记录 where = {10, 20, 3, 1000}) {
    bool loaded = false;
    EXPECT_TRUE(core::run_on_logic([&] {
      账号记录 account{.sid = "s", .账号 = "存档" + std::to_string(c), .权限 = 0, .代理 = ""};
      if (!客户表().客户上线(c, account)) return;
      客户表().置ID(c, id);
      坐标记录 target;
      客户表().置坐标(c, where, target, false);
      loaded = ID创建缓存(std::to_string(id));
    }));
    return loaded;
  }
  void run_save_job() {
    logic([] { _定时存档_周期事件(); });
    ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  }
  void logout(net::ConnectionId c) {
    logic([c] { 客户表().客户下线(c); });
    ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  }

  // The database or the cache stops answering (connections refused), and comes back.
  void database_down() {
    core::DbSettings down = test_support::game_db_settings(settings_);
    down.port = test_support::closed_port();
    游戏库连接池().open(down);
  }
  void database_up() { ASSERT_TRUE(游戏库连接池().open(test_support::game_db_settings(settings_))); }
  void cache_down() { 文档缓存().open("127.0.0.1", test_support::closed_port()); }
  void cache_up() { ASSERT_TRUE(文档缓存().open("127.0.0.1", settings_.cache_port)); }
  void clear_cache(int id) {
    for (const char* suffix : kSuffixes) 文档缓存().remove(key(id, suffix));
  }

  static std::vector<std::int32_t> unsaved() {
    std::vector<std::int32_t> ids;
    EXPECT_TRUE(core::run_on_logic([&] { ids = 未存档角色(); }));
    return ids;
  }


  // Leaves the pool one worker and keeps it busy until gate_ opens: saves queue behind it.
  void hold_the_worker() {
    core::线程池().停止();
    ASSERT_TRUE(core::线程池().创建(1, 1));
    ASSERT_TRUE(core::post_worker([this] { gate_.pass(); }));
    ASSERT_TRUE(gate_.wait_for_waiters(1));
  }

  test_support::Gate gate_;
};

INSTANTIATE_TEST_SUITE_P(Documents, SaveCycleTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Held" : "FromCache"; });

// ---- loading

TEST_P(SaveCycleTest, LoadCreatesTheEightKeysAndAMissingStoreRow) {
  角色文档 d = document(id(0));
  d.remove("ID");
  character_row(id(0), d);
  ASSERT_TRUE(ID创建缓存(std::to_string(id(0))));

  EXPECT_EQ(keys_cached(id(0)), 8);
  EXPECT_EQ(角色文档::from_text(*cached(id(0), "角色")).integer("ID"), id(0));
  for (const char* suffix : std::span(kSuffixes).subspan(1)) EXPECT_EQ(cached(id(0), suffix), "{}") << suffix;
  EXPECT_EQ(column(id(0), "宠物json"), "<null>");  // a row with the id alone
}

TEST_P(SaveCycleTest, LoadTakesEachStoreFromItsColumn) {
  character_row(id(0), document(id(0)));
  store_row(id(0), {{"宠物json", R"({"7":{"ID":7}})"},
                    {"背包json", R"({"41":{}})"},
                    {"技能json", nullptr},
                    {"守护json", ""},
                    {"任务json", R"({"主线":{"步":2}})"},
                    {"邮件json", "{}"},
                    {"好友json", R"({"5":{"HY_id":5}})"}});
  ASSERT_TRUE(ID创建缓存(std::to_string(id(0))));

  EXPECT_EQ(cached(id(0), "宠物"), R"({"7":{"ID":7}})");
  EXPECT_EQ(cached(id(0), "背包"), R"({"41":{}})");
  EXPECT_EQ(cached(id(0), "技能"), "{}");
  EXPECT_EQ(cached(id(0), "守护"), "{}");
  EXPECT_EQ(cached(id(0), "任务"), R"({"主线":{"步":2}})");
  EXPECT_EQ(cached(id(0), "邮件"), "{}");
  EXPECT_EQ(cached(id(0), "hy"), R"({"5":{"HY_id":5}})");
}

// A column that holds text but no JSON object was cut or misread: loading it as the empty
// store would write "{}" over it at the next save. The entry is refused instead, and the
// column stays as it is.
TEST_P(SaveCycleTest, LoadRefusesAColumnThatIsNoJsonObjectAndLeavesIt) {
  struct Case {
    const char* name;
    const char* column;
    const char* text;
  };
  const Case cases[] = {
      {"cut in the middle", "宠物json", R"({"7":{"ID":7,"名字":"小)"},
      {"not json", "背包json", "not json"},
      {"a list", "邮件json", "[1,2]"},
      {"the character's own document", nullptr, R"({"名字":"截)"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int character = id(n++);
    if (c.column != nullptr) {
      character_row(character, document(character));
      store_row(character, {{c.column, c.text}, {"任务json", R"({"t":{}})"}});
    } else {
      ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, sid, `角色`) VALUES (" + std::to_string(character) +
                             ", 'c" + std::to_string(character) + "', '1', '" + c.text + "')"));
    }
    const std::string prefix = (c.column != nullptr ? "数据读取失败:" : "角色读取失败:") + std::to_string(character);
    const std::size_t lines = test_support::system_log_count(prefix);
    EXPECT_FALSE(ID创建缓存(std::to_string(character)));
    EXPECT_EQ(keys_cached(character), 0);
    EXPECT_EQ(test_support::system_log_count(prefix), lines + 1);
    if (c.column != nullptr) {
      EXPECT_EQ(column(character, c.column), c.text);
    } else {
      EXPECT_EQ(stored(character), c.text);
    }
  }
}

// Each key is looked at on its own: what the cache already holds is newer than the row.
TEST_P(SaveCycleTest, LoadKeepsCachedKeysAndFillsTheOthers) {
  character_row(id(0), document(id(0), 3));
  store_row(id(0), {{"背包json", R"({"41":{}})"}, {"任务json", R"({"t":{}})"}});
  ASSERT_TRUE(文档缓存().set(key(id(0), "角色"), document(id(0), 9).dump()));
  ASSERT_TRUE(文档缓存().set(key(id(0), "背包"), R"({"42":{}})"));

  ASSERT_TRUE(ID创建缓存(std::to_string(id(0))));
  EXPECT_EQ(角色文档::from_text(*cached(id(0), "角色")).integer("等级"), 9);
  EXPECT_EQ(cached(id(0), "背包"), R"({"42":{}})");
  EXPECT_EQ(cached(id(0), "任务"), R"({"t":{}})");
  EXPECT_EQ(keys_cached(id(0)), 8);
}

TEST_P(SaveCycleTest, FailedLoadCachesNothing) {
  struct Case {
    const char* name;
    const char* row;  // the 角色 row's document; nullptr: no row
    bool cached;      // the 角色 key is cached already
    bool database_down;
    const char* id_text;  // nullptr: the character's id
  };
  const Case cases[] = {
      {"no 角色 row", nullptr, false, false, nullptr},
      {"角色 row that is no object", "[1]", false, false, nullptr},
      {"database down", R"({"名字":"x"})", false, true, nullptr},
      {"database down with the 角色 key cached", R"({"名字":"x"})", true, true, nullptr},
      {"id that is no number", R"({"名字":"x"})", false, false, "12a"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int character = id(n++);
    if (c.row != nullptr) {
      ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, sid) VALUES (" + std::to_string(character) + ", 'f" +
                             std::to_string(character) + "', '1')"));
      ASSERT_TRUE(游戏库连接池().run(core::GameSql::update_character_document, {c.row, character}).ok);
    }
    if (c.cached) {
      ASSERT_TRUE(文档缓存().set(key(character, "角色"), document(character).dump()));
    }
    if (c.database_down) {
      core::DbSettings down = test_support::game_db_settings(settings_);
      down.port = test_support::closed_port();
      游戏库连接池().open(down);
    }
    EXPECT_FALSE(ID创建缓存(c.id_text != nullptr ? c.id_text : std::to_string(character)));
    EXPECT_EQ(keys_cached(character), c.cached ? 1 : 0);
    ASSERT_TRUE(游戏库连接池().open(test_support::game_db_settings(settings_)));
    // Loading again must find the stores of the row, not empty ones cached by the failure.
    if (c.database_down) {
      ASSERT_TRUE(sql_->exec("INSERT INTO `数据` (id, `背包json`) VALUES (" + std::to_string(character) +
                             ", '{\"41\":{}}')"));
      ASSERT_TRUE(ID创建缓存(std::to_string(character)));
      EXPECT_EQ(cached(character, "背包"), R"({"41":{}})");
    }
  }
}

// ---- the periodic save

TEST_P(SaveCycleTest, PeriodicSaveWritesEveryDocumentAndKeepsTheCache) {
  character_row(id(0), document(id(0)));
  store_row(id(0), {{"宠物json", R"({"7":{"ID":7}})"}, {"背包json", R"({"41":{"0":{}}})"}});
  ASSERT_TRUE(enter(501, id(0)));

  const std::string friends = R"({"5":{"HY_id":5,"HY_yhd":3}})";
  ASSERT_TRUE(文档缓存().set(key(id(0), "角色"), document(id(0), 40).dump()));
  ASSERT_TRUE(文档缓存().set(key(id(0), "宠物"), "{}"));  // every pet released
  ASSERT_TRUE(文档缓存().set(key(id(0), "背包"), "{}"));  // the bag emptied
  ASSERT_TRUE(文档缓存().set(key(id(0), "任务"), R"({"t":{"步":1}})"));
  ASSERT_TRUE(文档缓存().set(key(id(0), "hy"), friends));
  run_save_job();

  EXPECT_EQ(keys_cached(id(0)), 8);
  EXPECT_EQ(角色文档::from_text(stored(id(0))).integer("等级"), 40);
  EXPECT_EQ(stored(id(0)), *cached(id(0), "角色"));
  for (int i = 0; i < 7; ++i) EXPECT_EQ(column(id(0), kColumns[i]), *cached(id(0), kSuffixes[i + 1])) << kColumns[i];
  EXPECT_EQ(column(id(0), "宠物json"), "{}");
  EXPECT_EQ(column(id(0), "背包json"), "{}");
  EXPECT_EQ(column(id(0), "好友json"), friends);
}

TEST_P(SaveCycleTest, SavedPositionComesFromTheSessionAndMap37000IsStoredAsMap5000) {
  struct Case {
    坐标记录 live;
    坐标记录 stored;
  };
  const Case cases[] = {
      {{10, 20, 3, 37000}, {99, 21, 6, 5000}},
      {{10, 20, 3, 1000}, {10, 20, 3, 1000}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.live.地图);
    const int character = id(n);
    const net::ConnectionId connection = 501 + static_cast<net::ConnectionId>(n++);
    character_row(character, document(character));
    ASSERT_TRUE(enter(connection, character, c.live));
    run_save_job();

    角色文档 row = 角色文档::from_text(stored(character));
    EXPECT_EQ((坐标记录{row.integer("x"), row.integer("y"), row.integer("z"), row.integer("map")}), c.stored);
    EXPECT_EQ(stored(character), *cached(character, "角色"));
    坐标记录 live;
    logic([&] { live = 客户表().取坐标(connection); });
    EXPECT_EQ(live, c.live);
  }
}

TEST_P(SaveCycleTest, BrokenDocumentIsNeverWrittenAndComesBackFromTheRow) {
  character_row(id(0), document(id(0), 5));
  ASSERT_TRUE(enter(501, id(0)));
  const std::string row_before = stored(id(0));
  for (const char* broken : {R"({"ID":0,"名字":"x","等级":99})", R"({"ID":1,"名字":"","等级":99})"}) {
    SCOPED_TRACE(broken);
    ASSERT_TRUE(文档缓存().set(key(id(0), "角色"), broken));
    run_save_job();
    EXPECT_EQ(stored(id(0)), row_before);
    角色文档 reloaded = 角色文档::from_text(cached(id(0), "角色").value_or(""));
    EXPECT_EQ(reloaded.integer("等级"), 5);
    EXPECT_EQ(reloaded.integer("ID"), id(0));
  }
}

TEST_P(SaveCycleTest, SaveJobRunsEverySixtySecondsOnTheLogicExecutor) {
  character_row(id(0), document(id(0), 1));
  ASSERT_TRUE(enter(501, id(0)));
  ASSERT_TRUE(文档缓存().set(key(id(0), "角色"), document(id(0), 2).dump()));

  core::ManualTimerClock clock;
  core::线程池类 timers(clock);
  ASSERT_TRUE(timers.启动计时线程());
  ASSERT_TRUE(timers.创建(1, 1));
  ASSERT_TRUE(注册存档任务(timers));
  clock.advance(59999ms);
  logic([] {});
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  EXPECT_EQ(角色文档::from_text(stored(id(0))).integer("等级"), 1);
  clock.advance(1ms);
  logic([] {});
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  EXPECT_EQ(角色文档::from_text(stored(id(0))).integer("等级"), 2);
  timers.停止计时线程();
  timers.停止();
}

// ---- logout

TEST_P(SaveCycleTest, LogoutWritesThenRemovesTheKeys) {
  character_row(id(0), document(id(0)));
  ASSERT_TRUE(enter(501, id(0), {7, 8, 2, 1000}));
  ASSERT_TRUE(文档缓存().set(key(id(0), "技能"), R"({"31":{"等级":4}})"));
  logout(501);

  EXPECT_EQ(keys_cached(id(0)), 0);
  EXPECT_EQ(column(id(0), "技能json"), R"({"31":{"等级":4}})");
  角色文档 row = 角色文档::from_text(stored(id(0)));
  EXPECT_EQ(row.integer("x"), 7);
  EXPECT_EQ(row.integer("map"), 1000);
  // The online time is counted in before the document goes.
  EXPECT_TRUE(row.has("在线时长"));
}

TEST_P(SaveCycleTest, EmptiedBagIsStoredEmptyAndStaysEmptyAfterReload) {
  character_row(id(0), document(id(0)));
  store_row(id(0), {{"背包json", R"({"41":{"0":{"1":"剑"}}})"}, {"宠物json", R"({"7":{"ID":7}})"}});
  ASSERT_TRUE(enter(501, id(0)));
  ASSERT_TRUE(文档缓存().set(key(id(0), "背包"), "{}"));
  ASSERT_TRUE(文档缓存().set(key(id(0), "宠物"), "{}"));
  logout(501);
  EXPECT_EQ(column(id(0), "背包json"), "{}");

  ASSERT_TRUE(enter(502, id(0)));
  EXPECT_EQ(cached(id(0), "背包"), "{}");
  EXPECT_EQ(cached(id(0), "宠物"), "{}");
}

// ---- writes that fail

// A logout whose writes fail keeps the keys and the texts; the next save job writes them
// once the database is back, then removes the keys.
TEST_P(SaveCycleTest, FailedLogoutWriteIsWrittenByTheNextSaveJob) {
  character_row(id(0), document(id(0), 1));
  ASSERT_TRUE(enter(501, id(0)));
  ASSERT_TRUE(文档缓存().set(key(id(0), "角色"), document(id(0), 7).dump()));
  ASSERT_TRUE(文档缓存().set(key(id(0), "背包"), R"({"42":{}})"));
  database_down();
  const std::size_t failures = test_support::system_log_count("存档失败:" + std::to_string(id(0)) + " ");
  logout(501);
  EXPECT_EQ(test_support::system_log_count("存档失败:" + std::to_string(id(0)) + " "), failures + 1);
  EXPECT_EQ(keys_cached(id(0)), 8);
  EXPECT_EQ(unsaved(), std::vector<std::int32_t>{id(0)});

  // Still down: the job tries, fails and keeps them.
  run_save_job();
  EXPECT_EQ(unsaved(), std::vector<std::int32_t>{id(0)});
  database_up();
  run_save_job();
  EXPECT_EQ(角色文档::from_text(stored(id(0))).integer("等级"), 7);
  EXPECT_EQ(column(id(0), "背包json"), R"({"42":{}})");
  EXPECT_EQ(keys_cached(id(0)), 0);
  EXPECT_TRUE(unsaved().empty());
}

// The cache loses the keys of a character whose logout write failed (a restart): the
// texts this process kept are the only copy. Readers see them rather than the older row,
// a new entry loads them, and the next save writes them.
TEST_P(SaveCycleTest, KeptWriteOutlivesTheCacheLosingTheKeys) {
  character_row(id(0), document(id(0), 1));
  store_row(id(0), {{"背包json", R"({"41":{}})"}});
  ASSERT_TRUE(enter(501, id(0), {5, 6, 1, 1000}));
  ASSERT_TRUE(文档缓存().set(key(id(0), "角色"), document(id(0), 8).dump()));
  ASSERT_TRUE(文档缓存().set(key(id(0), "背包"), kBag43));
  database_down();
  logout(501);
  clear_cache(id(0));
  database_up();

  角色文档 read;
  logic([&] { read = 取角色(id(0)); });
  EXPECT_EQ(read.integer("等级"), 8);
  EXPECT_EQ(read.integer("x"), 5);  // the position of the logout
  背包类 bag;
  logic([&] { EXPECT_TRUE(bag.打开背包(id(0))); });
  EXPECT_EQ(bag.取物品(43).text("//0.1"), "刀");

  // Entering again before the job: the kept texts, not the rows.
  ASSERT_TRUE(enter(502, id(0)));
  EXPECT_EQ(角色文档::from_text(*cached(id(0), "角色")).integer("等级"), 8);
  EXPECT_EQ(cached(id(0), "背包"), kBag43);
  logout(502);
  EXPECT_EQ(角色文档::from_text(stored(id(0))).integer("等级"), 8);
  EXPECT_EQ(column(id(0), "背包json"), kBag43);
  EXPECT_TRUE(unsaved().empty());
}

// A feature changes a character whose write waits and whose keys the cache lost: it reads
// the kept document, and its write takes the kept one's place instead of going to the
// row, where the older kept text would land over it.
TEST_P(SaveCycleTest, ChangeToACharacterWhoseWriteWaitsIsNotOverwrittenByIt) {
  character_row(id(0), document(id(0), 1));
  ASSERT_TRUE(enter(501, id(0)));
  ASSERT_TRUE(文档缓存().set(key(id(0), "角色"), document(id(0), 8).dump()));
  database_down();
  logout(501);
  clear_cache(id(0));
  database_up();
  logic([&] {
    角色文档 d = 取角色(id(0));
    EXPECT_EQ(d.integer("等级"), 8);
    d.set_int("好心值", 5);
    EXPECT_TRUE(置角色(d));
  });
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  run_save_job();
  角色文档 row = 角色文档::from_text(stored(id(0)));
  EXPECT_EQ(row.integer("等级"), 8);
  EXPECT_EQ(row.integer("好心值"), 5);
  EXPECT_TRUE(unsaved().empty());
  EXPECT_EQ(keys_cached(id(0)), 0);
}

// A write that waits never lands after a newer one: the next save of the character
// takes it over, document by document.
TEST_P(SaveCycleTest, NewerSaveReplacesTheKeptWrite) {
  character_row(id(0), document(id(0), 1));
  ASSERT_TRUE(enter(501, id(0)));
  ASSERT_TRUE(文档缓存().set(key(id(0), "角色"), document(id(0), 2).dump()));
  ASSERT_TRUE(文档缓存().set(key(id(0), "任务"), R"({"旧":{}})"));
  database_down();
  run_save_job();
  EXPECT_EQ(unsaved(), std::vector<std::int32_t>{id(0)});
  database_up();
  ASSERT_TRUE(文档缓存().set(key(id(0), "角色"), document(id(0), 3).dump()));
  // The task list is lost from the cache meanwhile: the kept text is its newest copy.
  文档缓存().remove(key(id(0), "任务"));
  run_save_job();
  EXPECT_EQ(角色文档::from_text(stored(id(0))).integer("等级"), 3);
  EXPECT_EQ(column(id(0), "任务json"), R"({"旧":{}})");
  EXPECT_EQ(cached(id(0), "任务"), R"({"旧":{}})");  // loaded again from the row just written
  EXPECT_TRUE(unsaved().empty());
  // Nothing older comes after: further saves leave the row as it is.
  run_save_job();
  EXPECT_EQ(角色文档::from_text(stored(id(0))).integer("等级"), 3);
}

// Rows that have gone: a 数据 row is made again (the stores have nowhere else to go); a
// character whose 角色 row is gone keeps its keys and its write waits.
TEST_P(SaveCycleTest, MissingDataRowIsMadeAndMissingCharacterRowKeepsTheKeys) {
  character_row(id(0), document(id(0)));
  ASSERT_TRUE(enter(501, id(0)));
  ASSERT_TRUE(文档缓存().set(key(id(0), "背包"), R"({"42":{}})"));
  sql_->exec("DELETE FROM `数据` WHERE id = " + std::to_string(id(0)));
  logout(501);
  EXPECT_EQ(column(id(0), "背包json"), R"({"42":{}})");
  EXPECT_EQ(keys_cached(id(0)), 0);

  ASSERT_TRUE(enter(502, id(0)));
  sql_->exec("DELETE FROM `角色` WHERE id = " + std::to_string(id(0)));
  const std::size_t failures = test_support::system_log_count("存档失败:" + std::to_string(id(0)) + " 没有角色行");
  logout(502);
  EXPECT_EQ(test_support::system_log_count("存档失败:" + std::to_string(id(0)) + " 没有角色行"), failures + 1);
  EXPECT_TRUE(cached(id(0), "角色").has_value());
  EXPECT_EQ(unsaved(), std::vector<std::int32_t>{id(0)});
}

// Without the documents held, the cache does not answer (stopped): no save writes anything
// it did not read, nobody is thrown out by a reload, and a logout's save is tried again
// once it is back.
TEST_P(SaveCycleTest, CacheThatDoesNotAnswerWritesNothingAndTheLogoutIsTriedAgain) {
  if (GetParam()) GTEST_SKIP() << "held documents do not need the cache: see the next test";
  character_row(id(0), document(id(0), 4));
  ASSERT_TRUE(enter(501, id(0)));
  ASSERT_TRUE(文档缓存().set(key(id(0), "角色"), document(id(0), 9).dump()));
  cache_down();
  run_save_job();
  EXPECT_EQ(角色文档::from_text(stored(id(0))).integer("等级"), 4);
  net::ConnectionId still = 0;
  logic([&] { still = 客户表().ID取客户(id(0)); });
  EXPECT_EQ(still, 501u);
  logout(501);
  EXPECT_EQ(角色文档::from_text(stored(id(0))).integer("等级"), 4);
  EXPECT_EQ(unsaved(), std::vector<std::int32_t>{id(0)});
  cache_up();
  run_save_job();
  EXPECT_EQ(角色文档::from_text(stored(id(0))).integer("等级"), 9);
  EXPECT_EQ(keys_cached(id(0)), 0);
  EXPECT_TRUE(unsaved().empty());
}

// Held in memory, the cache does not answer (stopped): the saves go on from memory, the
// logout writes the rows at once, and only the removal of its keys waits for the cache.
// Once it answers, nothing of the character is left there.
TEST_P(SaveCycleTest, CacheThatDoesNotAnswerHoldsUpNoSaveOfAHeldCharacter) {
  if (!GetParam()) GTEST_SKIP() << "the documents are read from the cache: see the test before";
  character_row(id(0), document(id(0), 4));
  ASSERT_TRUE(enter(501, id(0)));
  ASSERT_TRUE(文档缓存().set(key(id(0), "角色"), document(id(0), 9).dump()));
  cache_down();
  ASSERT_TRUE(文档缓存().set(key(id(0), "背包"), kBag43));
  run_save_job();
  EXPECT_EQ(角色文档::from_text(stored(id(0))).integer("等级"), 9);
  EXPECT_EQ(column(id(0), "背包json"), kBag43);
  logout(501);
  EXPECT_TRUE(unsaved().empty());
  EXPECT_EQ(文档缓存().unwritten(), std::vector<std::int32_t>{id(0)});
  EXPECT_FALSE(文档缓存().wait_written(200ms));
  cache_up();
  EXPECT_TRUE(文档缓存().wait_written(test_support::kWaitLimit));
  EXPECT_TRUE(文档缓存().unwritten().empty());
  for (const char* suffix : kSuffixes) EXPECT_FALSE(文档缓存().client().exists(key(id(0), suffix))) << suffix;
  EXPECT_EQ(角色文档::from_text(stored(id(0))).integer("等级"), 9);
}

// A key of a character in the game that the cache lost is logged by the job and loaded
// again from the row it has just written.
TEST_P(SaveCycleTest, SaveJobLogsAMissingKeyOfACharacterInTheGame) {
  character_row(id(0), document(id(0)));
  store_row(id(0), {{"背包json", R"({"41":{}})"}});
  ASSERT_TRUE(enter(501, id(0)));
  文档缓存().remove(key(id(0), "背包"));
  const std::string line = "存档缺少键:" + key(id(0), "背包");
  const std::size_t before = test_support::system_log_count(line);
  run_save_job();
  EXPECT_EQ(test_support::system_log_count(line), before + 1);
  EXPECT_EQ(cached(id(0), "背包"), R"({"41":{}})");
  EXPECT_EQ(keys_cached(id(0)), 8);
}

// A store saved for a character who is not in the game exists only in the cache: the
// next job writes it and removes the key.
TEST_P(SaveCycleTest, SaveJobWritesCopiesThatOnlyTheCacheHolds) {
  character_row(id(0), document(id(0)));
  store_row(id(0), {{"背包json", kBag43}});
  logic([&] {
    背包类 bag;
    ASSERT_TRUE(bag.打开背包(id(0)));  // from the row
    配置表 item = bag.取物品(43);
    item.set_text("//0.1", "剑");
    bag.置物品(44, item);
    ASSERT_TRUE(bag.保存());
  });
  ASSERT_TRUE(cached(id(0), "背包").has_value());
  EXPECT_EQ(unsaved(), std::vector<std::int32_t>{id(0)});
  run_save_job();
  EXPECT_EQ(配置表::from_text(column(id(0), "背包json")).text("//44.0.1"), "剑");
  EXPECT_FALSE(cached(id(0), "背包").has_value());
}

TEST_P(SaveCycleTest, KeyChangedWhileTheLogoutSaveRunsIsSavedBeforeItGoes) {
  character_row(id(0), document(id(0)));
  ASSERT_TRUE(enter(501, id(0)));
  hold_the_worker();
  logic([] { 客户表().客户下线(501); });
  // A feature changes the offline character's bag meanwhile.
  ASSERT_TRUE(文档缓存().set(key(id(0), "背包"), R"({"43":{}})"));
  gate_.open();
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  EXPECT_EQ(column(id(0), "背包json"), R"({"43":{}})");
  EXPECT_EQ(keys_cached(id(0)), 0);
}

TEST_P(SaveCycleTest, EnteringAgainBeforeTheLogoutSaveEndsKeepsTheKeys) {
  character_row(id(0), document(id(0)));
  ASSERT_TRUE(enter(501, id(0)));
  ASSERT_TRUE(文档缓存().set(key(id(0), "任务"), R"({"t":{}})"));
  hold_the_worker();
  logic([] { 客户表().客户下线(501); });
  ASSERT_TRUE(enter(502, id(0)));
  gate_.open();
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  EXPECT_EQ(keys_cached(id(0)), 8);
  EXPECT_EQ(cached(id(0), "任务"), R"({"t":{}})");
  EXPECT_EQ(column(id(0), "任务json"), R"({"t":{}})");
}

// A new session loads the character while its logout save still runs (the load's reads
// wait on the worker behind the save, as on a busy pool): the end of the save must leave
// the keys the load found, and the new session plays on all eight.
TEST_P(SaveCycleTest, LogoutSaveEndingDuringANewLoadLeavesTheKeys) {
  character_row(id(0), document(id(0)));
  ASSERT_TRUE(enter(501, id(0)));
  ASSERT_TRUE(文档缓存().set(key(id(0), "任务"), R"({"t":{}})"));
  hold_the_worker();
  logic([] { 客户表().客户下线(501); });
  std::atomic<int> loaded{-1};
  logic([&] {
    账号记录 account{.sid = "s", .账号 = "存档502", .权限 = 0, .代理 = ""};
    客户表().客户上线(502, account);
    // As the entry does: bound once loaded.
    ID创建缓存(std::to_string(id(0)), [&](bool ok) {
      if (ok) 客户表().置ID(502, id(0));
      loaded = ok ? 1 : 0;
    });
  });
  gate_.open();
  ASSERT_TRUE(test_support::eventually([&] { return loaded.load() != -1; }));
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  EXPECT_EQ(loaded.load(), 1);
  EXPECT_EQ(keys_cached(id(0)), 8);
  EXPECT_EQ(cached(id(0), "任务"), R"({"t":{}})");
  EXPECT_EQ(column(id(0), "任务json"), R"({"t":{}})");
}

// A save asked for while one runs waits for it and then copies what the cache holds by
// then, so the older copy can never land last.
TEST_P(SaveCycleTest, NextSaveWaitsForThePreviousOne) {
  character_row(id(0), document(id(0), 1));
  ASSERT_TRUE(enter(501, id(0)));
  hold_the_worker();
  for (int level : {2, 3, 4}) {
    ASSERT_TRUE(文档缓存().set(key(id(0), "角色"), document(id(0), level).dump()));
    logic([] { _定时存档_周期事件(); });
  }
  ASSERT_TRUE(文档缓存().set(key(id(0), "角色"), document(id(0), 5).dump()));
  gate_.open();
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  EXPECT_EQ(角色文档::from_text(stored(id(0))).integer("等级"), 5);
}

// Handlers keep changing three characters' documents on the logic executor while the
// save job runs again and again; every change must reach the database, and no handler
// may ever find a store missing from the cache.
TEST_P(SaveCycleTest, ChangesMadeWhileSavesRunAreNeverLost) {
  constexpr int kPlayers = 3;
  constexpr int kRounds = 300;
  for (int p = 0; p < kPlayers; ++p) {
    character_row(id(p), document(id(p)));
    ASSERT_TRUE(enter(501 + static_cast<net::ConnectionId>(p), id(p)));
  }
  std::atomic<int> missing{0};
  std::atomic<bool> done{false};
  std::thread saver([&] {
    while (!done) {
      core::post_logic([] { _定时存档_周期事件(); });
      std::this_thread::sleep_for(1ms);
    }
  });
  for (int round = 1; round <= kRounds; ++round) {
    core::post_logic([&, round] {
      for (int p = 0; p < kPlayers; ++p) {
        角色文档 d = 取角色(id(p));
        if (!文档缓存().exists(key(id(p), "角色"))) ++missing;
        d.set_int("计数", round);
        置角色(d);

        宠物仓库类 pets;
        if (!pets.打开宠物(id(p))) ++missing;
        宠物记录 pet;
        pet.set_int("ID", 1);
        pet.set_int("计数", round);
        pets.置宠物(pet);
        pets.保存();

        好友类 friends;
        if (!friends.打开好友(id(p))) ++missing;
        好友记录 f;
        f.名称 = "友";
        f.id = 9;
        f.友好度 = round;
        friends.置键值表(9, f);
        friends.保存好友();
      }
    });
    if (round % 10 == 0) std::this_thread::sleep_for(1ms);
  }
  logic([] {});
  done = true;
  saver.join();
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  EXPECT_EQ(missing, 0);
  ASSERT_TRUE(全部存档并下线(30s));

  for (int p = 0; p < kPlayers; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(角色文档::from_text(stored(id(p))).integer("计数"), kRounds);
    EXPECT_EQ(角色文档::from_text(column(id(p), "宠物json")).integer("//1.计数"), kRounds);
    EXPECT_EQ(角色文档::from_text(column(id(p), "好友json")).integer("//9.HY_yhd"), kRounds);
    EXPECT_EQ(keys_cached(id(p)), 0);
  }
}

TEST_P(SaveCycleTest, ShutdownSavesEveryCharacterInTheGame) {
  for (int p = 0; p < 3; ++p) {
    character_row(id(p), document(id(p), 1));
    ASSERT_TRUE(enter(501 + static_cast<net::ConnectionId>(p), id(p)));
    ASSERT_TRUE(文档缓存().set(key(id(p), "角色"), document(id(p), 10 + p).dump()));
    ASSERT_TRUE(文档缓存().set(key(id(p), "邮件"), R"({"m":{"标题":"到"}})"));
  }
  ASSERT_TRUE(全部存档并下线(10s));
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(角色文档::from_text(stored(id(p))).integer("等级"), 10 + p);
    EXPECT_EQ(column(id(p), "邮件json"), R"({"m":{"标题":"到"}})");
    EXPECT_EQ(keys_cached(id(p)), 0);
  }
  std::int32_t members = -1;
  logic([&] { members = 客户表().取_成员(); });
  EXPECT_EQ(members, 0);
}

}  // namespace
