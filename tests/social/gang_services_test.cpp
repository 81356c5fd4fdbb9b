// The gang services of the NPCs over the real socket, against table 帮派 in MariaDB: the
// donation to a gang's funds, the clearing of a stale gang id at the gang envoy, and the
// gang activity commands that answer nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/console_model.h"
#include "net/bytes_text.h"
#include "net/packet_reader.h"
#include "social/gang_fixture.h"
#include "social/gangs/gang_members.h"
#include "support/concurrency.h"
#include "support/stalled_database.h"
#include "support/system_log.h"
#include "world/dialog_packets.h"
#include "support/paths.h"
#include "world/map_cache.h"

namespace {

using net_test::commands_of;
using social_test::GangTest;

// The chat packet's channel, speaker id and name, and text.
std::string chat_line(const 字节集& packet) {
  封包读取类 r(packet);
  r.跳过(12);
  const int channel = r.读短整数();
  const int speaker = r.读整数();
  const std::string name = r.读文本();
  return std::to_string(channel) + " " + std::to_string(speaker) + " " + name + " " + r.读文本_短长度();
}

// Character 0 and 1 in gang 青云门, 2 in the game in no gang.
class GangServices : public GangTest {
 protected:
  void SetUp() override {
    GangTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    gang_ = gang("青云门", "`帮主` = '检" + std::to_string(id(1)) + "', `帮派资金` = 500");
    character(id(0), member(R"("帮派职位":"帮众","游戏币":1000000,"等级":45,"头像":6)"));
    character(id(1), member(R"("帮派职位":"帮主")"));
    character(id(2), R"("游戏币":50000000)");
    for (int n : {0, 1, 2}) online(id(n));
  }

  std::string member(const std::string& more) const {
    return "\"帮派ID\":" + std::to_string(gang_) + R"(,"帮派名称":"青云门",)" + more;
  }
  test_support::ProtocolClient& client(int n) { return *clients_[static_cast<std::size_t>(n)]; }
  std::vector<字节集> pending(int n) { return packets_of(client(n), connection_of(id(n)), [] {}); }
  // The option picked in a dialog (3038) of the NPC that the server offered it in; what
  // came back after the dialog's close (103B).
  std::vector<字节集> option(int n, std::int32_t npc, const std::string& text) {
    const net::ConnectionId c = connection_of(id(n));
    packets_of(client(n), c, [&] { 组合npc对话框(c, npc, "", 6000, "[" + text + "][离开]"); });
    std::vector<字节集> got = replies(client(n), "30 38 " + be32(npc) + " " + text8(text));
    EXPECT_FALSE(got.empty());
    if (got.empty()) return got;
    EXPECT_EQ(net_test::command_code(got[0]), 0x103B);
    got.erase(got.begin());
    return got;
  }
  std::vector<字节集> donate(int n, int kind) {
    static const char* const kOptions[] = {"帮派捐钱一", "帮派捐钱二", "帮派捐钱三"};
    return option(n, 0, kOptions[kind - 1]);
  }
  // The gang envoy's dialog offers the repair, and the player takes it.
  std::vector<字节集> repair(int n) {
    const net::ConnectionId c = connection_of(id(n));
    logic([&] { 组合npc对话框(c, kEnvoy, "帮派使者", 6018, "[清理帮派][离开]"); });
    EXPECT_EQ(commands_of(pending(n)), "2037");
    return option(n, kEnvoy, "清理帮派");
  }
  std::int32_t coins(int n) { return cached(id(n), "角色").integer("游戏币"); }

