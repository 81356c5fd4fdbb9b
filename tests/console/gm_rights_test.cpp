// Mutes, blocks and bans by a GM client, and the operator's rights buttons, over the real
// socket against the test MariaDB and Memcached.
#include <algorithm>
#include <limits>

#include "console/gm_fixture.h"
#include "console/gm_rights.h"
#include "core/log.h"
#include "life/online_check.h"
#include "support/wait_limits.h"

namespace {

using namespace gm_test;

using Shout = std::pair<int, std::string>;

// A client's packets parted into the system's shouts (3FFF: channel and text) and the rest.
struct Heard {
  std::vector<Shout> shouts;
  // Kept in the order of arrival, so a test can index the replies.
  std::vector<字节集> rest;
};
// A GM hears the shout his own command causes, mixed with its reply. Parting the two lets a test
// count replies and compare shouts separately.
Heard heard(const std::vector<字节集>& packets) {
  Heard h;
  for (const 字节集& packet : packets) {
    if (net_test::command_code(packet) != 0x3FFF) {
      h.rest.push_back(packet);
      continue;
    }
    封包读取类 r(packet);
    // Skips the 10 bytes of header and the 2 of the command, which command_code has already
    // checked.
    r.跳过(12);
    // Read into a variable of its own because the arguments of a call have no fixed order of
    // evaluation, and the reader must take the channel before the text.
    const int channel = r.读短整数();
    // This number and the text after it are not compared, but they have to be read to bring the
    // reader to the shout's text.
    r.读整数();
    r.读文本();
    h.shouts.emplace_back(channel, r.读文本_短长度(static_cast<std::int16_t>(r.读短整数())));
  }
  return h;
}

struct Mail {
  std::string sender, title, msg;
  // Both are in seconds; the tests use their difference as the mail's lifetime.
  std::int32_t created = 0, expires = 0;
};

// The one mail of an A001 packet.
Mail mail_of(const 字节集& packet) {
  // The reads follow the packet field by field, so a field the tests do not need is still read and
  // dropped. Leaving one out would shift the ones behind it.
  封包读取类 r(packet);
  r.跳过(10);
  EXPECT_EQ(r.读短整数(), 0xA001);
  EXPECT_EQ(r.读短整数(), 1);
  Mail m;
  r.读文本();
  r.读短整数();
  m.sender = r.读文本();
  m.title = r.读文本();
  m.msg = r.读文本_短长度(static_cast<std::int16_t>(r.读短整数()));
  r.读文本_短长度(static_cast<std::int16_t>(r.读短整数()));
  m.created = r.读整数();
  m.expires = r.读整数();
  return m;
}

// Picks out one command where other packets may arrive in between, as they do after a run of the
// online check.
std::vector<字节集> of_command(const std::vector<字节集>& packets, int command) {
  std::vector<字节集> out;
  for (const 字节集& p : packets) {
    if (net_test::command_code(p) == command) out.push_back(p);
  }
  return out;
}

// The seconds are divided by 3600: 5400 gives 1.5, and a whole number of hours has no decimal
// point. One second gives 0.000277..., with its last kept digit rounded up to 8.
TEST(GmRightsText, HoursHaveNoTrailingZeros) {
  const struct {
    std::int32_t seconds;
    const char* hours;
  } cases[] = {{7200, "2"}, {5400, "1.5"}, {1800, "0.5"}, {1, "0.0002777777777778"}, {0, "0"}};
  for (const auto& c : cases) EXPECT_EQ(console::小时文本(c.seconds), c.hours) << c.seconds;
}

// Despite its name the function answers true for an item kind, not for an account. The match is
// exact: "枪 " with a trailing space and 帽 without 男 or 女 are refused.
TEST(GmRightsText, OnlyTheFifteenItemKindsAreItems) {
  for (const char* kind : {"枪", "爪", "剑", "扇", "锤", "男帽", "女帽", "男衣", "女衣", "鞋", "玉佩", "项链", "手镯",
                           "魂器", "法宝"}) {
    EXPECT_TRUE(console::判断是否账号(kind)) << kind;
  }
  for (const char* other : {"", "枪 ", "帽", "acc1", "SID：1|2"}) EXPECT_FALSE(console::判断是否账号(other)) << other;
}

class GmRights : public GmCommands {
 protected:
  void TearDown() override {
    // The tests here fix the clock, so it is let go before the base class waits for the logouts
    // and before another test starts.
    core::clock::release();
    GmCommands::TearDown();
  }

