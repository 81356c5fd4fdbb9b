// The end of a statue challenge with online players and the statue rows in the test
// MariaDB: what a loss pays, and how a win hands the statue, its row and its title over.
#include "battle/settlement/statue_settlement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "battle_fixture.h"
#include "net/online_fixture.h"
#include "packets.h"
#include "support/concurrency.h"
#include "world/figure_table.h"
#include "world/statue_rows.h"

namespace statue_settlement_tests {

using namespace std::chrono_literals;
using statue_test::kHall;
using statue_test::kHero;
using statue_test::kMaster;
using Packets = std::vector<std::string>;

constexpr const char* kHeroTitle = "英雄会七十魁首";
constexpr const char* kPet = R"({"ID":77,"名字":"灵狐","等级":70})";

class StatueSettlement : public net_test::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(statue_test::lay_statues(*sql_, "水", R"({"ID":1,"名字":"水殿旧主"})"));
    ASSERT_TRUE(sql_->exec("UPDATE `雕像` SET `金` = '{\"名字\":\"金殿魁首\"}' WHERE id = " + std::to_string(kHall)));
    for (int n = 0; n < 3; ++n) {
      character(id(n), R"("等级":75)");
      clients_of_.push_back(&online(id(n)));
    }
    place(id(0), 1000);
    place(id(1), 1000);
    place(id(2), 5000);
  }
  void TearDown() override {
    if (sql_) {
      statue_test::remove_statues(*sql_);
      人物表().刷新();
    }
    OnlineTest::TearDown();
  }
  void clear() override {
    OnlineTest::clear();
    sql_->exec("DELETE FROM `角色` WHERE " + id_range_sql());
  }

  net::ConnectionId connection_of(int character) {
    net::ConnectionId c = 0;
    logic([&] { c = 客户表().ID取客户(character); });
    return c;
  }
  void place(int character, std::int32_t map) {
    logic([&] {
      坐标记录 target;
      客户表().置坐标(客户表().ID取客户(character), 坐标记录{20, 20, 2, map}, target, false);
    });
  }
  void settle(int character, std::int32_t npc, std::int32_t won, const char* kind) {
    logic([&] { 战斗结算_挑战掌门(connection_of(character), npc, won, kind); });
  }
  // Waits until the character's activity key of the kind is set: a won settlement's last
  // step, whose logic task then ends before the test reads on.
  bool settled(int character, const char* key) {
    const bool set = test_support::eventually([&] { return cached(character, "角色").integer(key) == 1; });
    logic([] {});
    return set;
  }
  std::string column(std::int32_t npc, const char* name) {
    const auto r = sql_->query("SELECT `" + std::string(name) + "` FROM `雕像` WHERE id = " + std::to_string(npc));
    return r.empty() ? std::string("<none>") : r.front().front();
  }
  void hold(std::int32_t npc, const char* name, const std::string& json) {
    ASSERT_TRUE(sql_->exec("UPDATE `雕像` SET `" + std::string(name) + "` = '" + json + "' WHERE id = " +
                           std::to_string(npc)))
        << sql_->error();
  }
  // The commands a client has been sent so far (replies_to).
  std::vector<std::string> commands(test_support::ProtocolClient& client) {
    std::vector<std::string> seen;
    for (const 字节集& p : replies_to(client)) {
      for (const std::string& payload : battle_test::payloads(p)) seen.push_back(payload.substr(0, 5));
    }
    return seen;
  }
  static bool has(const std::vector<std::string>& seen, const char* command) {
    return std::find(seen.begin(), seen.end(), command) != seen.end();
  }

  std::vector<test_support::ProtocolClient*> clients_of_;
};

