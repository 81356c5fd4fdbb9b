// The character document against the test MariaDB and Memcached: where 取角色 reads
// from, where 置角色 writes to, and that a document survives both stores byte for byte.
#include "character/document.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "character/document_views.h"

#include "core/db_pool.h"
#include "core/text.h"
#include "session/client_table.h"
#include "service_fixture.h"
#include "support/client_table_reset.h"

namespace {

// Character ids of this file; their rows and cache entries are removed around each test.
// Negative ids never meet the table's own numbering and leave its counter where it is.
constexpr int kFirst = -1'800'000'000;

class DocumentTest : public CharacterServiceTest {
 protected:
  DocumentTest() : CharacterServiceTest(kFirst) {}
  void clear() override {
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(first_ + i));
    sql_->exec("DELETE FROM `角色` WHERE " + id_range_sql());
  }
  static std::string key(int id) { return std::to_string(id) + "角色"; }

  // A row whose document column holds text (UTF-8 here, GBK in the table).
  void store_row(int id, const std::string& text) {
    core::DbPool& pool = 游戏库连接池();
    ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, sid) VALUES (" + std::to_string(id) + ", 'd" +
                           std::to_string(id) + "', '1')"))
        << sql_->error();
    ASSERT_TRUE(pool.run(core::GameSql::update_character_document, {text, id}).ok);
  }
  std::string stored_text(int id) {
    auto rows = sql_->query("SELECT `角色` FROM `角色` WHERE id = " + std::to_string(id));
    return rows.empty() ? "<no row>" : rows[0][0];
  }
  std::string stored_hex(int id) {
    auto rows = sql_->query("SELECT HEX(`角色`) FROM `角色` WHERE id = " + std::to_string(id));
    return rows.empty() ? "<no row>" : rows[0][0];
  }
  static 角色文档 document(int id, const std::string& name) {
    角色文档 d;
    d.set_int("ID", id);
    d.set_text("名字", name);
    return d;
  }
};

// ---- 取角色

struct ReadCase {
  const char* name;
  const char* cached;  // nullptr: no cache entry
  const char* row;     // nullptr: no row
  const char* expected;
};

const ReadCase kReads[] = {
    {"cache wins over the row", R"({"ID":1,"等级":9})", R"({"ID":1,"等级":3})", R"({"ID":1,"等级":9})"},
    {"row when not cached", nullptr, R"({"ID":1,"等级":3})", R"({"ID":1,"等级":3})"},
    {"neither", nullptr, nullptr, "{}"},
    {"cached text that is no object", "[1,2]", R"({"ID":1})", "{}"},
    {"row that is no JSON", nullptr, "not json", "{}"},
    {"row with an empty column", nullptr, "", "{}"},
};

TEST_F(DocumentTest, ReadsTheCacheElseTheRowElseNothing) {
  int n = 0;
  for (const ReadCase& c : kReads) {
    SCOPED_TRACE(c.name);
    int character = id(n++);
    if (c.cached != nullptr) {
      ASSERT_TRUE(文档缓存().set(key(character), c.cached));
    }
    if (c.row != nullptr) store_row(character, c.row);
    EXPECT_EQ(取角色(character).dump(), c.expected);
  }
}

// Several at once read each character as 取角色 does, whether its document is cached,
// only in its row, in neither, or cached as a text that is no object; a held character's
// view is its snapshot itself.
TEST_F(DocumentTest, ManyAtOnceReadEachAsOneReadDoes) {
  std::vector<std::int32_t> ids;
  for (const ReadCase& c : kReads) {
    const int character = id(static_cast<int>(ids.size()));
    if (c.cached != nullptr) {
      ASSERT_TRUE(文档缓存().set(key(character), c.cached));
    }
    if (c.row != nullptr) store_row(character, c.row);
    ids.push_back(character);
  }
  const int held = id(static_cast<int>(ids.size()));
  const std::string held_text = document(held, "常驻").dump();
  ASSERT_TRUE(文档缓存().set(key(held), held_text));
  std::array<character::LoadedDocument, 8> loaded{};
  loaded[0] = {held_text, true};
  文档缓存().hold(held, loaded);
  ids.push_back(held);

  const std::vector<std::shared_ptr<const 角色文档>> views = 看多个角色(ids);
  const std::vector<角色文档> copies = 取多个角色(ids);
  ASSERT_EQ(views.size(), ids.size());
  ASSERT_EQ(copies.size(), ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(i < std::size(kReads) ? kReads[i].name : "held");
    const std::string expected = i < std::size(kReads) ? kReads[i].expected : held_text;
    ASSERT_NE(views[i], nullptr);
    EXPECT_EQ(views[i]->dump(), expected);
    EXPECT_EQ(copies[i].dump(), expected);
  }
  EXPECT_EQ(views.back(), 看角色(held));
  文档缓存().release(held);
}

