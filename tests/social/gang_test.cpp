// Gangs over the real socket, against table 帮派 in MariaDB: founding a gang (80 0C), the
// confirmation it leaves for the panel (21 A0), the panel of one's own gang (00 B2), the
// directory (80 0E), a gang's details (A0 12) and the delivery to its members in the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/json_table.h"
#include "core/time_helpers.h"
#include "net/tips.h"
#include "social/gang_fixture.h"
#include "social/gangs/gang_members.h"
#include "social/gangs/gang_table.h"

namespace {

using social_test::GangTest;

class Gangs : public GangTest {
 protected:
  static std::string create(const std::string& name) { return "80 0C " + text8(name); }
  // The commands of packets, as "23A9 FFF7 B045".
  static std::string commands(const std::vector<字节集>& packets) { return net_test::commands_of(packets); }
  // What the client got from a call on the executor for it.
  std::vector<字节集> from(int n, const std::function<void()>& call) {
    return packets_of(*clients_[static_cast<std::size_t>(n)], connection_of(id(n)), call);
  }
};

constexpr const char* kTenGangsTip = "1FE5 #Y本区组帮派已超过10个，无法继续创建，快去申请加入其他帮派吧";

TEST_F(Gangs, FoundingStoresTheStartingRowMakesTheFounderLeaderAndLeavesThePanelOnce) {
  // The title's owner is told through its row's name.
  stored(id(0), "");
  character(id(0), R"("等级":50,"门派":1,"性别":1)");
  test_support::ProtocolClient& client = online(id(0));
  const std::vector<字节集> got = replies(client, create("青云门"));

  // The first batch: the name, the gang fields, the confirmation; the title follows.
  ASSERT_GE(got.size(), 5u);
  EXPECT_EQ(payload(got[0]), "23 A9 00 63 06 C7 E0 D4 C6 C3 C5");
  EXPECT_EQ(payload(got[1]), "FF F7 " + be32(id(0)) +
                                 " 00 04 00 21 04 06 C7 E0 D4 C6 C3 C5 03 AB 04 08 30 31 33 31 32 44 30 31"
                                 " 00 61 04 04 B0 EF D6 F7 00 22 03 00 00 01 E9");
  EXPECT_EQ(payload(got[2]), "B0 45 06 C7 E0 D4 C6 C3 C5");
  const std::vector<std::string> words = described(got);
  EXPECT_NE(std::find(words.begin(), words.end(), "1FE5 你获得了称号#Y青云门帮主"), words.end())
      << commands(got);
  EXPECT_EQ(net_test::command_code(got[got.size() - 2]), 0xF301);
  EXPECT_EQ(payload(got.back()), "FF F7 " + be32(id(0)) + " 00 01 00 24 04 " + text8("青云门帮主"));

  EXPECT_EQ(gang_column(1, "name"), "青云门");
  EXPECT_EQ(gang_column(1, "介绍"), "");
  EXPECT_EQ(gang_column(1, "建设度"), "10000000");
  EXPECT_EQ(gang_column(1, "帮派资金"), "100000000");
  EXPECT_EQ(gang_column(1, "帮派俸禄"), "100000000");
  EXPECT_EQ(gang_column(1, "创建日期"), std::to_string(取时间戳()));
  EXPECT_EQ(gang_column(1, "帮派创建人"), "检" + std::to_string(id(0)));
  EXPECT_EQ(gang_column(1, "帮主"), "检" + std::to_string(id(0)));
  EXPECT_EQ(gang_column(1, "副帮主"), "");
  EXPECT_EQ(gang_column(1, "帮派阶数"), "4");
  EXPECT_EQ(gang_column(1, "帮派人数"), "4");
  EXPECT_EQ(gang_column(1, "帮派图标"), "default006.png");
  EXPECT_EQ(gang_column(1, "帮派申请列表"), "");
  const core::JsonTable skills = core::JsonTable::from_text(gang_column(1, "帮派技能")).object("天技技能");
  const std::vector<std::string> order = skills.member_names();
  EXPECT_EQ(order, (std::vector<std::string>{"260", "264", "181", "81", "31", "263", "131", "262", "261", "257", "255",
                                             "252", "259", "265", "253", "231", "258", "254"}));
  EXPECT_EQ(skills.text("//31.名字"), "天生神力");
  for (const std::string& skill : order) {
    EXPECT_EQ(skills.object(skill).dump(), R"({"研发度":0,"等级":261,"名字":")" + skills.text("//" + skill + ".名字") +
                                              R"(","研发消耗":5700})");
  }

  const 配置表 document = cached(id(0), "角色");
  EXPECT_EQ(document.integer("帮派ID"), 1);
  EXPECT_EQ(document.text("帮派名称"), "青云门");
  EXPECT_EQ(document.text("帮派职位"), "帮主");
  EXPECT_EQ(document.integer("入帮时间"), 取时间戳());
  EXPECT_EQ(document.text("帮派图标"), "default006.png");
  EXPECT_EQ(document.text("称谓"), "青云门帮主");
  EXPECT_EQ(document.text("//所有称谓.帮派"), "青云门帮主");
  EXPECT_FALSE(document.has("帮派活力值"));

  // The confirmation serves one panel, of this gang, counting its founder.
  const std::vector<字节集> panel = replies(client, "21 A0");
  ASSERT_EQ(commands(panel), "F0A1");
  EXPECT_NE(payload(panel[0]).find(text8("01312D01") + " " + text8("青云门")), std::string::npos);
  EXPECT_TRUE(replies(client, "21 A0").empty());
}

