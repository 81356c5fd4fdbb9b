// Rename, gender change and deletion over real sessions, with the rows checked in
// MariaDB: the refusals in their order, what a success changes, two renames racing for
// one name, and a deletion that no save brings back.
#include "character/identity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "battle/portrait.h"
#include "character/save_cycle.h"
#include "confirm_fixture.h"
#include "core/config.h"
#include "core/text.h"
#include "support/concurrency.h"
#include "support/held_update.h"
#include "support/sample_data.h"
#include "support/stalled_database.h"
#include "support/wait_limits.h"

namespace {

using namespace std::chrono_literals;
using character_test::ConfirmTest;
using character_test::item_stack;

constexpr const char* kAllSuffixes[] = {"角色", "宠物", "背包", "守护", "任务", "技能", "邮件", "hy"};

class Identity : public ConfirmTest {
 protected:
  void SetUp() override {
    ConfirmTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    run_dir_.write("data/敏感.txt", core::utf8_to_gbk("外挂\r\n代练"));
    core::初始化敏感();
  }
  void TearDown() override {
    test_support::unload_table("装备配置");
    ConfirmTest::TearDown();
  }
  void clear() override {
    ConfirmTest::clear();
    for (int i = 0; i < kCount; ++i) {
      for (const char* suffix : kAllSuffixes) 文档缓存().remove(key(id(i), suffix));
    }
    sql_->exec("DELETE FROM `数据` WHERE " + id_range_sql());
  }

  // The character's 角色 and 数据 rows, as the role creation and its first entry leave them.
  void stored(int n) {
    const std::string i = std::to_string(id(n));
    ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, sid, `角色`) VALUES (" + i + ", '检" + i +
                           "', 's', '{\"ID\":" + i + ",\"名字\":\"检" + i + "\"}')"))
        << sql_->error();
    ASSERT_TRUE(sql_->exec("INSERT INTO `数据` (id) VALUES (" + i + ")")) << sql_->error();
  }
  std::string row_name(int n) {
    auto rows = sql_->query("SELECT name FROM `角色` WHERE id = " + std::to_string(id(n)));
    return rows.empty() ? "<none>" : rows[0][0];
  }
  bool has_rows(int n) {
    const std::string i = std::to_string(id(n));
    return !sql_->query("SELECT id FROM `角色` WHERE id = " + i).empty() ||
           !sql_->query("SELECT id FROM `数据` WHERE id = " + i).empty();
  }
  bool has_keys(int n) {
    for (const char* suffix : kAllSuffixes) {
      if (文档缓存().exists(key(id(n), suffix))) return true;
    }
    return false;
  }
  int cards(int n) { return cached(id(n), "背包").integer("//41.0.203"); }

  // What the client got, in a few words, up to a text tip, or up to the close.
  static std::vector<std::string> until_tip_or_close(test_support::ProtocolClient& client) {
    std::vector<std::string> out;
    while (auto p = client.read_packet()) {
      out.push_back(describe(*p));
      if (out.back().starts_with("1FE5")) break;
    }
    return out;
  }
  static bool has_prefix(const std::vector<std::string>& packets, const std::string& prefix) {
    return std::any_of(packets.begin(), packets.end(), [&](const std::string& p) { return p.starts_with(prefix); });
  }
};

