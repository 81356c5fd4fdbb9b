// The ranking requests over the real socket: a board by its selector (F908 3), the empty
// board for anything else, an item seen on an equipment board (F908 30019) from an owner
// online or not.
#include "rankings/requests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "character/request_fixture.h"
#include "core/time_helpers.h"
#include "items/item_packet.h"
#include "rankings/board_file.h"

namespace requests_test {

using rankings::排行列表;

std::string level_entry(int id) {
  return R"({"帮派名称":"","level":80,"name":"AB","唯一ID":)" + std::to_string(id) + R"(,"门派":1,"外观":6001})";
}

class RankingRequests : public character_test::RequestTest {
 protected:
  // Each test asks as id(0), which is online from here on; owners of ranked items use the other
  // ids.
  void SetUp() override {
    RequestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    rankings::载入排行榜文件();
    client_ = &online(id(0));
  }
  // Also removes the 数据 rows in the test's id range, since the bag test inserts one for its
  // offline owner.
  void clear() override {
    RequestTest::clear();
    sql_->exec("DELETE FROM `数据` WHERE " + id_range_sql());
  }
  // Returns every reply as hex text, so a comparison checks the number of packets as well as their
  // bytes; an empty vector means no answer.
  std::vector<std::string> ask(const std::vector<std::string>& texts, int sub = 3) {
    std::vector<std::string> out;
    for (const 字节集& p : replies(*client_, f908(sub, texts))) out.push_back(net_test::hex(p));
    return out;
  }
  static std::string framed(const std::string& payload_hex) {
    const 字节集 payload = 十六进制到字节集(payload_hex);
    return net_test::hex(test_support::ProtocolClient::frame(payload));
  }

  test_support::ProtocolClient* client_ = nullptr;
};

TEST_F(RankingRequests, ASelectorGetsItsBoardElseTheEmptyBoard) {
  // The empty board carries the current time, so the clock is set before stamp is taken and the
  // expected bytes can be exact.
  at(2026, 12, 15, 10, 0, 0);
  rankings::组等级排行(排行列表{{80, level_entry(10001)}});
  // Puts a board in place for the band 80-89 only, so that 102:80-89 finds one and 102:60-79 does
  // not.
  rankings::写排行榜("F0 D5 00 66 3A 57 5A 9B", 排行列表{{5, level_entry(7)}}, rankings::分段{80, 89},
                     rankings::子等级排行, "道行80-89.ph");
  const std::string level = net_test::hex(十六进制到字节集(net_test::hex(std::span(
      reinterpret_cast<const std::uint8_t*>(rankings::取排行榜("等级.ph")->data()), rankings::取排行榜("等级.ph")->size()))));
  const std::string band = net_test::hex(std::span(reinterpret_cast<const std::uint8_t*>(rankings::取排行榜("道行80-89.ph")->data()),
                                                   rankings::取排行榜("道行80-89.ph")->size()));
  const std::string stamp = be32(取时间戳());
  // An empty board repeats the selector's number in 16 bits: 999 is 03 E7, and abc gives 0. After
  // the zero count comes 01 without a colon and 02 with one. A readable range follows as two
  // 16-bit numbers, so 60-79 adds 00 3C 00 4F, while 80 or a path adds nothing. 0101 yields the
  // number 101 but not its board, as the selector's text must match; 101:a:b does get it.
  const struct {
    const char* selector;
    std::string reply;  // the whole packet; empty: none
  } rows[] = {
      {"101", level},
      {"102:80-89", band},
      {"102:60-79", framed("F0 D5 00 66 " + stamp + " 00 00 02 00 3C 00 4F")},
      {"102", framed("F0 D5 00 66 " + stamp + " 00 00 01")},
      {"102:80", framed("F0 D5 00 66 " + stamp + " 00 00 02")},
      {"103:5-9", framed("F0 D5 00 67 " + stamp + " 00 00 02 00 05 00 09")},
      {"abc", framed("F0 D5 00 00 " + stamp + " 00 00 01")},
      {"0101", framed("F0 D5 00 65 " + stamp + " 00 00 01")},
      {"999", framed("F0 D5 03 E7 " + stamp + " 00 00 01")},
      {"102:../../配置", framed("F0 D5 00 66 " + stamp + " 00 00 02")},
      {"101:a:b", level},
      {"", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.selector);
    const std::vector<std::string> got = ask({r.selector, "0"});
    EXPECT_EQ(got, r.reply.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.reply});
  }
  // The boards are served from memory: the files may go.
  std::filesystem::remove_all(run_dir_.path() + "/排行");
  EXPECT_EQ(ask({"101", "0"}), std::vector<std::string>{level});
}