TEST_F(Gangs, FoundingRefusalsComeInOrderAndStoreNothing) {
  struct Case {
    const char* what;
    int founder;       // 0 in a gang, 1 in none
    int gangs_before;  // gangs named 帮派0, 帮派1, … already there
    const char* name;
    const char* reply;  // the first packet, described
  };
  const Case cases[] = {
      {"already in a gang", 0, 0, "青云门", "1FE5 你已经加入了一个帮派。可在帮派使者清理当前角色帮派数据，重新加入帮派"},
      {"a sign in the name", 1, 0, "青云#门", "1FE5 #Y帮派名称不合法!"},
      {"a blank in the name", 1, 0, "青云 门", "1FE5 #Y帮派名称不合法!"},
      {"one hanzi is too short", 1, 0, "青", "1FE5 #Y帮派名称不合法!"},
      {"seven hanzi are too long", 1, 0, "青云门天龙帮碧", "1FE5 #Y帮派名称不合法!"},
      {"a sensitive spelling", 1, 0, "加我门", "1FE5 #Y帮派名称不合法!"},
      {"the name is taken, before the count", 1, 10, "帮派3", "1FE5 #Y帮派名称已存在!"},
      {"ten gangs exist", 1, 10, "青云门", kTenGangsTip},
      {"nine gangs leave room for a tenth", 1, 9, "青云门", "23A9"},
  };
  character(id(0), R"("帮派ID":3)");
  character(id(1));
  online(id(0));
  online(id(1));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(sql_->exec("TRUNCATE TABLE `帮派`"));
    for (int g = 0; g < k.gangs_before; ++g) gang("帮派" + std::to_string(g));
    test_support::ProtocolClient& client = *clients_[static_cast<std::size_t>(k.founder)];
    const std::vector<字节集> got = replies(client, create(k.name));
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(describe(got[0]), k.reply);
    const bool founded = std::string(k.reply) == "23A9";
    EXPECT_EQ(gang_count(), k.gangs_before + (founded ? 1 : 0));
    EXPECT_EQ(cached(id(1), "角色").text("帮派职位"), founded ? "帮主" : "");
    // Nothing is pending for the panel after a refusal.
    EXPECT_EQ(replies(client, "21 A0").empty(), !founded);
  }
}