  // ban and quanxian of account n.
  std::pair<std::string, std::string> rights(int n) {
    auto rows = account_sql_->query("SELECT ban, quanxian FROM accounts WHERE sid = '" + std::to_string(sid(n)) + "'");
    return rows.empty() ? std::pair<std::string, std::string>{"<none>", "<none>"}
                        : std::pair<std::string, std::string>{rows[0][0], rows[0][1]};
  }

  // Runs an operator's button and waits for its message.
  std::string button(console::客服操作 op, const std::string& name, std::string_view mode = console::k按名字) {
    // The operation may answer after run_on_logic has returned, so the caller waits for this flag.
    // The message is stored before the flag is set and is complete once the flag is seen. An empty
    // message means success.
    std::atomic<bool> done = false;
    std::string message;
    core::run_on_logic([&] {
      console::执行客服操作(op, name, mode, [&](std::string m) {
        message = std::move(m);
        done = true;
      });
    });
    EXPECT_TRUE(test_support::eventually([&] { return done.load(); }));
    return message;
  }

  // One whole run of the per-client check.
  static void run_online_check() {
    core::run_on_logic([] { _在线检查_周期事件(); });
    EXPECT_TRUE(test_support::eventually([] {
      // Starts as true and is read on the logic thread, where the check was started; the wait ends
      // when the check reports that it is no longer running.
      bool busy = true;
      core::run_on_logic([&] { busy = 在线检查进行中(); });
      return !busy;
    }));
  }

  // The texts left empty keep their place, as the handler reads the fields by position.
  static 字节集 mute(const std::string& name, std::int32_t seconds, const std::string& text) {
    return Request(0x4AF4).text(name).text("").int32(seconds).text("").text(text).bytes();
  }
  static 字节集 block(int id, std::int32_t seconds) {
    // The id travels as upper-case hexadecimal text: 255 would be sent as "FF".
    return Request(0xD03A).text("").text(hex_id(id)).int32(seconds).text("").bytes();
  }
  static 字节集 ban(std::uint16_t command, const std::string& target) {
    // The duration is sent as 0; the length of the ban does not depend on it.
    return Request(command).text(target).int32(0).text("").bytes();
  }

  // A new session of account n entering character n; its first reply.
  std::optional<字节集> enter_again(int n, const std::string& name) {
    // in_game() cannot serve here, since it expects the character to be playing afterwards. The
    // new session is added to a deque, so references to earlier players stay valid.
    Player& p = connect();
    EXPECT_TRUE(login(*p.client, tool_token(n, 0)).has_value());
    封包写入类 enter;
    enter.写短整数(0x1060, true);
    enter.写文本(name);
    EXPECT_TRUE(p.client->send_packet(enter.取字节集()));
    // The first packet alone is read: a refused entry is told apart by it, so no marker request is
    // sent behind the entry.
    return p.client->read_packet();
  }
};

TEST_F(GmRights, MuteOfAPlayerInTheGame) {
  Player& gm = in_game(0, "禁" + tag_ + "甲", true);
  Player& p = in_game(1, "禁" + tag_ + "乙");
  // Fixed after both logins, because the token tool stamps its entries with the real time. From
  // here on, now + 7200 can be compared exactly.
  core::clock::fix(core::clock::now());

  Heard to_gm = heard(send(gm, mute(p.name, 7200, "请文明发言")));
  ASSERT_EQ(to_gm.rest.size(), 1u);
  EXPECT_EQ(tip_text(to_gm.rest[0]), "禁言成功!");
  EXPECT_EQ(to_gm.shouts, (std::vector<Shout>{{7, "玩家#Y" + p.name + "#n被GM禁言#R2#n小时"}}));
  EXPECT_EQ(cached(1).integer("禁言"), 1);
  EXPECT_EQ(cached(1).integer("禁言时间"), 取时间戳() + 7200);
  Heard to_player = heard(drain(p));
  EXPECT_EQ(to_player.shouts, to_gm.shouts);
  ASSERT_EQ(net_test::commands_of(to_player.rest), "A001");
  const Mail m = mail_of(to_player.rest[0]);
  EXPECT_EQ(m.title, "GM禁言公告");
  EXPECT_EQ(m.msg, "请文明发言\r\n#R你的禁言时间：2小时");
  EXPECT_EQ(m.sender, "GM");
  // The mail lasts one day, 24 * 3600 seconds, however long the mute is.
  EXPECT_EQ(m.expires - m.created, 86400);

  // A second mute on a muted player is accepted, and its own time is announced: 5400 / 3600 = 1.5
  // hours.
  EXPECT_EQ(heard(send(gm, mute(p.name, 5400, "再犯"))).shouts,
            (std::vector<Shout>{{7, "玩家#Y" + p.name + "#n被GM禁言#R1.5#n小时"}}));
  EXPECT_EQ(mail_of(heard(drain(p)).rest.at(0)).msg, "再犯\r\n#R你的禁言时间：1.5小时");

  // A mute of one second ends at the next check, with its mail.
  send(gm, mute(p.name, 1, "短"));
  // Clears the mute's own mail away, so that the mail counted below can only come from the check.
  drain(p);
  // This puts the clock exactly on the end of the mute, so the check has to lift a mute whose end
  // equals the present second.
  core::clock::advance(std::chrono::seconds(1));
  run_online_check();
  EXPECT_EQ(cached(1).integer("禁言"), 0);
  // The check also offers the quests of the player's level.
  const std::vector<字节集> mails = of_command(drain(p), 0xA001);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mail_of(mails[0]).title, "解禁公告");
}