TEST_F(Identity, RenameRefusalsComeInOrderAndChangeNothing) {
  stored(0);
  stored(1);
  // A name the filter lets through (it refuses digits).
  const std::string taken = "丙丁戊";
  ASSERT_TRUE(sql_->exec("UPDATE `角色` SET name = '" + taken + "' WHERE id = " + std::to_string(id(1))));
  const struct {
    const char* what;
    std::string name;
    int cards;
    const char* tip;
  } cases[] = {
      {"a # before the filter looks", "外挂#甲乙", 1, "1FE5 角色中包含非法字符"},
      // What a new character's name may not hold either: the line break would start a
      // log line of its own wherever the name is logged.
      {"a line break", "\n存档失败:7", 1, "1FE5 角色中包含非法字符"},
      {"a blank", "乙 丙", 1, "1FE5 角色中包含非法字符"},
      {"a quote", "O'乙丙", 1, "1FE5 角色中包含非法字符"},
      {"a filtered word", "外挂高手", 1, "1FE5 名字中包含非法字符!!"},
      {"a spelling holding jun", "君临天下", 1, "1FE5 名字中包含非法字符!!"},
      {"one Chinese character", "乙", 1, "1FE5 名字长度非法!"},
      {"seven Chinese characters", "一二三四五六七", 1, "1FE5 名字长度非法!"},
      // The card before the database: a request without one never asks it.
      {"a taken name without a card", taken, 0, "1FE5 你背包中没有#R改头换面卡"},
      {"no card", "乙丙", 0, "1FE5 你背包中没有#R改头换面卡"},
      {"a taken name", taken, 1, "1FE5 该名称已存在!"},
  };
  test_support::ProtocolClient& client = online(id(0));
  at(2026, 12, 15, 10, 0, 0);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    core::clock::advance(1s);  // the session's allowance stops none of them
    character(id(0));
    cache(id(0), "背包", k.cards > 0 ? R"({"41":)" + item_stack("改头换面卡", k.cards) + "}" : "{}");
    ASSERT_TRUE(client.send_packet_hex(f908(1, {k.name})));
    const std::vector<std::string> got = until_tip_or_close(client);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), k.tip);
    EXPECT_EQ(row_name(0), "检" + std::to_string(id(0)));
    EXPECT_EQ(cards(0), k.cards);
  }
}

TEST_F(Identity, RenameStoresTheNameAsTypedTakesOneCardAndLogsOut) {
  stored(0);
  character(id(0));
  cache(id(0), "背包", R"({"41":)" + item_stack("改头换面卡", 2) + "}");
  test_support::ProtocolClient& client = online(id(0));
  const std::string name = "Ob乙丙";
  ASSERT_TRUE(client.send_packet_hex(f908(1, {name})));
  std::vector<std::string> got;
  std::vector<std::string> shouts;  // the chat packets' channels and texts
  while (auto p = client.read_packet()) {
    got.push_back(describe(*p));
    if (net_test::command_code(*p) != 0x3FFF) continue;
    封包读取类 r(*p);
    r.跳过(12);
    const int channel = r.读短整数();
    r.读整数();
    r.读文本();
    shouts.push_back(std::to_string(channel) + " " + r.读文本_短长度());
  }
  EXPECT_TRUE(client.closed_within());
  EXPECT_TRUE(has_prefix(got, "FFF7 000104"));
  EXPECT_TRUE(has_prefix(got, "5001 改名成功!"));
  // Every client hears it, the renamed player too before it leaves.
  EXPECT_EQ(shouts, std::vector<std::string>{"7 中州真是人才辈出啊,玩家#Y检" + std::to_string(id(0)) +
                                             "#n使用了道具#R改头换面卡#n成功将自己的姓名改成了#Y" + name});

  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  EXPECT_EQ(row_name(0), name);
  const auto rows = sql_->query("SELECT `角色` FROM `角色` WHERE id = " + std::to_string(id(0)));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(配置表::from_text(rows[0][0]).text("名字"), name);
  const auto bag = sql_->query("SELECT `背包json` FROM `数据` WHERE id = " + std::to_string(id(0)));
  ASSERT_EQ(bag.size(), 1u);
  EXPECT_EQ(配置表::from_text(bag[0][0]).integer("//41.0.203"), 1);
}

TEST_F(Identity, OfTwoRenamesToOneNameOneWins) {
  for (int n : {0, 1}) {
    stored(n);
    character(id(n));
    cache(id(n), "背包", R"({"41":)" + item_stack("改头换面卡", 1) + "}");
  }
  test_support::ProtocolClient& first = online(id(0));
  test_support::ProtocolClient& second = online(id(1));
  ASSERT_TRUE(first.send_packet_hex(f908(1, {"丁戊"})));
  ASSERT_TRUE(second.send_packet_hex(f908(1, {"丁戊"})));
  const auto a = until_tip_or_close(first);
  const auto b = until_tip_or_close(second);
  EXPECT_NE(has_prefix(a, "5001 改名成功!"), has_prefix(b, "5001 改名成功!"));
  EXPECT_NE(has_prefix(a, "1FE5 该名称已存在!"), has_prefix(b, "1FE5 该名称已存在!"));
  EXPECT_EQ(sql_->query("SELECT id FROM `角色` WHERE name = '丁戊'").size(), 1u);
}