TEST_F(DocumentTest, UnknownCharacterReadsIdZero) {
  角色文档 d = 取角色(id(0));
  EXPECT_EQ(d.integer("ID"), 0);
  EXPECT_EQ(d.text("名字"), "");
  EXPECT_TRUE(d.empty());
}

TEST_F(DocumentTest, ReadGivesAPrivateCopy) {
  ASSERT_TRUE(文档缓存().set(key(id(0)), R"({"ID":1,"等级":9})"));
  角色文档 mine = 取角色(id(0));
  mine.set_int("等级", 10);
  EXPECT_EQ(取角色(id(0)).integer("等级"), 9);
}

// ---- 置角色

TEST_F(DocumentTest, WriteReplacesTheCachedTextAndLeavesTheRow) {
  store_row(id(0), R"({"ID":1,"名字":"旧"})");
  ASSERT_TRUE(文档缓存().set(key(id(0)), R"({"ID":1,"名字":"旧","别的":5})"));
  角色文档 d = document(id(0), "新");
  置角色(d);
  EXPECT_EQ(文档缓存().get_text(key(id(0))), d.dump());  // the whole text, "别的" gone
  EXPECT_EQ(stored_text(id(0)), R"({"ID":1,"名字":"旧"})");
}

// 置角色整数 writes only when a member does not already hold its integer as an integer.
// The cache's entry is replaced behind the document read first: a write shows as that
// document with the members set, no write leaves the replacement.
struct IntegerWriteCase {
  const char* name;
  std::vector<整数成员> members;
  const char* expected;  // after the id and name; nullptr: not written
};

TEST_F(DocumentTest, IntegerMembersAreWrittenOnlyWhenOneDiffers) {
  const std::string head = R"({"ID":)" + std::to_string(id(0)) + R"(,"名字":"甲",)";
  const std::string stored = head + R"("参战":5,"文本数":"7","小数":2.0})";
  const IntegerWriteCase cases[] = {
      {"the same integer", {{"参战", 5}}, nullptr},
      {"nothing to set", {}, nullptr},
      {"another integer", {{"参战", 6}}, R"("参战":6,"文本数":"7","小数":2E0})"},
      {"digits stored as text", {{"文本数", 7}}, R"("参战":5,"文本数":7,"小数":2E0})"},
      {"a whole number stored as a fraction", {{"小数", 2}}, R"("参战":5,"文本数":"7","小数":2})"},
      {"an absent member, one of two", {{"参战", 5}, {"新", 0}}, R"("参战":5,"文本数":"7","小数":2E0,"新":0})"},
  };
  const std::string meanwhile = head + R"("另写":1})";
  for (const IntegerWriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(文档缓存().set(key(id(0)), stored));
    const std::shared_ptr<const 角色文档> read = 看角色(id(0));
    ASSERT_TRUE(文档缓存().set(key(id(0)), meanwhile));
    EXPECT_TRUE(置角色整数(*read, c.members));
    EXPECT_EQ(文档缓存().get_text(key(id(0))), c.expected != nullptr ? head + c.expected : meanwhile);
  }
}

struct WriteCase {
  const char* name;
  bool with_id;
  bool with_name;
  bool row_written;
};

const WriteCase kWrites[] = {
    {"ID and 名字", true, true, true},
    {"without 名字", true, false, false},
    {"without ID", false, true, false},
};

TEST_F(DocumentTest, WriteOfAnUncachedCharacterGoesToTheRowOnlyWithIdAndName) {
  int n = 0;
  for (const WriteCase& c : kWrites) {
    SCOPED_TRACE(c.name);
    int character = id(n++);
    store_row(character, "{}");
    角色文档 d;
    d.set_text("说明", "x");
    if (c.with_id) d.set_int("ID", character);
    if (c.with_name) d.set_text("名字", "某人");
    置角色(d);
    EXPECT_EQ(stored_text(character), c.row_written ? d.dump() : "{}");
    EXPECT_FALSE(文档缓存().exists(key(character)));  // no entry is made for it
  }
}

TEST_F(DocumentTest, EmptyNameStillCountsAsPresent) {
  store_row(id(0), "{}");
  角色文档 d = document(id(0), "");
  置角色(d);
  EXPECT_EQ(stored_text(id(0)), d.dump());
}

// ---- byte for byte through both stores

// Quotes and backslashes that concatenated SQL would break on, an ellipsis, and GBK
// characters whose second byte is 0x5C.
角色文档 awkward_document(int id) {
  角色文档 d;
  d.set_int("ID", id);
  d.set_text("名字", "乗淺");                     // 81 5C 9C 5C
  d.set_text("称谓", R"(it's "him"\ … 璡\)");    // AD 5C
  d.set_text("说明", "'); DELETE FROM 角色; -- ");
  d.set_int("等级", 120);
  return d;
}