TEST_F(GmRights, MuteOfAnOfflineCharacterOrOfNobody) {
  Player& gm = in_game(0, "禁" + tag_ + "甲", true);
  character(1, "禁" + tag_ + "丙");
  core::clock::fix(core::clock::now());

  Heard to_gm = heard(send(gm, mute("禁" + tag_ + "丙", 3600, "离线")));
  ASSERT_EQ(to_gm.rest.size(), 1u);
  EXPECT_EQ(tip_text(to_gm.rest[0]), "禁言成功!");
  EXPECT_EQ(to_gm.shouts.size(), 1u);
  // Read from the database, as the character is not playing. The mute and its mail both go into
  // the stored rows.
  EXPECT_EQ(stored(1).integer("禁言"), 1);
  EXPECT_EQ(stored(1).integer("禁言时间"), 取时间戳() + 3600);
  EXPECT_EQ(titles(stored_mailbox(1)), std::vector<std::string>{"GM禁言公告"});
  // Sending mail to an offline character must not leave a mailbox behind in the cache.
  EXPECT_FALSE(文档缓存().exists(std::to_string(id(1)) + "邮件"));

  // Nobody of that name: no notice, no mail.
  EXPECT_EQ(tip_text(only_reply(gm, mute("无人" + tag_, 3600, "x"))), "没有这个角色");
}

TEST_F(GmRights, BlockKeepsThePlayerConnectedAndRefusesHisEntryUntilItEnds) {
  Player& gm = in_game(0, "封" + tag_ + "甲", true);
  Player& p = in_game(1, "封" + tag_ + "乙");
  core::clock::fix(core::clock::now());

  // The GM gets neither a reply nor a shout for a block; the notice goes to the player.
  EXPECT_TRUE(send(gm, block(p.id, 600)).empty());
  const std::vector<字节集> told = drain(p);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(notice_text(told[0]), "#n角色被GM封闭! ");
  EXPECT_EQ(playing(1), p.connection);
  EXPECT_EQ(cached(1).integer("封闭角色"), 1);
  EXPECT_EQ(cached(1).integer("封闭时长"), 取时间戳() + 600);

  p.client->close();
  // The next entry may start only when the old session has left the game and its save has ended,
  // or it would overlap with the logout.
  ASSERT_TRUE(test_support::eventually([&] { return playing(1) == 0; }));
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  auto refused = enter_again(1, p.name);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(notice_text(*refused), "#n角色已被GM封闭! ");
  EXPECT_EQ(playing(1), 0);

  // Once its time has passed the entry lifts the block.
  const net::ConnectionId refused_session = players_.back().connection;
  players_.back().client->close();
  ASSERT_TRUE(test_support::eventually([&] {
    const auto ids = net::tcp_server().connection_ids();
    return std::find(ids.begin(), ids.end(), refused_session) == ids.end();
  }));
  // (The end is moved rather than the clock: ten minutes on would end every session.)
  core::run_on_logic([&] {
    角色文档 d = 取角色(id(1));
    d.set_int("封闭时长", 取时间戳() - 1);
    ASSERT_TRUE(置角色(d));
  });
  auto entered = enter_again(1, p.name);
  ASSERT_TRUE(entered.has_value());
  EXPECT_NE(notice_text(*entered), "#n角色已被GM封闭! ");
  EXPECT_TRUE(test_support::eventually([&] { return playing(1) != 0; }));
  // The entry itself cleared the flag; no check was run in between.
  EXPECT_EQ(cached(1).integer("封闭角色"), 0);
}