  static constexpr std::int32_t kEnvoy = 16297;
  int gang_ = 0;
};

TEST_F(GangServices, DonationPaysIntoTheFundsAndTellsTheGang) {
  struct Case {
    const char* what;
    int kind;
    std::int32_t coins_before, funds_before;
    std::int32_t coins_after, funds_after;
    const char* amount;
  };
  const Case cases[] = {
      {"kind 1 with exactly enough", 1, 1000000, 500, 0, 1000500, "1000000"},
      {"kind 2", 2, 12000000, 500, 2000000, 10000500, "10000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), member(R"("帮派职位":"帮众","等级":45,"头像":6,"游戏币":)" + std::to_string(c.coins_before)));
    ASSERT_TRUE(sql_->exec("UPDATE `帮派` SET `帮派资金` = " + std::to_string(c.funds_before)));
    const std::vector<字节集> got = donate(0, c.kind);
    ASSERT_EQ(commands_of(got), "FFF7 1FE5 3FFF");
    EXPECT_EQ(describe(got[0]), "FFF7 001B03=" + std::to_string(c.coins_after));
    EXPECT_EQ(describe(got[1]), std::string("1FE5 成功为帮派捐献#Y") + c.amount + "#n资金");
    const std::string line = "5 " + std::to_string(id(0)) + " 检" + std::to_string(id(0)) + " 我为帮派捐献了#Y" +
                             c.amount + "#n资金！！";
    EXPECT_EQ(chat_line(got[2]), line);
    EXPECT_EQ(coins(0), c.coins_after);
    EXPECT_EQ(gang_column(gang_, "帮派资金"), std::to_string(c.funds_after));
    // The other member reads the line; someone in no gang gets nothing.
    const std::vector<字节集> member = pending(1);
    ASSERT_EQ(commands_of(member), "3FFF");
    EXPECT_EQ(chat_line(member[0]), line);
    EXPECT_TRUE(pending(2).empty());
  }
}

// The funds stop at their cap: what fits is the donation, told and announced as such, and
// the rest of the coins goes back; funds at the cap take no donation at all.
TEST_F(GangServices, DonationAtTheCapGivesBackWhatDoesNotFit) {
  struct Case {
    const char* what;
    int kind;
    std::int32_t coins_before, funds_before;
    std::vector<std::string> replies;
    std::int32_t coins_after;
    const char* amount;  // announced to the gang; nullptr: nothing is
  };
  const Case cases[] = {
      {"kind 1, 500 below the cap", 1, 1000000, 1999999500,
       {"FFF7 001B03=0", "FFF7 001B03=999500", "1FE5 成功为帮派捐献#Y500#n资金", "3FFF"}, 999500, "500"},
      {"kind 2, 5000000 below the cap", 2, 12000000, 1995000000,
       {"FFF7 001B03=2000000", "FFF7 001B03=7000000", "1FE5 成功为帮派捐献#Y5000000#n资金", "3FFF"}, 7000000,
       "5000000"},
      {"funds at the cap", 1, 1000000, 2000000000, {"1FE5 帮派资金已满，无法继续捐献"}, 1000000, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), member(R"("帮派职位":"帮众","等级":45,"头像":6,"游戏币":)" + std::to_string(c.coins_before)));
    ASSERT_TRUE(sql_->exec("UPDATE `帮派` SET `帮派资金` = " + std::to_string(c.funds_before)));
    const std::vector<字节集> got = donate(0, c.kind);
    EXPECT_EQ(described(got), c.replies);
    EXPECT_EQ(coins(0), c.coins_after);
    EXPECT_EQ(gang_column(gang_, "帮派资金"), "2000000000");
    const std::vector<字节集> mate = pending(1);
    if (c.amount == nullptr) {
      EXPECT_TRUE(mate.empty());
      continue;
    }
    ASSERT_EQ(commands_of(mate), "3FFF");
    EXPECT_EQ(chat_line(mate[0]),
              "5 " + std::to_string(id(0)) + " 检" + std::to_string(id(0)) + " 我为帮派捐献了#Y" + c.amount + "#n资金！！");
  }
}

TEST_F(GangServices, DonationRefusalsChargeNothing) {
  struct Case {
    const char* what;
    int donor;
    int kind;
    const char* document;  // the donor's document besides ID and 名字
    const char* tips;      // what the donor gets
  };
  const std::string in = member("\"游戏币\":50000000");
  const std::string gone = R"("帮派ID":99,"游戏币":50000000)";
  const Case cases[] = {
      {"kind 1 short by one", 0, 1, nullptr, "1FE5 您的金币不足#Y1000000#n"},
      {"kind 2 short", 0, 2, nullptr, "1FE5 您的金币不足#Y10000000#n"},
      {"kind 3 has no amount", 0, 3, in.c_str(), ""},
      {"no gang", 2, 1, R"("游戏币":50000000)", "1FE5 #Y你还没有加入帮派！"},
      {"a gang row that is gone", 2, 2, gone.c_str(), "1FE5 #Y你还没有加入帮派！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string document = c.document != nullptr ? c.document : member("\"游戏币\":999999");
    character(id(c.donor), document);
    const std::int32_t before = coins(c.donor);
    const std::vector<字节集> got = donate(c.donor, c.kind);
    std::string tips;
    for (const std::string& d : described(got)) tips += (tips.empty() ? "" : " | ") + d;
    EXPECT_EQ(tips, c.tips);
    EXPECT_EQ(coins(c.donor), before);
    EXPECT_EQ(gang_column(gang_, "帮派资金"), "500");
    EXPECT_TRUE(pending(1).empty());
  }
}

TEST_F(GangServices, DonationTheFundsRefuseIsGivenBack) {
  // The funds of this gang cannot be written: the coins taken come back.
  if (!sql_->exec("CREATE TRIGGER `捐献失败` BEFORE UPDATE ON `帮派` FOR EACH ROW "
                  "IF NEW.`name` = '青云门' THEN SIGNAL SQLSTATE '45000'; END IF")) {
    GTEST_SKIP() << "no trigger: " << sql_->error();
  }
  const std::vector<字节集> got = donate(0, 1);
  sql_->exec("DROP TRIGGER `捐献失败`");
  EXPECT_EQ(described(got), (std::vector<std::string>{"FFF7 001B03=0", "FFF7 001B03=1000000", "1FE5 #R数据库繁忙!"}));
  EXPECT_EQ(coins(0), 1000000);
  EXPECT_EQ(gang_column(gang_, "帮派资金"), "500");
  EXPECT_TRUE(pending(1).empty());
  bool logged = false;
  for (const std::string& line : core::ConsoleModel::instance().log_lines("系统日志")) {
    logged = logged || line.find("帮派_捐献资金") != std::string::npos;
  }
  EXPECT_TRUE(logged);
}

// The funds' write waits on its row (held here) and loses its connection: the write may
// have landed. Killed while it waited, it did not, and the same write again lands it: the
// donation is made once. Landed with its answer lost on the way, and no database for the
// write again, nobody can tell: its coins stay taken, never given back on top of funds
// that may hold them.
TEST_F(GangServices, DonationWhoseWriteLosesItsAnswerIsPaidOnce) {
  const struct {
    const char* what;
    bool landed;  // the write ran before its connection went
    std::vector<std::string> replies;
    std::int32_t coins;
    const char* log;
  } cases[] = {
      {"killed while it waited", false, {"FFF7 001B03=0", "1FE5 成功为帮派捐献#Y1000000#n资金", "3FFF"}, 0, nullptr},
      {"landed, its answer lost", true, {"FFF7 001B03=0", "1FE5 #R数据库繁忙!"}, 0, "不明, 未退还"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), member(R"("帮派职位":"帮众","游戏币":1000000,"等级":45,"头像":6)"));
    ASSERT_TRUE(sql_->exec("UPDATE `帮派` SET `帮派资金` = 500"));
    pending(1);
    test_support::StalledGameDatabase database(settings_, false);
    ASSERT_TRUE(database.ok());
    test_support::SqlFixture holder(settings_, settings_.game_database);
    ASSERT_TRUE(holder.exec("START TRANSACTION")) << holder.error();
    ASSERT_EQ(holder.query("SELECT id FROM `帮派` WHERE id = " + std::to_string(gang_) + " FOR UPDATE").size(), 1u);
    const std::size_t logged = k.log == nullptr ? 0 : test_support::system_log_count(k.log);

    const net::ConnectionId c = connection_of(id(0));
    packets_of(client(0), c, [&] { 组合npc对话框(c, 0, "", 6000, "[帮派捐钱一][离开]"); });
    ASSERT_TRUE(client(0).send_packet_hex("30 38 " + be32(0) + " " + text8("帮派捐钱一")));
    const auto waiting = [&] {
      return sql_->query("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '" + settings_.db_user +
                         "' AND TIME_MS >= 100 AND INFO LIKE 'UPDATE %'");
    };
    ASSERT_TRUE(test_support::eventually([&] { return !waiting().empty(); })) << "the funds' write never waited";
    if (k.landed) {
      // Its answer stays in the relay; the row let go, the write lands; then the relay
      // goes, and with it every way to the database.
      database.stall();
      ASSERT_TRUE(holder.exec("COMMIT")) << holder.error();
      ASSERT_TRUE(test_support::eventually([&] { return gang_column(gang_, "帮派资金") == "1000500"; }));
      database.cut();
    } else {
      const std::string killed = waiting()[0][0];
      ASSERT_TRUE(sql_->exec("KILL " + killed)) << sql_->error();
      // The write again waits on the row in its turn, and lands once it is let go.
      ASSERT_TRUE(test_support::eventually([&] {
        const auto rows = waiting();
        return std::ranges::any_of(rows, [&](const auto& row) { return row[0] != killed; });
      })) << "no write again";
      ASSERT_TRUE(holder.exec("COMMIT")) << holder.error();
    }

    ASSERT_TRUE(client(0).send_packet_hex("B1 02"));
    std::vector<字节集> got;
    while (auto p = client(0).read_packet()) {
      if (net_test::hex(*p) == kMarkerReply) break;
      got.push_back(*p);
    }
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(net_test::command_code(got[0]), 0x103B);  // the dialog's close
    got.erase(got.begin());
    EXPECT_EQ(described(got), k.replies);
    EXPECT_EQ(coins(0), k.coins);
    EXPECT_EQ(gang_column(gang_, "帮派资金"), "1000500");
    if (k.log != nullptr) {
      EXPECT_EQ(test_support::system_log_count(k.log), logged + 1);
    }
  }
}