// A loss sets the day's activity point; the hero and element halls pay 1500 道行.
TEST_F(StatueSettlement, ALossPaysTheActivityPointAndHalfTheDaoxing) {
  const struct {
    const char* kind;
    const char* key;
    int daoxing;
  } cases[] = {
      {"挑战掌门", "挑战掌门活跃度", 0},
      {"挑战官府", "英雄会活跃度", 1500},
      {"挑战证道殿", "证道殿活跃度", 1500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    character(id(0), R"("等级":75,"门派":1)");
    settle(id(0), kHero, 0, c.kind);
    const 配置表 after = cached(id(0), "角色");
    EXPECT_EQ(after.integer(c.key), 1);
    EXPECT_EQ(after.integer("道行"), c.daoxing);
  }
  // A kind of no statue pays nothing.
  character(id(0), R"("等级":75)");
  settle(id(0), kHero, 0, "挑战守护神");
  EXPECT_EQ(cached(id(0), "角色").integer("道行"), 0);
  EXPECT_EQ(column(kHero, "角色").find("检"), std::string::npos);
}

// A won hero-hall fight: the row holds the winner's document and pet, stored as they are;
// the title leaves the holder online and joins the winner's titles, his own title shown
// stays; the statue's map sees his looks, and he gets 3000 道行.
TEST_F(StatueSettlement, AWinTakesTheStatueAndItsTitle) {
  hold(kHero, "角色", R"({"ID":)" + std::to_string(id(1)) + R"(,"名字":"检)" + std::to_string(id(1)) + R"("})");
  character(id(1), R"("等级":75,"所有称谓":{"英雄会七十魁首":"英雄会七十魁首","旧友":"旧友"})");
  character(id(0), R"("等级":75,"门派":2,"称谓":"旧号","帮派名称":"听'雪\\楼","参战":77)");
  cache(id(0), "宠物", std::string(R"({"77":)") + kPet + "}");
  for (test_support::ProtocolClient* c : clients_of_) commands(*c);

  settle(id(0), kHero, 1, "挑战官府");
  ASSERT_TRUE(settled(id(0), "英雄会活跃度"));

  配置表 stored;
  ASSERT_TRUE(stored.parse(column(kHero, "角色")));
  EXPECT_EQ(stored.integer("ID"), id(0));
  EXPECT_EQ(stored.text("帮派名称"), "听'雪\\楼");
  EXPECT_EQ(stored.text("//所有称谓." + std::string(kHeroTitle)), kHeroTitle);
  EXPECT_EQ(column(kHero, "宠物"), kPet);

  const 配置表 winner = cached(id(0), "角色");
  EXPECT_EQ(winner.text("//所有称谓." + std::string(kHeroTitle)), kHeroTitle);
  EXPECT_EQ(winner.text("称谓"), "旧号");
  EXPECT_EQ(winner.integer("道行"), 3000);
  const 配置表 holder = cached(id(1), "角色");
  EXPECT_FALSE(holder.has("//所有称谓." + std::string(kHeroTitle)));
  EXPECT_EQ(holder.text("//所有称谓.旧友"), "旧友");

  const std::vector<std::string> to_winner = commands(*clients_of_[0]);
  EXPECT_TRUE(has(to_winner, "F0 DD"));
  EXPECT_TRUE(has(to_winner, "F3 01"));
  const std::vector<std::string> on_statue_map = commands(*clients_of_[2]);
  EXPECT_TRUE(has(on_statue_map, "F0 DD"));
  EXPECT_TRUE(has(on_statue_map, "3F FF"));
  // The statue's card and the next challenge read the new holder at once.
  std::string shown;
  logic([&] { shown = 人物表().取()->找雕像(kHero)->角色; });
  EXPECT_NE(shown.find("听'雪"), std::string::npos);
}

// The school master's title leaves a holder who is not in the game through his row; the
// master pays no 道行.
TEST_F(StatueSettlement, AMasterWinTakesTheTitleFromAnOfflineHolder) {
  const int offline = id(5);
  ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, sid, name, `角色`) VALUES (" + std::to_string(offline) +
                         ", 's', '检" + std::to_string(offline) + "', '{\"ID\":" + std::to_string(offline) +
                         ",\"名字\":\"检" + std::to_string(offline) +
                         "\",\"所有称谓\":{\"金系掌门\":\"金系掌门\",\"旧友\":\"旧友\"}}')"))
      << sql_->error();
  hold(kMaster, "角色", R"({"ID":)" + std::to_string(offline) + R"(,"名字":"旧掌门"})");
  character(id(0), R"("等级":75,"门派":1)");

  settle(id(0), kMaster, 1, "挑战掌门");
  ASSERT_TRUE(settled(id(0), "挑战掌门活跃度"));

  const auto row = sql_->query("SELECT `角色` FROM `角色` WHERE id = " + std::to_string(offline));
  ASSERT_EQ(row.size(), 1u);
  const 配置表 holder = 配置表::from_text(row.front().front());
  EXPECT_FALSE(holder.has("//所有称谓.金系掌门"));
  EXPECT_EQ(holder.text("//所有称谓.旧友"), "旧友");
  EXPECT_EQ(cached(id(0), "角色").integer("道行"), 0);
  EXPECT_EQ(配置表::from_text(column(kMaster, "角色")).integer("ID"), id(0));
  // Without a fighting pet the statue keeps none.
  EXPECT_EQ(column(kMaster, "宠物"), "");
}