// The name's write lands and its answer is lost: the database is asked what the row holds,
// again and again while it does not answer, and the card goes once the row shows the new
// name.
TEST_F(Identity, ARenameWhoseAnswerIsLostTakesTheCardOnceTheRowShowsTheName) {
  const struct {
    test_support::LostAnswerCase lost;
    int n;
    const char* name;
  } cases[] = {{test_support::kLostAnswers[1], 0, "庚辛"}, {test_support::kLostAnswers[2], 1, "壬癸"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.lost.what);
    stored(k.n);
    character(id(k.n));
    cache(id(k.n), "背包", R"({"41":)" + item_stack("改头换面卡", 1) + "}");
    test_support::ProtocolClient& client = online(id(k.n));
    std::vector<std::string> got;
    {
      test_support::StalledGameDatabase database(settings_, false);
      ASSERT_TRUE(database.ok());
      test_support::HeldUpdate held(settings_,
                                    "SELECT id FROM `角色` WHERE id = " + std::to_string(id(k.n)) + " FOR UPDATE");
      ASSERT_TRUE(held.ok()) << held.why();
      const auto asked = [] { return 游戏库连接池().runs(core::GameSql::select_character_name); };
      const std::uint64_t before = asked();
      ASSERT_TRUE(client.send_packet_hex(f908(1, {k.name})));
      ASSERT_TRUE(held.lose_answer(database, k.lost.how, [&] { return row_name(k.n) == k.name; })) << held.why();
      if (!k.lost.told) {
        // Unanswered, and asked once more a while later, before the database comes back.
        ASSERT_TRUE(test_support::eventually([&] { return asked() >= before + 2; }));
        ASSERT_TRUE(database.restore());
        database.resume();
      }
      // The database back, the next question finds the name: up to a reconnect later.
      while (auto p = client.read_packet()) got.push_back(describe(*p));
    }
    EXPECT_TRUE(has_prefix(got, "5001 改名成功!"));
    ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
    EXPECT_EQ(row_name(k.n), k.name);
    const auto bag = sql_->query("SELECT `背包json` FROM `数据` WHERE id = " + std::to_string(id(k.n)));
    ASSERT_EQ(bag.size(), 1u);
    EXPECT_FALSE(配置表::from_text(bag[0][0]).has("41"));
  }
}

// A gang keeps the names of its leader, founder and deputy: a rename reaches the row of the
// gang the document names (by id and name both), in the same statement as the character's.
TEST_F(Identity, RenameReachesTheGangRowOfItsLeaderOrDeputy) {
  const struct {
    const char* what;
    const char* post;
    bool same_gang_name;  // the document's 帮派名称 is the row's
    const char* leader;   // 帮主 and 帮派创建人 afterwards, "old" for the old name
    const char* deputy;
  } cases[] = {
      {"the leader", "帮主", true, "new", "丙丁"},
      {"the deputy", "副帮主", true, "丙丁", "new"},
      {"a plain member", "帮众", true, "丙丁", "丙丁"},
      {"a leader whose document names another gang", "帮主", false, "丙丁", "丙丁"},
  };
  const char* new_names[] = {"丁戊", "戊己", "庚辛", "壬癸"};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string gang_name = "改名帮" + std::to_string(n);
    ASSERT_TRUE(sql_->exec("INSERT INTO `帮派` SET `name` = '" + gang_name +
                           "', `帮主` = '丙丁', `帮派创建人` = '丙丁', `副帮主` = '丙丁'"));
    const std::string gang_id = sql_->query("SELECT id FROM `帮派` WHERE `name` = '" + gang_name + "'")[0][0];
    stored(n);
    character(id(n), "\"帮派ID\":" + gang_id + ",\"帮派名称\":\"" + (c.same_gang_name ? gang_name : "别帮") +
                         "\",\"帮派职位\":\"" + c.post + "\"");
    cache(id(n), "背包", R"({"41":)" + item_stack("改头换面卡", 1) + "}");
    test_support::ProtocolClient& client = online(id(n));
    ASSERT_TRUE(client.send_packet_hex(f908(1, {new_names[n]})));
    std::vector<std::string> got;
    while (auto p = client.read_packet()) got.push_back(describe(*p));
    EXPECT_TRUE(has_prefix(got, "5001 改名成功!"));
    EXPECT_EQ(row_name(n), new_names[n]);
    const auto name_of = [&](const char* expected) { return std::string(expected) == "new" ? new_names[n] : expected; };
    const auto row = sql_->query("SELECT `帮主`, `帮派创建人`, `副帮主` FROM `帮派` WHERE id = " + gang_id);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0], name_of(c.leader));
    EXPECT_EQ(row[0][1], name_of(c.leader));
    EXPECT_EQ(row[0][2], name_of(c.deputy));
    // A leader or deputy sees its gang fields once more before it is logged out.
    EXPECT_EQ(has_prefix(got, "FFF7 panel"), std::string(c.post) != "帮众");
    sql_->exec("DELETE FROM `帮派` WHERE id = " + gang_id);
    ++n;
  }
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
}