TEST_F(GangServices, RepairClearsOnlyTheGangIdOfAStaleMember) {
  struct Case {
    const char* what;
    const char* document;  // besides ID and 名字
    const char* leader;    // the 帮主 the row names
    bool cleared;
  };
  const std::string gang_id = "\"帮派ID\":" + std::to_string(gang_);
  const std::string keys = R"(,"帮派名称":"青云门","入帮时间":1700000000,"帮派活力值":100,"帮派职位":)";
  const std::string member_doc = gang_id + keys + "\"帮众\"";
  const std::string leader_doc = gang_id + keys + "\"帮主\"";
  const std::string gone_leader = R"("帮派ID":99)" + keys + "\"帮主\"";
  const std::string self = "检" + std::to_string(id(1));
  const Case cases[] = {
      {"a member of a live gang", member_doc.c_str(), self.c_str(), true},
      {"a leader whose gang is gone", gone_leader.c_str(), self.c_str(), true},
      {"a leader the row no longer names", leader_doc.c_str(), "别人", true},
      {"in no gang", R"("帮派ID":0,"帮派职位":"帮众")", self.c_str(), false},
      {"the leader of a live gang", leader_doc.c_str(), self.c_str(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(sql_->exec(std::string("UPDATE `帮派` SET `帮主` = '") + c.leader + "'"));
    角色文档 before = character(id(1), c.document);
    const std::vector<字节集> got = repair(1);
    const 配置表 after = cached(id(1), "角色");
    if (!c.cleared) {
      EXPECT_EQ(described(got), std::vector<std::string>{"5001 阁下帮派数据正常，无需清理"});
      EXPECT_EQ(after.dump(), before.dump());
      continue;
    }
    ASSERT_EQ(commands_of(got), "FFF7 B054");
    EXPECT_EQ(describe(got[0]), "FFF7 panel");
    EXPECT_EQ(payload(got[1]), "B0 54 00 00 00 00 " + text8("清理帮派成功，请重新进入游戏打开帮派重新加入心仪的帮会吧 "));
    before.set_int("帮派ID", 0);
    EXPECT_EQ(after.dump(), before.dump());
    // The gang's messages no longer reach it.
    std::vector<std::int32_t> members;
    logic([&] {
      for (const 在线帮派成员& m : 取在线帮派成员(gang_)) members.push_back(m.角色ID);
    });
    EXPECT_EQ(members, std::vector<std::int32_t>{id(0)});
  }
}

TEST_F(GangServices, ActivityCommandsAnswerNothingAndTheLineListStays) {
  const 配置表 document = cached(id(0), "角色");
  for (const char* request : {"D3 0A", "D3 0A 00 00 00 05", "D3 0E", "D3 0E 01 02"}) {
    EXPECT_TRUE(replies(client(0), request).empty()) << request;
  }
  core::replace_main_config(配置表::from_text(R"({"线路":{"一线":1}})"));
  const std::vector<字节集> lines = replies(client(0), "00 DE");
  core::replace_main_config(配置表());
  EXPECT_EQ(commands_of(lines), "F0DF");
  EXPECT_EQ(cached(id(0), "角色").dump(), document.dump());
  EXPECT_EQ(gang_column(gang_, "帮派资金"), "500");
}

// The sample's gang services: the gang's purser 16312 in the gang's hall and the gang
// envoy 16297 in 天墉城, whose dialogs offer the two services; a player standing beside
// them picks the options.
class GangNpcs : public GangServices {
 protected:
  void SetUp() override {
    GangServices::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The fixture puts the run directory back.
    core::set_run_directory(test_support::source_dir() + "/sample");
    logic([] { 地图缓存().创建(); });
    stand_at({50, 40, 0, 26000});
  }
  void stand_at(const 坐标记录& at) {
    logic([&] {
      坐标记录 ignored;
      客户表().置坐标(connection_of(id(0)), at, ignored, false);
    });
  }
  // Clicks the NPC, which shows its dialog, then picks the option: what came of the pick.
  std::vector<字节集> pick(std::int32_t npc, const std::string& text) {
    EXPECT_EQ(commands_of(replies(client(0), "10 36 " + be32(npc) + " 00")), "2037");
    return replies(client(0), "30 38 " + be32(npc) + " " + text8(text));
  }

};

TEST_F(GangNpcs, ThePurserTakesDonationsAndTheEnvoyClearsTheGang) {
  EXPECT_EQ(commands_of(pick(16312, "帮派捐钱三")), "103B");
  EXPECT_EQ(coins(0), 1000000);

  const std::vector<字节集> given = pick(16312, "帮派捐钱一");
  EXPECT_EQ(commands_of(given), "103B FFF7 1FE5 3FFF");
  EXPECT_EQ(coins(0), 0);
  EXPECT_EQ(gang_column(gang_, "帮派资金"), "1000500");
  EXPECT_EQ(commands_of(pick(16312, "帮派捐钱二")), "103B 1FE5");

  stand_at({125, 53, 0, 5000});
  const std::vector<字节集> cleared = pick(16297, "清理帮派");
  EXPECT_EQ(commands_of(cleared), "103B FFF7 B054");
  EXPECT_EQ(cached(id(0), "角色").integer("帮派ID"), 0);
  EXPECT_EQ(described(pick(16297, "清理帮派")),
            (std::vector<std::string>{"103B", "5001 阁下帮派数据正常，无需清理"}));
}

// The purser's dialog stays offered, and each donation reads the gang's row on a worker
// before anything is charged: a member whose gang is gone (or whose funds are full) read
// it for nothing at every pick. The option pays the database's allowance: fifty at once.
TEST_F(GangNpcs, RepeatedDonationsReadTheGangFiftyTimes) {
  character(id(0), R"("帮派ID":999999,"帮派名称":"无","游戏币":1000000)");
  EXPECT_EQ(commands_of(replies(client(0), "10 36 " + be32(16312) + " 00")), "2037");
  const std::uint64_t before = 游戏库连接池().runs(core::GameSql::select_gang);
  const 字节集 burst = test_support::ProtocolClient::frame_times(十六进制到字节集("30 38 " + be32(16312) + " " + text8("帮派捐钱一")), 55);
  ASSERT_TRUE(client(0).send_raw(burst));
  ASSERT_TRUE(client(0).settle());
  EXPECT_EQ(游戏库连接池().runs(core::GameSql::select_gang) - before, 50u);
  EXPECT_EQ(coins(0), 1000000);
}

}  // namespace