TEST_F(DocumentTest, SurvivesTheDatabaseByteForByte) {
  store_row(id(0), "{}");
  store_row(id(1), R"({"ID":2,"名字":"邻居"})");
  角色文档 d = awkward_document(id(0));
  std::string json = d.dump();
  置角色(d);
  EXPECT_EQ(stored_hex(id(0)), test_support::hex_of(core::utf8_to_gbk(json)));
  EXPECT_EQ(取角色(id(0)).dump(), json);
  角色文档 direct;
  EXPECT_TRUE(MySQL_取角色(id(0), direct));
  EXPECT_EQ(direct.dump(), json);
  EXPECT_EQ(stored_text(id(1)), R"({"ID":2,"名字":"邻居"})");  // the neighbour is untouched
}

TEST_F(DocumentTest, SurvivesTheCacheByteForByte) {
  ASSERT_TRUE(文档缓存().set(key(id(0)), "{}"));
  角色文档 d = awkward_document(id(0));
  std::string json = d.dump();
  置角色(d);
  EXPECT_EQ(test_support::raw_cache_get(settings_.cache_port, core::utf8_to_gbk(key(id(0)))),
            core::utf8_to_gbk(json));
  EXPECT_EQ(取角色(id(0)).dump(), json);
}

// ---- the direct database routines

TEST_F(DocumentTest, DirectReadBypassesTheCache) {
  store_row(id(0), R"({"ID":1,"等级":3})");
  ASSERT_TRUE(文档缓存().set(key(id(0)), R"({"ID":1,"等级":9})"));
  角色文档 d;
  EXPECT_TRUE(MySQL_取角色(id(0), d));
  EXPECT_EQ(d.integer("等级"), 3);
}

TEST_F(DocumentTest, DirectReadFailsWithoutARowOrWithoutJson) {
  store_row(id(1), "not json");
  for (int character : {id(0), id(1)}) {
    SCOPED_TRACE(character);
    角色文档 d = document(7, "留下");
    EXPECT_FALSE(MySQL_取角色(character, d));
    EXPECT_TRUE(d.empty());
  }
}

TEST_F(DocumentTest, DirectWriteGoesToTheRowEvenWhenCached) {
  store_row(id(0), "{}");
  ASSERT_TRUE(文档缓存().set(key(id(0)), R"({"ID":1})"));
  角色文档 d = document(id(0), "甲");
  EXPECT_TRUE(Mysql_置角色(d));
  EXPECT_EQ(stored_text(id(0)), d.dump());
  EXPECT_EQ(文档缓存().get_text(key(id(0))), R"({"ID":1})");
}

// ---- with the database down

TEST_F(DocumentTest, DatabaseDownGivesEmptyDocumentsAndSilentWrites) {
  ASSERT_TRUE(文档缓存().set(key(id(1)), R"({"ID":1,"等级":9})"));
  core::DbSettings down = test_support::game_db_settings(settings_);
  down.port = test_support::closed_port();
  ASSERT_FALSE(游戏库连接池().open(down));

  EXPECT_TRUE(取角色(id(0)).empty());
  EXPECT_EQ(取角色(id(1)).integer("等级"), 9);  // the cache still serves
  置角色(document(id(0), "甲"));                // dropped without a word
  角色文档 d;
  EXPECT_FALSE(MySQL_取角色(id(0), d));
  EXPECT_FALSE(Mysql_置角色(document(id(0), "甲")));
}


// ---- with the cache not answering

// A cache that does not answer may still hold a newer document than the row. A character
// in the game reads nothing then (every feature refuses an empty document) rather than
// its row; a character that is not falls back to the row as for an absent key. No write
// reaches a row: after a failed request the cache may hold the newer document.
TEST_F(DocumentTest, CacheThatDoesNotAnswerNeverLetsTheRowStandInForTheCache) {
  struct Case {
    const char* name;
    bool in_game;
    std::int32_t level_read;
  };
  const Case cases[] = {{"not in the game", false, 3}, {"in the game", true, 0}};
  test_support::fresh_client_table();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int character = id(n);
    角色文档 row = document(character, "甲");
    row.set_int("等级", 3);
    store_row(character, row.dump());
    if (c.in_game) {
      const net::ConnectionId connection = 700 + static_cast<net::ConnectionId>(n);
      账号记录 account{.sid = "s", .账号 = "文" + std::to_string(n), .权限 = 0, .代理 = ""};
      ASSERT_TRUE(客户表().客户上线(connection, account));
      ASSERT_TRUE(客户表().置ID(connection, character));
    }
    ++n;
    文档缓存().open("127.0.0.1", test_support::closed_port());
    EXPECT_EQ(取角色(character).integer("等级"), c.level_read);
    角色文档 changed = document(character, "甲");
    changed.set_int("等级", 99);
    EXPECT_FALSE(置角色(changed));
    ASSERT_TRUE(文档缓存().open("127.0.0.1", settings_.cache_port));
    EXPECT_EQ(stored_text(character), row.dump());
  }
  test_support::fresh_client_table();
}

}  // namespace