TEST_F(Gangs, ThePanelConfirmationIsTakenOnlyFromAFoundingAndOthersStayPending) {
  character(id(0));
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  确定记录 other{id(0), 7, 0, "召唤归队"};
  logic([&] { 客户表().置确定(c, other, 30); });
  EXPECT_TRUE(replies(client, "21 A0").empty());
  确定记录 still;
  logic([&] { still = 客户表().取确定(c); });
  EXPECT_EQ(still, (确定记录{id(0), 7, 0, "召唤归队"}));
  // Nothing pending at all: nothing sent either.
  EXPECT_TRUE(replies(client, "21 A0").empty());
}

// Members: 0 in the game (document and row name the gang), 1 in the game whose row names
// the gang but whose live document no longer does, 2 in the game whose live document names
// it but whose row does not yet, 3 out of the game with a row naming it, 4 out of the game
// in gang 2.
class GangMembers : public Gangs {
 protected:
  void SetUp() override {
    Gangs::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    gang_ = gang("青云门", "`介绍` = '公告', `建设度` = 500, `帮派资金` = 600, `创建日期` = 1700000000, "
                          "`帮派俸禄` = 700, `帮派创建人` = '丙丁', `帮主` = '丙丁', `帮派阶数` = 2, "
                          "`帮派图标` = 'bp.png', `帮派技能` = '" +
                          std::string(kSkills) + "'");
    other_ = gang("天龙帮");
    const std::string in = "\"帮派ID\":" + std::to_string(gang_);
    const std::string out = "\"帮派ID\":0";
    const std::string elsewhere = "\"帮派ID\":" + std::to_string(other_);
    stored(id(0), in);
    stored(id(1), in);
    stored(id(2), out);
    // A GBK character whose second byte is a backslash, and an escape, before the gang: the
    // database's reading of the stored JSON must step over both.
    stored(id(3), R"("门派":3,"称谓":"誠\\u5f00誠",)" + in);
    stored(id(4), elsewhere);
    character(id(0), in);
    character(id(1), out);
    character(id(2), in);
    for (int n : {0, 1, 2}) online(id(n));
  }

  static constexpr const char* kSkills =
      R"({"天技技能":{"31":{"研发度":5,"等级":3,"名字":"天生神力","研发消耗":7},)"
      R"("260":{"研发度":0,"等级":261,"名字":"神龙罩","研发消耗":5700}}})";
  int gang_ = 0;
  int other_ = 0;
};

TEST_F(GangMembers, PanelCountsLiveDocumentsInTheGameAndRowsOfTheRest) {
  const std::vector<字节集> got = replies(*clients_[0], "00 B2");
  ASSERT_EQ(got.size(), 1u);
  const std::string expected = "F0 A1 " + text8(wire_id(gang_)) + " " + text8("青云门") + " 00 00 " + text8("公告") +
                               " 00 01 " + be32(500) + " " + be32(600) + " " + be32(1700000000) + " " + be32(700) +
                               " 00 26 2A AB 00 00 00 00 " + text8("丙丁") +
                               // two skills in stored order: name, id, level, progress, needed
                               " 00 02 " + text8("天生神力") + " 00 1F 00 03 00 00 00 05 00 00 00 15 " +
                               text8("神龙罩") + " 01 04 01 05 00 00 00 00 " + be32(5700 * 261) +
                               // members 0, 2 and 3, twice; the level
                               " 00 03 00 03 00 02 00 01 00 " + be32(1700000000) + " 00 00 00 02 " + text8("副帮主") +
                               " " + text8("暂无") + " " + text8("帮主") + " " + text8("丙丁");
  EXPECT_EQ(payload(got[0]), expected);

  // Member 1 is in no gang now: no panel.
  EXPECT_TRUE(replies(*clients_[1], "00 B2").empty());
}