TEST_F(Identity, TwoRenamesSentAtOnceNeedACardEach) {
  stored(0);
  character(id(0));
  cache(id(0), "背包", R"({"41":)" + item_stack("改头换面卡", 1) + "}");
  test_support::ProtocolClient& client = online(id(0));
  // Back to back: the second arrives while the first is still being stored.
  ASSERT_TRUE(client.send_packet_hex(f908(1, {"庚辛"})));
  ASSERT_TRUE(client.send_packet_hex(f908(1, {"壬癸"})));
  std::vector<std::string> got;
  while (auto p = client.read_packet()) got.push_back(describe(*p));
  EXPECT_EQ(std::count(got.begin(), got.end(), "5001 改名成功!"), 1);

  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  EXPECT_EQ(row_name(0), "庚辛");
  const auto bag = sql_->query("SELECT `背包json` FROM `数据` WHERE id = " + std::to_string(id(0)));
  ASSERT_EQ(bag.size(), 1u);
  EXPECT_FALSE(配置表::from_text(bag[0][0]).has("41"));
}

// A rename without a card is refused on what the session holds: a client that repeats it
// at will costs the database nothing, and the logic executor next to nothing beyond the
// first few, which alone are answered.
TEST_F(Identity, ABurstOfRenamesWithoutACardAsksTheDatabaseNothing) {
  stored(0);
  character(id(0));
  cache(id(0), "背包", "{}");
  test_support::ProtocolClient& client = online(id(0));
  const 字节集 burst = test_support::ProtocolClient::frame_times(十六进制到字节集(f908(1, {"庚辛"})), 1000);
  at(2026, 12, 15, 10, 0, 0);
  const std::uint64_t before = 游戏库连接池().statements_run();
  ASSERT_TRUE(client.send_raw(burst));
  int refused = 0;
  for (const std::string& p : replies_described(client, "A0 30")) refused += p == "1FE5 你背包中没有#R改头换面卡";
  EXPECT_EQ(refused, 3);
  EXPECT_EQ(游戏库连接池().statements_run() - before, 0u);
}

// The name is stored on a worker and the card taken in the reply. Should the card be gone
// by then (an operator took it), the old name goes back: no name without a card. Meanwhile
// the stalled database holds up nobody else.
TEST_F(Identity, ACardGoneWhileTheNameIsStoredUndoesTheRename) {
  stored(0);
  character(id(0));
  cache(id(0), "背包", R"({"41":)" + item_stack("改头换面卡", 1) + "}");
  test_support::ProtocolClient& client = online(id(0));
  test_support::ProtocolClient& bystander = online(id(1));
  {
    test_support::StalledGameDatabase stalled(settings_);
    ASSERT_TRUE(stalled.ok());
    const std::uint64_t before = 游戏库连接池().statements_run();
    ASSERT_TRUE(client.send_packet_hex(f908(1, {"庚辛"})));
    // The name check has started on a worker, against the stalled database.
    ASSERT_TRUE(test_support::eventually([&] { return 游戏库连接池().statements_run() > before; }));
    EXPECT_TRUE(bystander.settle());
    cache(id(0), "背包", "{}");
    stalled.resume();
    EXPECT_EQ(until_tip_or_close(client), std::vector<std::string>{"1FE5 你背包中没有#R改头换面卡"});
  }
  EXPECT_EQ(row_name(0), "检" + std::to_string(id(0)));
  const auto rows = sql_->query("SELECT `角色` FROM `角色` WHERE id = " + std::to_string(id(0)));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(配置表::from_text(rows[0][0]).text("名字"), "检" + std::to_string(id(0)));
  EXPECT_EQ(cached(id(0), "角色").text("名字"), "检" + std::to_string(id(0)));
  // Still in the game.
  EXPECT_EQ(described(replies(client, "A0 30")).size(), 1u);
}

