// The team lists over the real socket: both lists to every member after 队伍_更新队伍, and
// after each change of a member's entry that other features make.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/growth.h"
#include "character/experience.h"
#include "items/equipment_fixture.h"
#include "items/transformation.h"
#include "net/tips.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"

namespace {

class TeamUpdates : public items_test::EquipmentTest {
 protected:
  void SetUp() override {
    EquipmentTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (int n = 0; n < 4; ++n) {
      // Member 2 wears its 元婴 form, so that switching it off is a change the team hears of.
      character(id(n), std::string(R"("等级":80,"性别":1,"头像":6001,"门派":1,"map":5000,"变身卡名字":"测卡")") +
                           (n == 2 ? R"(,"元婴类型":1,"元婴状态":1)" : ""));
      cache(id(n), "背包", "{}");
      clients_by_member_.push_back(&online(id(n)));
      connections_.push_back(connection_of(id(n)));
    }
    // Members 0 (the leader), 1 (away) and 2; member 3 is in no team.
    logic([&] {
      std::int32_t number = 0;
      ASSERT_TRUE(队伍表().创建队伍(connections_[0], id(0), number));
      ASSERT_TRUE(队伍表().增加队员(number, connections_[1], id(1)));
      ASSERT_TRUE(队伍表().增加队员(number, connections_[2], id(2)));
      队伍表().暂离队伍(connections_[1]);
    });
  }
  void clear() override {
    EquipmentTest::clear();
    for (int n = 0; n < kCount; ++n) 文档缓存().remove(key(id(n), "背包"));
  }

  // The team lists among packets, as "1017 <count> <ids…>".
  static std::vector<std::string> lists(const std::vector<字节集>& packets) {
    std::vector<std::string> out;
    for (const 字节集& p : packets) {
      const std::uint16_t command = net_test::command_code(p);
      if (command != 0x1017 && command != 0x1019) continue;
      封包读取类 r(p);
      r.跳过(12);
      std::string line = command == 0x1017 ? "1017" : "1019";
      const std::int32_t count = r.读短整数();
      line += " " + std::to_string(count);
      out.push_back(line);
    }
    return out;
  }
  // What member n received up to a marker tip sent to it now.
  std::vector<字节集> received(int n) {
    const net::ConnectionId c = connections_[static_cast<std::size_t>(n)];
    logic([&] { 文本提示(c, kEnd); });
    std::vector<字节集> packets;
    while (auto p = clients_by_member_[static_cast<std::size_t>(n)]->read_packet()) {
      if (describe(*p) == std::string("1FE5 ") + kEnd) return packets;
      packets.push_back(*p);
    }
    ADD_FAILURE() << "the marker tip never came";
    return packets;
  }

  std::vector<test_support::ProtocolClient*> clients_by_member_;
  std::vector<net::ConnectionId> connections_;
};

const std::vector<std::string> kBothLists{"1017 2", "1019 3"};

TEST_F(TeamUpdates, EveryMemberAwayOrNotGetsBothLists) {
  logic([&] { 队伍_更新队伍(connections_[1]); });
  for (int n : {0, 1, 2}) EXPECT_EQ(lists(received(n)), kBothLists) << n;
  EXPECT_TRUE(received(3).empty());

  // A connection in no team sends nothing to anyone.
  logic([&] { 队伍_更新队伍(connections_[3]); });
  for (int n : {0, 1, 2, 3}) EXPECT_TRUE(received(n).empty()) << n;
}

TEST_F(TeamUpdates, PresentListLeavesTheAwayMemberOut) {
  logic([&] { 队伍_更新队伍(connections_[0]); });
  const std::vector<字节集> packets = received(2);
  ASSERT_EQ(packets.size(), 2u);
  const std::string present = net_test::hex(packets[0]);
  const std::string everyone = net_test::hex(packets[1]);
  const std::string away_id = RequestTest::be32(id(1));
  EXPECT_EQ(present.find(away_id), std::string::npos);
  EXPECT_NE(everyone.find(away_id), std::string::npos);
}

TEST_F(TeamUpdates, GroupSendSkipsEntriesWithoutAConnection) {
  队伍记录 team{.队员 = {{connections_[0], id(0), 1, 0, 0}, {0, id(1), 0, 0, 0}, {connections_[2], id(2), 0, 0, 0}}};
  logic([&] {
    发送缓冲 batch;
    取组合提示(batch, "队伍消息");
    群发_队伍(team, batch);
  });
  for (int n : {0, 2}) EXPECT_EQ(described(received(n)), std::vector<std::string>{"5001 队伍消息"}) << n;
  EXPECT_TRUE(received(1).empty());
}

// A member's own change sends both lists to the whole team.
TEST_F(TeamUpdates, ChangesOfAMembersEntryReachTheWholeTeam) {
  struct Case {
    const char* what;
    const char* request;  // sent by member 2, or nothing
    std::function<void(net::ConnectionId)> call;  // run on the executor for member 2
  };
  cache(id(2), "背包", bag_of({{41, item("碧水项链")}}));
  const Case cases[] = {
      {"a necklace worn", "10 28 29 04", nullptr},
      {"the necklace taken off", "20 2A 04 29", nullptr},
      {"the 元婴 form switched off", "50 51 00 00 00 00", nullptr},
      {"the equipment page switched", "00 0E", nullptr},
      {"a level gained", nullptr, [](net::ConnectionId c) { 获得经验(c, static_cast<std::int32_t>(取满经验(80)), "测试"); }},
      {"the card ended", nullptr, [](net::ConnectionId c) { 变身结束(c); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<字节集> own;
    if (k.request != nullptr) {
      own = replies(*clients_by_member_[2], k.request);
    } else {
      logic([&] { k.call(connections_[2]); });
      own = received(2);
    }
    EXPECT_EQ(lists(own), kBothLists);
    for (int n : {0, 1}) EXPECT_EQ(lists(received(n)), kBothLists) << n;
    // Member 3 stands on the same map and may see the looks change, not the lists.
    EXPECT_TRUE(lists(received(3)).empty());
  }
}

}  // namespace