TEST_F(GangMembers, PanelOfAGangWithoutSkillsOrWithADeputy) {
  ASSERT_TRUE(sql_->exec("UPDATE `帮派` SET `帮派技能` = '{\"天技技能\":{}}', `副帮主` = '戊己' WHERE id = " +
                         std::to_string(gang_)));
  const std::vector<字节集> got = replies(*clients_[0], "00 B2");
  ASSERT_EQ(got.size(), 1u);
  const std::string panel = payload(got[0]);
  EXPECT_NE(panel.find(text8("丙丁") + " 00 00 00 03 00 03"), std::string::npos) << panel;
  EXPECT_NE(panel.find(text8("副帮主") + " " + text8("戊己")), std::string::npos) << panel;
}

TEST_F(GangMembers, DirectoryListsEveryGangWithItsMembers) {
  const std::vector<字节集> got = replies(*clients_[0], "80 0E " + text8("order") + " " + text8(""));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(payload(got[0]), "A0 11 " + text8("order") + " 00 02 " + text8(wire_id(gang_)) + " " + text8("青云门") +
                                 " 00 04 00 03 " + be32(500) + " " + text8(wire_id(other_)) + " " + text8("天龙帮") +
                                 " 00 04 00 01 " + be32(0));
  EXPECT_TRUE(replies(*clients_[0], "80 0E " + text8("orde") + " " + text8("")).empty());

  ASSERT_TRUE(sql_->exec("TRUNCATE TABLE `帮派`"));
  EXPECT_TRUE(replies(*clients_[0], "80 0E " + text8("order") + " " + text8("")).empty());
}

TEST_F(GangMembers, DetailsShowTheFixedSkillsWhateverTheGangResearched) {
  const std::string asked = wire_id(gang_);
  const std::vector<字节集> got = replies(*clients_[0], "A0 12 " + text8("x") + " " + text8(asked) + " " + text8("brief"));
  ASSERT_EQ(got.size(), 1u);
  封包读取类 r(got[0]);
  r.跳过(12);
  EXPECT_EQ(r.读文本(), asked);
  EXPECT_EQ(r.读文本(), "青云门");
  EXPECT_EQ(r.读文本(), "丙丁");
  EXPECT_EQ(r.读短整数(), 4);
  EXPECT_EQ(r.读短整数(), 1);
  EXPECT_EQ(r.读整数(), 500);
  EXPECT_EQ(r.读文本(), "bp.png");
  EXPECT_EQ(r.读整数(), 600);
  EXPECT_EQ(r.读整数(), 1700000000);
  EXPECT_EQ(r.读文本_短长度(), "公告");
  ASSERT_EQ(r.读短整数(), 18);
  struct Entry {
    std::string name;
    int id, level, progress, needed;
  };
  std::vector<Entry> skills;
  for (int i = 0; i < 18; ++i) {
    Entry e;
    e.name = r.读文本();
    e.id = r.读短整数();
    e.level = r.读短整数();
    e.progress = r.读整数();
    e.needed = r.读整数();
    skills.push_back(e);
  }
  EXPECT_EQ(r.读短整数(), 1);
  EXPECT_EQ(r.读文本(), "帮主");
  EXPECT_EQ(r.读文本(), "丙丁");
  EXPECT_EQ(r.取剩余长度(), 0);
  EXPECT_EQ(skills[0].name, "神龙罩");
  EXPECT_EQ(skills[17].name, "如意圈");
  for (const Entry& e : skills) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.progress, 0);
    if (e.id == 263) {
      EXPECT_EQ(e.level, 112);
      EXPECT_EQ(e.needed, 94976);
    } else if (e.id == 262) {
      EXPECT_EQ(e.level, 123);
      EXPECT_EQ(e.needed, 109716);
    } else {
      EXPECT_EQ(e.level, 206);
      EXPECT_EQ(e.needed, 570088);
    }
  }

  // Another marker, or a wire id naming row 0: nothing.
  EXPECT_TRUE(replies(*clients_[0], "A0 12 " + text8("x") + " " + text8(asked) + " " + text8("brie")).empty());
  EXPECT_TRUE(replies(*clients_[0], "A0 12 " + text8("x") + " " + text8("01312D00") + " " + text8("brief")).empty());
  // The activity window answers nothing.
  EXPECT_TRUE(replies(*clients_[0], "D1 34").empty());
}