TEST_F(Identity, GenderChangeTakesTwoCardsFlipsTheGenderAndEntersAgain) {
  // Two level-70 hats for sex 2 (the last one counts), a sex-1 robe without an icon, and
  // level-80 clothes that no level-70 piece turns into.
  ASSERT_TRUE(test_support::set_table("装备配置", R"({
    "甲冠": {"level": 70, "icon": 501, "sex": 2, "index": "帽子"},
    "乙冠": {"level": 70, "icon": 502, "sex": 2, "index": "帽子"},
    "男冠": {"level": 70, "icon": 503, "sex": 1, "index": "帽子"},
    "男袍": {"level": 70, "sex": 1, "index": "衣服"},
    "女裙": {"level": 80, "icon": 504, "sex": 2, "index": "衣服"}
  })"));
  struct Look {
    const char* name;
    int icon;
  };
  const std::string worn = R"("2":{"0":{"1":"青岚冠","29":1,"40":2310,"74":1,"202":2,"205":75}},)"
                           R"("3":{"0":{"1":"青岚袍","29":1,"40":2210,"74":1,"202":3,"205":70}})";
  const struct {
    const char* what;
    const char* members;
    std::string bag;
    int cards_left;   // -1: slot 41 emptied
    int gender;       // afterwards
    bool changed;
    Look hat, clothes;  // afterwards (a slot not worn is not looked at)
  } cases[] = {
      {"one card is not enough", R"("门派":2,"性别":1)", "{" + worn + R"(,"41":)" + item_stack("改头换面卡", 1) + "}",
       1, 1, false, {"青岚冠", 2310}, {"青岚袍", 2210}},
      {"1 becomes 2: the last hat of level 75's tens; no sex-2 clothes of 70", R"("门派":2,"性别":1)",
       "{" + worn + R"(,"41":)" + item_stack("改头换面卡", 2, 1) + "}", -1, 2, true, {"乙冠", 502}, {"青岚袍", 2210}},
      {"2 becomes 1: a template icon of 0 keeps the icon", R"("门派":3,"性别":2)",
       "{" + worn + R"(,"41":)" + item_stack("改头换面卡", 3) + "}", 1, 1, true, {"男冠", 503}, {"男袍", 2210}},
      {"absent becomes 1, no hat worn", R"("门派":1)",
       R"({"3":{"0":{"1":"青岚袍","29":2,"40":2210,"74":1,"202":3,"205":70}},"41":)" + item_stack("改头换面卡", 2) + "}",
       -1, 1, true, {}, {"男袍", 2210}},
  };
  stored(0);
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), k.members);
    cache(id(0), "背包", k.bag);
    const 配置表 before = cached(id(0), "背包");
    const std::vector<字节集> got = replies(client, f908(20025));
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(net_test::command_code(got[0]), 0xB0B8);  // the notice comes first, whatever follows

    const 配置表 doc = cached(id(0), "角色");
    const 配置表 bag = cached(id(0), "背包");
    EXPECT_EQ(doc.integer("性别"), k.gender);
    auto a027 = std::find_if(got.begin(), got.end(), [](const 字节集& p) { return net_test::command_code(p) == 0xA027; });
    if (!k.changed) {
      EXPECT_EQ(describe(got.back()), "1FE5 改头换面卡不足#R2张#n,#Y转换性别#n背包比心存在#R改头换面卡#n大于#R2张");
      EXPECT_EQ(a027, got.end());
      EXPECT_EQ(bag.dump(), before.dump());
      continue;
    }
    EXPECT_EQ(doc.integer("头像"), 取头像(doc.integer("门派"), k.gender));
    EXPECT_EQ(bag.has("41"), k.cards_left > 0);
    if (k.cards_left > 0) {
      EXPECT_EQ(bag.integer("//41.0.203"), k.cards_left);
    }
    for (const char* slot : {"2", "3"}) {
      if (before.has(slot)) {
        const std::string at = std::string("//") + slot + ".0.";
        const Look& look = std::string(slot) == "2" ? k.hat : k.clothes;
        EXPECT_EQ(bag.integer(at + "29"), k.gender) << slot;
        EXPECT_EQ(bag.text(at + "1"), look.name) << slot;
        EXPECT_EQ(bag.integer(at + "40"), look.icon) << slot;
      }
    }
    EXPECT_EQ(bag.has("2"), before.has("2"));
    ASSERT_NE(a027, got.end());
    EXPECT_EQ(std::count_if(got.begin(), a027, [](const 字节集& p) { return describe(p) == "FFF7 panel"; }), 1)
        << "the panel goes out once";
    EXPECT_EQ(net_test::hex(*a027), "4D 5A 00 00 00 00 00 00 00 04 A0 27 " + be16(k.gender));
    // The entry's packets follow: the client draws the character anew.
    EXPECT_GT(got.end() - a027, 1);
  }
}