TEST_F(GmRights, BanByAccountOrSid) {
  Player& gm = in_game(0, "封" + tag_ + "甲", true);
  Player& first = in_game(1, "封" + tag_ + "乙");
  character(2, "封" + tag_ + "丙", 1000, 1);  // the account's second character
  account_row(3, "o'n\\e" + tag_);
  character(3, "封" + tag_ + "丁");
  core::clock::fix(core::clock::now());
  // The ban column holds "1|" and the second the ban ends. The sum is made in 64 bits, so it
  // cannot overflow the 32-bit timestamp. The same fixed clock gives the date in the shout.
  const std::string until = "1|" + std::to_string(static_cast<std::int64_t>(取时间戳()) + 99999999);
  const std::string date = core::long_date_time_text(core::clock::now() + std::chrono::seconds(99999999));
  // The words are repeated inside one tip, so one packet is still expected.
  const std::string done = "封号成功!封号成功!封号成功!封号成功!封号成功!";
  const std::string failed = "封号失败!封号失败!封号失败!封号失败!封号失败!";
  auto ban_by = [&](std::uint16_t command, const std::string& target) {
    Heard h = heard(send(gm, ban(command, target)));
    // EXPECT and not ASSERT, because ASSERT returns without a value and the lambda has to return
    // one.
    EXPECT_EQ(h.rest.size(), 1u) << target;
    return std::make_pair(h.rest.empty() ? "" : tip_text(h.rest[0]), h.shouts);
  };

  // The account has two characters; the shout names the one in the game.
  EXPECT_EQ(ban_by(0x3AE4, account(1)),
            std::make_pair(done, std::vector<Shout>{{7, "玩家#Y" + first.name + "#n被客服封闭到：" + date}}));
  EXPECT_EQ(rights(1).first, until);
  const Heard told = heard(drain(first));
  ASSERT_EQ(told.rest.size(), 1u);
  EXPECT_EQ(notice_text(told.rest[0]), "账号被gm封闭! ");
  EXPECT_EQ(playing(1), first.connection);

  // D0C2 is the same command; the SID form names the character it carries.
  EXPECT_EQ(ban_by(0xD0C2, "封号SID：" + std::to_string(sid(3)) + "|" + std::to_string(id(3))),
            std::make_pair(done, std::vector<Shout>{{7, "玩家#Y封" + tag_ + "丁#n被客服封闭到：" + date}}));
  EXPECT_EQ(rights(3).first, until);

  // An account with quotes in its name is found as it is; one without a row bans nobody.
  account_sql_->exec("UPDATE accounts SET ban = '0' WHERE sid = '" + std::to_string(sid(3)) + "'");
  EXPECT_EQ(ban_by(0x3AE4, "o'n\\e" + tag_).first, done);
  EXPECT_EQ(rights(3).first, until);
  EXPECT_EQ(ban_by(0x3AE4, "无此号" + tag_), std::make_pair(failed, std::vector<Shout>{}));
  // With nothing between "SID：" and the bar there is no account to ban, even though the character
  // id behind it exists.
  EXPECT_EQ(ban_by(0x3AE4, "SID：|" + std::to_string(id(3))), std::make_pair(failed, std::vector<Shout>{}));

  // An empty target does nothing; an item kind is read as an item request, never a ban.
  EXPECT_TRUE(send(gm, ban(0x3AE4, "")).empty());
  // Read as an item request, the first two bytes of the ban's zero duration become the level,
  // hence the answer about level 0.
  EXPECT_EQ(tip_text(only_reply(gm, ban(0x3AE4, "枪"))), "没有0级的枪");
  EXPECT_EQ(rights(0).first, "0");
}