TEST_F(GangMembers, GroupSendReachesTheMembersInTheGameByTheirLiveDocuments) {
  const auto got_it = [&](int n) {
    const std::vector<字节集> packets = from(n, [] {});
    return !packets.empty();
  };
  const auto send = [&](int gang_id) {
    logic([&] {
      发送缓冲 batch;
      取组合提示(batch, "帮派消息");
      群发_帮派(batch, gang_id);
    });
  };
  send(gang_);
  EXPECT_TRUE(got_it(0));
  EXPECT_FALSE(got_it(1));
  EXPECT_TRUE(got_it(2));

  // A gang change made through the gang code counts at once.
  logic([&] {
    角色文档 d = 取角色(id(1));
    d.set_int("帮派ID", gang_);
    帮派_置角色(d);
  });
  send(gang_);
  for (int n : {0, 1, 2}) EXPECT_TRUE(got_it(n)) << n;

  // Gang 0 is nobody's.
  send(0);
  for (int n : {0, 1, 2}) EXPECT_FALSE(got_it(n)) << n;
}

TEST_F(GangMembers, ACharacterBackOnANewSessionIsReadAgain) {
  const auto members = [&] {
    std::vector<std::int32_t> ids;
    logic([&] {
      for (const 在线帮派成员& m : 取在线帮派成员(gang_)) ids.push_back(m.角色ID);
    });
    return ids;
  };
  EXPECT_EQ(members(), (std::vector<std::int32_t>{id(0), id(2)}));
  // Member 2 left the gang while away (its document changed outside this session) and
  // plays on a new connection now.
  character(id(2), "\"帮派ID\":0");
  std::unique_ptr<test_support::ProtocolClient> again;
  const net::ConnectionId fresh = anonymous(again);
  logic([&] {
    账号记录 account{.sid = "s", .账号 = "again", .权限 = 0, .代理 = ""};
    ASSERT_TRUE(客户表().客户上线(fresh, account));
    ASSERT_TRUE(客户表().置ID(fresh, id(2)));
  });
  EXPECT_EQ(members(), (std::vector<std::int32_t>{id(0)}));
}

// The panel, the directory and the details read the gang's rows (the panel and the
// directory every stored member's gang too), and an answer to a gang application reads the
// row (a refusal locks it, to take the applicant out of its list), whoever sends it: a
// session ran as many as it sent. Fifty run at once now (then ten a second); the ones
// beyond read nothing.
TEST_F(GangMembers, RequestsThatReadTheGangsRowsRunFiftyAtOnce) {
  at(2024, 5, 1, 12, 0, 0);
  const auto text16 = [](const std::string& utf8) {
    封包写入类 w;
    w.写文本_短长度(utf8, true, true);
    return net_test::hex(w.取字节集());
  };
  const struct {
    const char* what;
    std::string request;
    core::GameSql read;
  } cases[] = {
      {"the panel", "00 B2", core::GameSql::select_gang},
      {"the directory", "80 0E " + text8("order") + " " + text8(""), core::GameSql::select_gangs},
      {"the details", "A0 12 " + text8("x") + " " + text8(wire_id(gang_)) + " " + text8("brief"),
       core::GameSql::select_gang},
      {"an application accepted", "10 24 " + text16("某人") + " " + text16("party"), core::GameSql::select_gang},
      {"an application refused", "10 26 " + text16("某人") + " " + text16("party"), core::GameSql::lock_gang},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint64_t before = 游戏库连接池().runs(c.read);
    const 字节集 burst = test_support::ProtocolClient::frame_times(十六进制到字节集(c.request), 55);
    ASSERT_TRUE(clients_[0]->send_raw(burst));
    ASSERT_TRUE(clients_[0]->settle());
    EXPECT_EQ(游戏库连接池().runs(c.read) - before, 50u);
  }
}

}  // namespace
