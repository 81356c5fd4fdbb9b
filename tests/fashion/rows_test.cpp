// The rows behind the stores over a real session: a character deleted for good takes its
// five rows with it, and nothing it wrote before comes back.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "fashion/stores.h"
#include "fashion_fixture.h"

namespace fashion_test {
namespace {

using namespace std::chrono_literals;

class RowsTest : public FashionTest {
 protected:
  void clear() override {
    FashionTest::clear();
    sql_->exec("DELETE FROM `数据` WHERE " + id_range_sql());
  }
  int rows_of(int character_id) {
    int n = 0;
    for (const char* table : kTables) n += stored(table, character_id).empty() ? 0 : 1;
    return n;
  }
};

TEST_F(RowsTest, DeletingACharacterRemovesItsFiveRows) {
  const std::string i = std::to_string(id(0));
  ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, sid, `角色`) VALUES (" + i + ", '检" + i + "', 's', '{\"ID\":" +
                         i + "}')"));
  ASSERT_TRUE(sql_->exec("INSERT INTO `数据` (id) VALUES (" + i + ")"));
  for (const char* table : {"时装", "特效", "跟宠", "队标"}) row(table, id(0), "{}");
  row("自定义时装", id(0), "{}", "{}");
  // Another character's rows stay.
  row("时装", id(1), R"({"4001":"千秋梦"})");
  character(id(0));
  test_support::ProtocolClient& client = online(id(0));
  load(id(0));
  // A write queued just before the deletion does not bring its row back.
  logic([&] {
    fashion::跟宠类 pets;
    pets.打开(id(0));
    pets.置时装(5201, "小绯");
    pets.保存();
  });
  replies(client, f908(30032));
  ASSERT_TRUE(client.send_packet_hex("51 00 " + text8("1")));
  EXPECT_TRUE(client.closed_within());
  EXPECT_TRUE(test_support::eventually([&] { return rows_of(id(0)) == 0; }));
  settle();
  EXPECT_EQ(rows_of(id(0)), 0);
  EXPECT_EQ(rows_of(id(1)), 1);
  logic([&] { EXPECT_FALSE(fashion::外观已载入(id(0))); });
}

// A character that leaves keeps its stores until their writes are in, then lets go.
TEST_F(RowsTest, LeavingLetsGoOnceTheWritesAreIn) {
  load(id(2));
  logic([&] {
    fashion::时装类 store;
    store.打开(id(2));
    store.置时装(4001, "千秋梦");
    store.保存();
    fashion::外观下线(id(2));
  });
  settle();
  EXPECT_TRUE(test_support::eventually([&] {
    bool held = true;
    logic([&] { held = fashion::外观已载入(id(2)); });
    return !held;
  }));
  EXPECT_EQ(stored("时装", id(2)).at(0), R"({"4001":"千秋梦"})");
}

}  // namespace
}  // namespace fashion_test