// The element halls keep each element's champion in its column: a 门派-3 winner takes 水
// and the shared pet column; a winner of no element leaves the row as it is but is paid.
TEST_F(StatueSettlement, AnElementHallWinWritesTheColumnOfTheSchool) {
  character(id(0), R"("等级":95,"门派":3,"参战":77)");
  cache(id(0), "宠物", std::string(R"({"77":)") + kPet + "}");
  settle(id(0), kHall, 1, "挑战证道殿");
  ASSERT_TRUE(settled(id(0), "证道殿活跃度"));
  EXPECT_EQ(配置表::from_text(column(kHall, "水")).integer("ID"), id(0));
  EXPECT_EQ(column(kHall, "金"), R"({"名字":"金殿魁首"})");
  EXPECT_EQ(column(kHall, "宠物"), kPet);
  EXPECT_EQ(cached(id(0), "角色").integer("道行"), 3000);

  character(id(1), R"("等级":95)");
  settle(id(1), kHall, 1, "挑战证道殿");
  ASSERT_TRUE(settled(id(1), "证道殿活跃度"));
  EXPECT_EQ(配置表::from_text(column(kHall, "水")).integer("ID"), id(0));
  EXPECT_EQ(cached(id(1), "角色").integer("道行"), 3000);
}

// Two wins in a row: the second winner takes the title from the first. A statue whose row
// is gone settles nothing, and a position of two parts still pays.
TEST_F(StatueSettlement, WinsOfOneStatueFollowEachOther) {
  ASSERT_TRUE(sql_->exec("UPDATE `雕像` SET `坐标` = '96,58' WHERE id = " + std::to_string(kHero)));
  character(id(0), R"("等级":75)");
  character(id(1), R"("等级":75)");
  logic([&] {
    战斗结算_挑战掌门(connection_of(id(0)), 16741, 1, "挑战证道殿");
    战斗结算_挑战掌门(connection_of(id(0)), kHero, 1, "挑战官府");
    战斗结算_挑战掌门(connection_of(id(1)), kHero, 1, "挑战官府");
  });
  ASSERT_TRUE(settled(id(1), "英雄会活跃度"));
  EXPECT_EQ(配置表::from_text(column(kHero, "角色")).integer("ID"), id(1));
  const 配置表 first = cached(id(0), "角色");
  EXPECT_FALSE(first.has("//所有称谓." + std::string(kHeroTitle)));
  EXPECT_EQ(first.integer("英雄会活跃度"), 1);
  EXPECT_EQ(first.integer("证道殿活跃度"), 0);
  EXPECT_EQ(first.integer("道行"), 3000);
  EXPECT_EQ(cached(id(1), "角色").text("//所有称谓." + std::string(kHeroTitle)), kHeroTitle);
}

}  // namespace statue_settlement_tests
