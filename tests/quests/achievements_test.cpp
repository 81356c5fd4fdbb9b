// The achievements panel (80 B4) over the real socket against the real MariaDB: the box
// with its pending record, the panel's fixed frame, then the three first-kill boards built from table 首杀 as the
// schema seeds it and as the settlement's claim fills it; and a database that is gone.
#include "quests/activities/achievements.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/db_pool.h"
#include "core/db_statements.h"
#include "net/hex_bytes.h"
#include "net/online_fixture.h"
#include "net/packet_fields.h"
#include "support/stalled_database.h"
#include "support/system_log.h"
#include "world/frames.h"

namespace achievements_test {

using namespace std::chrono_literals;
using net_test::be32;
using net_test::hex;
using world_test::text16;
using world_test::text8;

constexpr const char* kReset = "UPDATE `首杀` SET `队伍成员` = '', `首杀时间` = ''";

struct Boss {
  int id;
  const char* name;
};
constexpr Boss kSuper[] = {{6600, "黑熊妖皇"}, {6603, "血炼魔猪"}, {6604, "赤血鬼猿"}, {6605, "魅影蝎后"},
                           {6610, "九幽冥雀"}, {6611, "真武魔帝"}, {6612, "东山邪灵"}, {6613, "杀戮魔皇"}};
constexpr Boss kLords[] = {{6413, "朱天君"}, {6414, "成天君"}, {6415, "幽天君"},
                           {6416, "玄天君"}, {6417, "变天君"}, {6418, "钧天君"}};

std::string payload(const std::vector<std::uint8_t>& packet) { return hex(std::span(packet).subspan(10)); }
// An entry without a first kill: the time 0 and no member.
std::string empty_entry(const char* name) { return text8(name) + " 00 00 00 00 00"; }
std::string board(const std::string& head, const std::vector<std::string>& entries) {
  std::string out = head;
  for (const std::string& e : entries) out += " " + e;
  return out;
}
std::string member(const std::string& id, const std::string& name, int level, int head) {
  return text8(id) + " " + text8(name) + " " + net_test::be16(level) + " " + be32(head);
}

class Achievements : public net_test::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(sql_->exec(kReset));
    changed();
    started_ = true;
  }
  void TearDown() override {
    if (started_) {
      sql_->exec(kReset);
      sql_->exec("INSERT IGNORE INTO `首杀` (`id`, `BOSS名称`, `队伍成员`, `首杀时间`) VALUES (6605, '魅影蝎后', '', '')");
      sql_->exec("DELETE FROM `首杀` WHERE `id` = 0");
    }
    OnlineTest::TearDown();
  }

  test_support::ProtocolClient& enter(int n) {
    character(id(n));
    return online(id(n));
  }
  net::ConnectionId connection(int n) {
    net::ConnectionId c = 0;
    logic([&] { c = 客户表().ID取客户(id(n)); });
    return c;
  }
  std::vector<字节集> received(test_support::ProtocolClient& c) { return replies_to(c); }
  // The boards keep the rows they read until told the table changed, as the settlement
  // tells them once its claim lands.
  static void changed() { logic([] { 首杀榜已变(); }); }
  static bool claim(int boss, const std::string& members, const std::string& time) {
    const core::DbResult r = 游戏库连接池().run(core::GameSql::claim_first_kill, {members, time, boss});
    changed();
    return r.ok && r.affected_rows == 1;
  }
  static std::uint64_t reads() { return 游戏库连接池().runs(core::GameSql::select_first_kills); }
  std::vector<std::string> super_entries() const {
    std::vector<std::string> out;
    for (const Boss& b : kSuper) out.push_back(empty_entry(b.name));
    return out;
  }
  std::vector<std::string> lord_entries() const {
    std::vector<std::string> out;
    for (const Boss& b : kLords) out.push_back(empty_entry(b.name));
    return out;
  }

  bool started_ = false;
};

// The panel's frame: 4E 33 in the header's reserved bytes, a length of 103 and 103 zero
// payload bytes; its command reads as 0000.
const std::string kFrame = "4D 5A 4E 33 00 00 00 00 00 67" + [] {
  std::string zeros;
  for (int i = 0; i < 103; ++i) zeros += " 00";
  return zeros;
}();

const std::string kBox = "B0 B8 " + text16("#cCD0000注意：#B请勿点击成就类否则报错，#Y首杀类可以点击查看") + " " + be32(30) +
                         " 00 " + text8("呵呵") + " 00 00 03 00 00 00 00";

// The seeded table, no kill yet: the box with its record, the frame, then the three
// boards, each boss with its row an entry; the super-boss count counts all fifteen rows.
TEST_F(Achievements, BoxFrameThenTheThreeBoardsOfTheSeededTable) {
  auto& c = enter(0);
  ASSERT_TRUE(c.send_packet_hex("80 B4"));
  const auto got = received(c);
  ASSERT_EQ(net_test::commands_of(got), "B0B8 0000 A057 A406 5131");
  EXPECT_EQ(payload(got[0]), kBox);
  EXPECT_EQ(hex(got[1]), kFrame);
  EXPECT_EQ(payload(got[2]), board("A0 57 01 0F", super_entries()));
  EXPECT_EQ(payload(got[3]), "A4 06 01 00 00 00 00 00");
  EXPECT_EQ(payload(got[4]), board("51 31 06", lord_entries()));

  const net::ConnectionId conn = connection(0);
  确定记录 pending;
  logic([&] { pending = 客户表().看确定(conn); });
  EXPECT_EQ(pending, (确定记录{0, 0, static_cast<std::int32_t>(conn), "呵呵"}));
  ASSERT_TRUE(c.send_packet_hex("51 00 " + text8("1")));
  EXPECT_TRUE(received(c).empty()) << "the answer does nothing";
  logic([&] { pending = 客户表().看确定(conn); });
  EXPECT_EQ(pending, 确定记录{});
}