TEST_F(Identity, DeletionAsksAndOnlyAYesToThatQuestionDeletes) {
  stored(0);
  stored(1);
  character(id(0));
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));

  const std::vector<字节集> box = replies(client, f908(30032));
  ASSERT_EQ(box.size(), 1u);
  封包读取类 r(box[0]);
  r.跳过(12);
  EXPECT_EQ(r.读文本_短长度(), "删除角色后无法恢复!是否确定删除?");
  EXPECT_EQ(r.读整数(), 30);
  EXPECT_EQ(pending(c), (确定记录{id(0), 0, static_cast<std::int32_t>(c), "删除角色"}));

  // "No" keeps everything, and consumes the question: a later "yes" finds none.
  EXPECT_TRUE(replies(client, answer("0")).empty());
  EXPECT_TRUE(replies(client, answer("1")).empty());
  // A record that names another character deletes nothing.
  pend(c, 确定记录{id(1), 0, static_cast<std::int32_t>(c), "删除角色"});
  EXPECT_TRUE(replies(client, answer("1")).empty());
  EXPECT_TRUE(has_rows(0));
  EXPECT_TRUE(has_rows(1));
  EXPECT_TRUE(has_keys(0));
}

// The client answers the box it shows last: a notice sent after the deletion question
// (the recharge link's, the gender change's) takes the question away, and so does the
// end of its 30 s countdown.
TEST_F(Identity, TheDeletionQuestionIsNotAnsweredThroughALaterBoxNorOnceItClosed) {
  stored(0);
  at(2024, 5, 6, 12, 0, 0);
  const struct {
    const char* what;
    const char* then;  // a request after the question, or nullptr
    int seconds;       // before the answer
  } cases[] = {
      {"the recharge notice", "F9 08 75 3F", 0},
      {"the gender notice", "F9 08 4E 39", 0},
      {"its countdown over", nullptr, 34},
  };
  character(id(0));
  cache(id(0), "背包", "{}");
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_EQ(net_test::commands_of(replies(client, f908(30032))), "B0B8");
    if (k.then != nullptr) {
      EXPECT_NE(net_test::commands_of(replies(client, k.then)).find("B0B8"), std::string::npos);
    }
    core::clock::advance(std::chrono::seconds(k.seconds));
    EXPECT_TRUE(replies(client, answer("1")).empty());
    EXPECT_TRUE(has_rows(0));
    EXPECT_TRUE(has_keys(0));
    EXPECT_NE(connection_of(id(0)), 0u);  // still playing
  }
}

TEST_F(Identity, DeletionRemovesRowsAndKeysAfterTheLogoutsSave) {
  stored(0);
  character(id(0), R"("等级":30)");
  cache(id(0), "背包", R"({"41":)" + item_stack("回春散", 3) + "}");
  test_support::ProtocolClient& client = online(id(0));
  replies(client, f908(30032));
  ASSERT_TRUE(client.send_packet_hex(answer("1")));
  EXPECT_TRUE(client.closed_within());
  EXPECT_TRUE(test_support::eventually([&] { return !has_rows(0) && !has_keys(0); }));

  // The next save period finds nothing of it to write back.
  logic([] { _定时存档_周期事件(); });
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  EXPECT_FALSE(has_rows(0));
  EXPECT_FALSE(has_keys(0));
  logic([&] { EXPECT_TRUE(未存档角色().empty()); });
}

}  // namespace