TEST_F(GmRights, OperatorButtons) {
  using console::客服操作;
  Player& p = in_game(1, "客" + tag_ + "乙");
  account_row(2, account(2));
  character(2, "客" + tag_ + "丙");
  const std::string other = "客" + tag_ + "丙";

  // The rows run in order and build on each other: account 2 still has ban "1" in the last row
  // because the row before it set it. Both columns are checked each time, so a button that touches
  // the other one fails.
  const struct {
    客服操作 op;
    int n;
    std::string ban, quanxian;  // the account's columns afterwards
    const char* notice;         // B054 to the player in the game; "" none
    const char* shout;          // behind the name
  } cases[] = {
      {客服操作::封角色, 1, "1", "0", "账号被GM封闭 ", "被客服永久封闭"},
      {客服操作::解封角色, 1, "0", "0", "", "被客服解封角色"},
      {客服操作::设为GM, 1, "0", "1000", "账号被设置为本区客服，重新登录！ ", "被GM设置为本区客服！#33m"},
      {客服操作::取消GM, 1, "0", "0", "取消客服资格，请重新登录！ ", "被GM取消客服资格！"},
      {客服操作::封角色, 2, "1", "0", "", "被客服永久封闭"},
      {客服操作::设为GM, 2, "1", "1000", "", "被GM设置为本区客服！#33m"},
  };
  for (const auto& c : cases) {
    const std::string name = c.n == 1 ? p.name : other;
    EXPECT_EQ(button(c.op, name), "");
    EXPECT_EQ(rights(c.n), std::make_pair(c.ban, c.quanxian)) << name;
    // The player in the game hears the shouts about the offline character too, so his client
    // serves for both.
    const Heard told = heard(drain(p));
    EXPECT_EQ(told.shouts, (std::vector<Shout>{{7, "玩家#Y" + name + "#n" + c.shout}})) << name;
    if (*c.notice == '\0') {
      EXPECT_TRUE(told.rest.empty()) << net_test::commands_of(told.rest);
    } else {
      ASSERT_EQ(told.rest.size(), 1u);
      EXPECT_EQ(notice_text(told.rest[0]), c.notice);
    }
  }
  // The notices ask for a new login, but no button has closed the session.
  EXPECT_EQ(playing(1), p.connection);

  // By id, the notices name the stored name.
  EXPECT_EQ(button(客服操作::解封角色, std::to_string(id(2)), console::k按ID), "");
  EXPECT_EQ(rights(2).first, "0");
  EXPECT_EQ(heard(drain(p)).shouts, (std::vector<Shout>{{7, "玩家#Y" + other + "#n被客服解封角色"}}));

  // A name nobody has, a name with a quote in it, an id without a character, and a real name given
  // where an id is expected.
  for (const auto& [name, mode] : {std::pair<std::string, std::string_view>{"无人" + tag_, console::k按名字},
                                   {"x'" + tag_, console::k按名字},
                                   {std::to_string(id(5)), console::k按ID},
                                   {p.name, console::k按ID}}) {
    EXPECT_EQ(button(客服操作::封角色, name, mode), "没有这个角色") << name;
  }
  // Four refused buttons have sent the player nothing, neither a notice nor a shout.
  EXPECT_TRUE(drain(p).empty());
}

// A mute from the window has no end: the check leaves it, 解禁 ends it and keeps the time.
TEST_F(GmRights, WindowMuteOutlivesTheCheckUntilLifted) {
  using console::客服操作;
  Player& p = in_game(1, "客" + tag_ + "乙");
  character(2, "客" + tag_ + "丙");

  EXPECT_EQ(button(客服操作::禁言, p.name), "");
  EXPECT_EQ(heard(drain(p)).shouts, (std::vector<Shout>{{7, "玩家#Y" + p.name + "#n被客服永久禁言"}}));
  EXPECT_EQ(cached(1).integer("禁言"), 1);
  run_online_check();
  EXPECT_EQ(cached(1).integer("禁言"), 1);
  // Filtered for mail, since the check may send other packets; a lifted mute would have brought
  // its 解禁公告.
  EXPECT_TRUE(of_command(drain(p), 0xA001).empty());

  EXPECT_EQ(button(客服操作::解禁, p.name), "");
  EXPECT_EQ(heard(drain(p)).shouts, (std::vector<Shout>{{7, "玩家#Y" + p.name + "#n被客服解除禁言"}}));
  EXPECT_EQ(cached(1).integer("禁言"), 0);
  // No 32-bit timestamp can pass this value, which is how the mute has no end.
  EXPECT_EQ(cached(1).integer("禁言时间"), std::numeric_limits<std::int32_t>::max());

  // Out of the game the row changes.
  EXPECT_EQ(button(客服操作::禁言, "客" + tag_ + "丙"), "");
  EXPECT_EQ(stored(2).integer("禁言"), 1);
  EXPECT_EQ(button(客服操作::禁言, "无人" + tag_), "没有这个角色");
}

}  // namespace