// Members piece by piece, the time as a number; a missing row gives no entry and the
// count follows the rows; a claim shows on the next request; names come back unchanged.
TEST_F(Achievements, FirstKillsAsTheClaimWritesThem) {
  auto& c = enter(0);
  ASSERT_TRUE(claim(6413, "101|甲|80|6001|,102|乙|81|6002|,", "1700000000"));
  ASSERT_TRUE(claim(20063, "7|O'Neil \"引号\"|120|6003|,", "1700000100"));
  ASSERT_TRUE(claim(6600, "", "1700000200"));
  ASSERT_TRUE(sql_->exec("DELETE FROM `首杀` WHERE `id` = 6605"));
  ASSERT_TRUE(sql_->exec("INSERT INTO `首杀` (`id`, `BOSS名称`, `队伍成员`, `首杀时间`) VALUES (0, '无', '', '')"));
  changed();

  ASSERT_TRUE(c.send_packet_hex("80 B4"));
  auto got = received(c);
  ASSERT_EQ(net_test::commands_of(got), "B0B8 0000 A057 A406 5131");
  EXPECT_EQ(hex(got[1]), kFrame) << "the frame does not follow the table";
  std::vector<std::string> supers = super_entries();
  supers[0] = text8("黑熊妖皇") + " " + be32(1700000200) + " 00";
  supers.erase(supers.begin() + 3);
  EXPECT_EQ(payload(got[2]), board("A0 57 01 0E", supers));
  EXPECT_EQ(payload(got[3]), "A4 06 01 " + be32(1700000100) + " 01 " + member("7", "O'Neil \"引号\"", 120, 6003));
  std::vector<std::string> lords = lord_entries();
  lords[0] = text8("朱天君") + " " + be32(1700000000) + " 02 " + member("101", "甲", 80, 6001) + " " +
             member("102", "乙", 81, 6002);
  EXPECT_EQ(payload(got[4]), board("51 31 06", lords));

  EXPECT_FALSE(claim(6413, "9|丙|90|6009|,", "1700009999")) << "a first kill is claimed once";
  ASSERT_TRUE(claim(6418, "8|龙·凤|130|6008|,", "1700000300"));
  ASSERT_TRUE(c.send_packet_hex("80 B4"));
  got = received(c);
  ASSERT_EQ(got.size(), 5u);
  lords[5] = text8("钧天君") + " " + be32(1700000300) + " 01 " + member("8", "龙·凤", 130, 6008);
  EXPECT_EQ(payload(got[4]), board("51 31 06", lords));
}

// The database gone: the box and the frame still come, no board, one log line; another
// player is answered meanwhile. For a second after the failure the table is not asked
// again, whatever the player repeats; then the boards come.
TEST_F(Achievements, WithoutTheDatabaseOnlyTheBox) {
  at(2026, 3, 1, 12, 0, 0);
  auto& c = enter(0);
  auto& other = enter(1);
  test_support::StalledGameDatabase database(settings_, false);
  ASSERT_TRUE(database.ok());
  database.cut();
  const std::size_t before = test_support::system_log_count("首杀榜读取失败");
  ASSERT_TRUE(c.send_packet_hex("80 B4"));
  // A cut database refuses at once, so no limit here could tell a wait on the executor:
  // the reply shows only that the other player is served.
  ASSERT_TRUE(other.send_packet_hex("A0 30"));
  const auto time = other.read_packet();
  ASSERT_TRUE(time.has_value()) << "another player waited on the database";
  EXPECT_EQ(net_test::command_code(*time), 0xA031);
  EXPECT_EQ(net_test::commands_of(received(c)), "B0B8 0000");
  EXPECT_TRUE(test_support::eventually([&] { return test_support::system_log_count("首杀榜读取失败") == before + 1; }));
  ASSERT_TRUE(database.restore());

  const std::uint64_t read = reads();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(c.send_packet_hex("80 B4"));
  EXPECT_EQ(net_test::commands_of(received(c)), "B0B8 0000 B0B8 0000 B0B8 0000");
  EXPECT_EQ(reads(), read);
  core::clock::advance(std::chrono::seconds(1));
  ASSERT_TRUE(c.send_packet_hex("80 B4"));
  EXPECT_EQ(net_test::commands_of(received(c)), "B0B8 0000 A057 A406 5131");
}

// Two hundred requests in one write (as many as a session's allowance takes at once):
// each gets its box, frame and boards, and the table is read once.
TEST_F(Achievements, ABurstOfRequestsReadsTheTableOnce) {
  auto& c = enter(0);
  const std::uint64_t before = reads();
  const 字节集 one = 十六进制到字节集("4D 5A 00 00 00 00 00 00 00 02 80 B4");
  字节集 burst;
  for (int i = 0; i < 200; ++i) burst.insert(burst.end(), one.begin(), one.end());
  ASSERT_TRUE(c.send_raw(burst));
  const auto got = received(c);
  ASSERT_EQ(got.size(), 1000u);
  for (std::size_t i = 0; i < got.size(); i += 5) {
    const std::vector<字节集> request(got.begin() + static_cast<long>(i), got.begin() + static_cast<long>(i + 5));
    ASSERT_EQ(net_test::commands_of(request), "B0B8 0000 A057 A406 5131") << "request " << i / 5;
  }
  EXPECT_EQ(payload(got.back()), board("51 31 06", lord_entries()));
  EXPECT_EQ(reads() - before, 1u);
}

}  // namespace achievements_test