TEST_F(RankingRequests, AnItemOfAnEquipmentBoardComesFromItsOwnersBagOnlineOrNot) {
  const std::string sword = R"({"0":{"1":"青岚剑","31":1,"202":1,"205":70,"306":3001}})";
  // Matches on 306 like the sword but has no field 1, and is therefore not shown.
  const std::string nameless = R"({"0":{"31":1,"306":3002}})";
  character(id(1));
  online(id(1));
  // The request names the item by its 306 value, not by its place in the bag: 3001 is found under
  // 42 here and under 5 in the offline owner's bag.
  cache(id(1), "背包", R"({"42":)" + sword + R"(,"43":)" + nameless + "}");
  // id(2) never goes online and has its bag only in the database, so an answer for it must come
  // from this row.
  ASSERT_TRUE(sql_->exec("INSERT INTO `数据` (id, `背包json`) VALUES (" + std::to_string(id(2)) + R"(, '{"5":)" + sword +
                         "}')"))
      << sql_->error();
  封包写入类 w;
  w.写十六进制("B0 17 01");
  // The expected body is built by the same item packet function, so this test checks which item is
  // sent and in what envelope, not the layout of its fields.
  快速_道具包(w, 0, 物品文档::from_text(sword), false, 0, 0, true);
  const std::string view = net_test::hex(w.取封包());
  const std::string online_owner = std::to_string(id(1));
  const std::string offline_owner = std::to_string(id(2));
  const struct {
    std::string key;
    bool answered;
  } rows[] = {
      {online_owner + "|3001", true}, {offline_owner + "|3001", true}, {online_owner + "|3002", false},
      {online_owner + "|9999", false}, {online_owner, false},          {online_owner + "|0", false},
      {online_owner + "|x", false},    {"0|3001", false},             {online_owner + "|3001|1", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.key);
    EXPECT_EQ(ask({r.key, ""}, 30019), r.answered ? std::vector<std::string>{view} : std::vector<std::string>{});
  }
  // Once the item is gone, nothing.
  cache(id(1), "背包", "{}");
  EXPECT_TRUE(ask({online_owner + "|3001", ""}, 30019).empty());
}

// A look reads another character's bag: a session gets five at once, then two a second;
// the looks beyond are dropped without a reply.
TEST_F(RankingRequests, ASessionLooksAtRankedItemsFiveAtOnceThenTwoASecond) {
  // The clock stands still until it is set again, so no new looks are earned between the first two
  // bursts however long they take.
  at(2026, 12, 15, 10, 0, 0);
  character(id(1));
  online(id(1));
  cache(id(1), "背包", R"({"42":{"0":{"1":"青岚剑","31":1,"306":3001}}})");
  const std::string look = f908(30019, {std::to_string(id(1)) + "|3001", ""});
  // The looks in one write but the last, as a client that pipelines them; the last one
  // comes with the marker.
  const auto answered = [&](int asked) {
    const 字节集 one = test_support::ProtocolClient::frame(十六进制到字节集(look));
    字节集 burst;
    // Starts at 1 because replies() sends the last look itself; with asked at 1 the burst stays
    // empty and nothing is sent ahead.
    for (int i = 1; i < asked; ++i) burst.insert(burst.end(), one.begin(), one.end());
    if (!burst.empty()) {
      EXPECT_TRUE(client_->send_raw(burst));
    }
    int views = 0;
    // Counts only item views, so other packets arriving in between do not change the result.
    for (const 字节集& p : replies(*client_, look)) views += net_test::command_code(p) == 0xB017 ? 1 : 0;
    return views;
  };
  // Eight looks use up the five allowed at once, and a ninth in the same second gets nothing. One
  // second later two more are earned, so four looks bring two views.
  EXPECT_EQ(answered(8), 5);
  EXPECT_EQ(answered(1), 0);
  at(2026, 12, 15, 10, 0, 1);
  EXPECT_EQ(answered(4), 2);
}

}  // namespace requests_test
