// The daily award mails of the ranking titles over the real socket and MariaDB: a first
// place in the game sees its mails at once, one out of it finds them in its stored mailbox.
#include "server/ranking_titles.h"

#include "rankings/daily_titles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/save_cycle.h"
#include "console/gm_fixture.h"
#include "core/config.h"
#include "core/executor.h"
#include "support/concurrency.h"
#include "support/stalled_cache.h"
#include "support/sample_data.h"
#include "support/stalled_database.h"

namespace ranking_titles_test {

using gm_test::GmCommands;
using gm_test::Player;

class RankingTitleMails : public GmCommands {
 protected:
  void TearDown() override {
    test_support::unload_table("排行榜系统");
    GmCommands::TearDown();
  }

  void configure(const std::string& first_places) {
    run_dir_.write("排行/排行第一.json", first_places);
    ASSERT_TRUE(test_support::set_table("排行榜系统", R"({"人物排行":{"速度第一":"#I称谓|震古烁今#r1#I",)"
                                                    R"("防御第一":"#I称谓|名扬四海#r1#I"}})"));
  }

  // A mailbox's mails as (message, attachment), in its order, each checked for the award's
  // fixed members.
  static std::vector<std::pair<std::string, std::string>> awards(const 配置表& mailbox) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& name : mailbox.member_names()) {
      const std::string mail = "//" + name;
      EXPECT_EQ(mailbox.text(mail + ".title"), "系统");
      EXPECT_EQ(mailbox.integer(mail + ".status"), 0);
      EXPECT_EQ(mailbox.integer64(mail + ".expired_time") - mailbox.integer64(mail + ".create_time"), 86400);
      out.emplace_back(mailbox.text(mail + ".msg"), mailbox.text(mail + ".attachment"));
    }
    return out;
  }
};

TEST_F(RankingTitleMails, FirstPlacesInAndOutOfTheGameGetTheirBoardsMails) {
  Player& p = in_game(1, "榜" + tag_ + "甲");
  character(2, "榜" + tag_ + "乙");
  const std::string a = std::to_string(id(1)), b = std::to_string(id(2)), nobody = std::to_string(id(9));
  configure(R"({"106":{"1":)" + a + R"(},"105":{"1":)" + a + R"(},"103":{"1":)" + b + R"(},)" +
            R"("201":{"79":)" + b + R"(},"102":{"79":)" + nobody + "}}");

  core::run_on_logic([] { 称号发送_排行第一(); });
  // The mails go one after another in board order: the 道行 one, to nobody, is the last.
  ASSERT_TRUE(test_support::eventually([&] { return stored_mailbox(2).member_names().size() == 1; }));

  EXPECT_EQ(net_test::commands_of(drain(p)), "A001 A001");
  const 配置表 online = 配置表::from_text(文档缓存().get_text(a + "邮件"));
  const std::vector<std::pair<std::string, std::string>> expected_online = {
      {"恭喜您占据#Y速度排行榜#R第一名", "#I称谓|震古烁今#r1#I"},
      {"恭喜您占据#Y防御排行榜#R第一名", "#I称谓|名扬四海#r1#I"}};
  EXPECT_EQ(awards(online), expected_online);
  // The 物伤 reward is not configured: the mail goes with an empty attachment; the weapon
  // board's first place gets nothing for it.
  const std::vector<std::pair<std::string, std::string>> expected_offline = {{"恭喜您占据#Y物伤排行榜#R第一名", ""}};
  EXPECT_EQ(awards(stored_mailbox(2)), expected_offline);
  EXPECT_TRUE(stored_mailbox(9).member_names().empty());
}

// The award reaches a character whose load is under way (it is entering the game) once
// that load has ended, and only once: the load may already have read the stored mailbox.
TEST_F(RankingTitleMails, ACharacterLoadingMeanwhileGetsItsMailOnce) {
  character(2, "榜" + tag_ + "载");
  const std::string b = std::to_string(id(2));
  configure(R"({"105":{"1":)" + b + "}}");
  test_support::StalledGameDatabase stalled(*services_);
  ASSERT_TRUE(stalled.ok());
  bool loaded = false;
  core::run_on_logic([&] { ID创建缓存(b, [&](bool ok) { loaded = ok; }); });
  core::run_on_logic([] { 称号发送_排行第一(); });
  // One worker is held by the load; the other reads the award's file first, then this
  // probe: once the probe is back on the logic executor, the award has been tried.
  bool probed = false;
  core::post_worker_then_logic([] {}, [&] { probed = true; });
  auto on_logic = [](const bool& flag) {
    bool seen = false;
    core::run_on_logic([&] { seen = flag; });
    return seen;
  };
  ASSERT_TRUE(test_support::eventually([&] { return on_logic(probed); }));
  stalled.resume();
  ASSERT_TRUE(test_support::eventually([&] { return on_logic(loaded); }));
  auto mails = [&] { return 配置表::from_text(文档缓存().get_text(b + "邮件")).member_names().size(); };
  ASSERT_TRUE(test_support::eventually([&] { return mails() == 1; }));
  bool settled = false;
  core::post_worker_then_logic([] {}, [&] { settled = true; });
  ASSERT_TRUE(test_support::eventually([&] { return on_logic(settled); }));
  EXPECT_EQ(mails(), 1u);
}

// The text of a 5001 tip; "" for another packet.
std::string title_tip_of(const 字节集& packet) {
  封包读取类 r(packet);
  r.跳过(10);
  if (r.读短整数() != 0x5001) return "";
  return r.读文本_短长度(static_cast<std::int16_t>(r.读短整数()));
}

class RankingTitleCleanUp : public GmCommands {
 protected:
  // Gives a character in the game its titles in memory.
  void give_titles(int n, const std::string& worn, const std::string& titles) {
    core::run_on_logic([&] {
      角色文档 d = 取角色(id(n));
      d.set_text("称谓", worn);
      d.set_value("所有称谓", 配置表::from_text(titles).root());
      置角色(d);
    });
  }
  void TearDown() override {
    test_support::unload_table("称号附加");
    GmCommands::TearDown();
  }
};

TEST_F(RankingTitleCleanUp, HoldersLoseTheSevenTitlesAndKeepTheOthers) {
  Player& holder = in_game(1, "清" + tag_ + "甲");
  Player& other = in_game(2, "清" + tag_ + "乙");
  give_titles(1, "震古烁今", R"({"震古烁今":"震古烁今","门派":"弟子","战力无双":"战力无双"})");
  give_titles(2, "弟子", R"({"门派":"弟子"})");
  store_character(id(3), "清" + tag_ + "丙", sid(3), 取时间戳(), [](角色文档& d) {
    d.set_text("称谓", "名扬四海");
    d.set_value("所有称谓", 配置表::from_text(R"({"名扬四海":"名扬四海","门派":"弟子"})").root());
    d.set_int("附加称号金", 12);
  });
  store_character(id(4), "清" + tag_ + "丁", sid(4), 取时间戳(), [](角色文档& d) {
    d.set_text("称谓", "弟子");
    d.set_value("所有称谓", 配置表::from_text(R"({"门派":"弟子"})").root());
  });
  const std::string untouched = game_sql_->query("SELECT `角色` FROM `角色` WHERE id = " + std::to_string(id(4)))[0][0];

  // 名扬四海 gave 10 of the 12: the row keeps the 门派 title's 2.
  ASSERT_TRUE(test_support::set_table("称号附加", R"({"名扬四海":{"所相":10},"门派":{"所相":2}})"));

  core::run_on_logic([] { 称号清理_排行第一(); });
  ASSERT_TRUE(test_support::eventually([&] { return stored(3).text("称谓").empty(); }));

  const std::vector<字节集> got = drain(holder);
  std::vector<std::string> tips;
  for (const 字节集& p : got) {
    if (!title_tip_of(p).empty()) tips.push_back(title_tip_of(p));
  }
  EXPECT_EQ(tips, (std::vector<std::string>{"您的称号#Y震古烁今#R过期#n了", "您的称号#Y战力无双#R过期#n了"}));
  const std::string commands = net_test::commands_of(got);
  EXPECT_EQ(commands.rfind("5001 5001", 0), 0u) << commands;
  EXPECT_NE(commands.find("FFF7"), std::string::npos) << commands;
  EXPECT_NE(commands.find("F301"), std::string::npos) << commands;
  EXPECT_EQ(net_test::commands_of(drain(other)).find("F301"), std::string::npos);

  角色文档 online;
  core::run_on_logic([&] { online = 取角色(id(1)); });
  EXPECT_EQ(online.text("称谓"), "");
  EXPECT_EQ(online.member_names("所有称谓"), (std::vector<std::string>{"门派"}));

  const 角色文档 offline = stored(3);
  EXPECT_EQ(offline.text("称谓"), "");
  EXPECT_EQ(offline.member_names("所有称谓"), (std::vector<std::string>{"门派"}));
  EXPECT_EQ(offline.integer("附加称号金"), 2);
  // A row without any of the seven is not written.
  EXPECT_EQ(game_sql_->query("SELECT `角色` FROM `角色` WHERE id = " + std::to_string(id(4)))[0][0], untouched);
}

// An entry whose load is under way through the whole clean-up: it read the row before
// the titles left it. Its load is held at the cache, asked for in the very logic task
// that starts the clean-up, and let go once both online passes have run. A holder is then
// told as an online holder once it is in the game; anyone else gets nothing.
TEST_F(RankingTitleCleanUp, AnEntryLoadingThroughTheCleanUpLosesTheTitlesOnceIn) {
  struct Case {
    const char* what;
    const char* worn;
    const char* titles;
    std::vector<std::string> tips;
    const char* worn_after;
    int title_lists;  // F3 01: the entry's, then the clean-up's
  };
  const Case cases[] = {
      {"a holder", "震古烁今", R"({"震古烁今":"震古烁今","门派":"弟子"})", {"您的称号#Y震古烁今#R过期#n了"}, "", 2},
      {"not a holder", "弟子", R"({"门派":"弟子"})", {}, "弟子", 1},
  };
  test_support::StalledDocumentCache memcached(services_->cache_port);
  ASSERT_TRUE(memcached.ok());
  // Once back on the logic executor, every worker task posted before has run, except the
  // held load's (the other worker runs them in order).
  auto workers_settled = [] {
    std::atomic<bool> back = false;
    core::post_worker_then_logic([] {}, [&] { back = true; });
    return test_support::eventually([&] { return back.load(); });
  };

  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++n;
    const std::string name = "载" + tag_ + std::to_string(n);
    account_row(n, account(n));
    store_character(id(n), name, sid(n), 取时间戳(), [&](角色文档& d) {
      d.set_int("门派", 3);
      d.set_text("称谓", c.worn);
      d.set_value("所有称谓", 配置表::from_text(c.titles).root());
    });
    Player& p = connect();
    auto reply = login(*p.client, tool_token(n, 0));
    ASSERT_TRUE(reply && command_of(*reply) == "F0 61");

    // The entry's load waits behind a write of the test's own until the loop lets it go.
    core::run_on_logic([&] { 开始直写(id(n)); });
    封包写入类 enter;
    enter.写短整数(0x1060, true);
    enter.写文本(name);
    ASSERT_TRUE(p.client->send_packet(enter.取字节集()));
    bool started = false;
    ASSERT_TRUE(test_support::eventually([&] {
      core::run_on_logic([&] {
        memcached.stall();
        结束直写(id(n));
        started = 载入进行中(id(n));
        if (started) return 称号清理_排行第一();
        开始直写(id(n));
        memcached.resume();
      });
      return started;
    }));
    // The offline pass, then the last online pass.
    ASSERT_TRUE(workers_settled());
    ASSERT_TRUE(workers_settled());
    ASSERT_EQ(playing(n), 0) << "the load ended before the clean-up did";
    memcached.resume();

    // The entry lets the session's waiting packets go before the load's followers run:
    // the first marker may be answered ahead of the clean-up's packets.
    std::vector<字节集> got = drain(p);
    for (字节集& packet : drain(p)) got.push_back(std::move(packet));
    ASSERT_EQ(playing(n), p.connection);
    std::vector<std::string> tips;
    int title_lists = 0;
    for (const 字节集& packet : got) {
      if (title_tip_of(packet).find("过期") != std::string::npos) tips.push_back(title_tip_of(packet));
      if (net_test::commands_of({packet}) == "F301") ++title_lists;
    }
    EXPECT_EQ(tips, c.tips) << net_test::commands_of(got);
    EXPECT_EQ(title_lists, c.title_lists) << net_test::commands_of(got);
    角色文档 now;
    core::run_on_logic([&] { now = 取角色(id(n)); });
    EXPECT_EQ(now.text("称谓"), c.worn_after);
    EXPECT_EQ(now.member_names("所有称谓"), (std::vector<std::string>{"门派"}));
  }
}

}  // namespace ranking_titles_test
