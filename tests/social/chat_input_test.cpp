// Chat input (40 62) and private chat (50 6E) over the real socket: who hears a line on
// each channel, the gates in order, the test commands of a GM, and the monitor logs.
#include "social/chat/chat_input.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "chat_fixture.h"
#include "console/gm_request.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/text.h"
#include "net/bytes_text.h"
#include "social/chat/chat_packet.h"
#include "social/friends/private_chat.h"
#include "social/teams/team_table.h"
#include "support/sample_data.h"
#include "support/stalled_database.h"

namespace {

using social_test::ChatTest;

// A switch set for the test's length.
class Switch {
 public:
  Switch(std::atomic<std::int32_t>& flag, std::int32_t value) : flag_(flag), old_(flag.load()) { flag_ = value; }
  ~Switch() { flag_ = old_; }

 private:
  std::atomic<std::int32_t>& flag_;
  std::int32_t old_;
};

class ChatInput : public ChatTest {
 protected:
  // A character who may chat: a member, level 20, who has recharged.
  void speaker(int n, const std::string& extra = "") {
    character(id(n), R"("等级":20,"头像":6001,"会员":)" + std::to_string(now_ + 86400) + R"(,"累计":1)" +
                         (extra.empty() ? "" : "," + extra));
  }
  // A GM's session on the character.
  test_support::ProtocolClient& gm_online(int character_id) { return online(character_id, "", 1000); }
  static void place(int character_id, int map) {
    logic([&] {
      坐标记录 target;
      客户表().置坐标(客户表().ID取客户(character_id), 坐标记录{10, 20, 1, map}, target, false);
    });
  }

  static std::string text16(std::string_view utf8) {
    封包写入类 w;
    w.写文本_短长度(utf8, true, true);
    return net_test::hex(w.取字节集());
  }
  static std::string line(int channel, std::string_view text, std::string_view link = {}) {
    return "40 62 " + be16(channel) + " 00 00 00 00 " + text16(text) + " 00 00 " + text8(link) + " 00 00 00 00 00";
  }

  // The chat lines (3F FF) a client got up to the marker notice every client hears after a
  // request: "<channel> <text>".
  static std::vector<std::string> heard(test_support::ProtocolClient& client) {
    std::vector<std::string> lines;
    while (auto p = client.read_packet()) {
      if (net_test::command_code(*p) != 0x3FFF) continue;
      const Line l = line_of(*p);
      if (l.text == kMarker) return lines;
      lines.push_back(std::to_string(l.channel) + " " + l.text);
    }
    ADD_FAILURE() << "the marker never came";
    return lines;
  }
  // Sends the request and answers what the sender got besides the chat lines; then the
  // marker goes to everyone.
  // A second passes before each line: the lines of a case stay within the chat rate.
  static std::vector<std::string> say(test_support::ProtocolClient& client, const std::string& request) {
    core::clock::advance(std::chrono::seconds(1));
    std::vector<std::string> other;
    for (const 字节集& p : replies(client, request)) {
      if (net_test::command_code(p) == 0x3FFF) {
        pending_.push_back(p);
      } else {
        other.push_back(describe(p));
      }
    }
    logic([] { 系统_喊话(99, kMarker); });
    return other;
  }
  // The sender's own chat lines of its last request, then up to the marker.
  static std::vector<std::string> heard_by_sender(test_support::ProtocolClient& client) {
    std::vector<std::string> lines;
    for (const 字节集& p : pending_) lines.push_back(std::to_string(line_of(p).channel) + " " + line_of(p).text);
    pending_.clear();
    for (const std::string& l : heard(client)) lines.push_back(l);
    return lines;
  }
  static std::vector<std::string> last_lines(std::string_view channel, std::size_t n) {
    const std::vector<std::string> all = core::ConsoleModel::instance().log_lines(channel);
    return {all.end() - static_cast<std::ptrdiff_t>(std::min(n, all.size())), all.end()};
  }

  static constexpr const char* kMarker = "测试标记";
  static inline std::vector<字节集> pending_;
};

TEST_F(ChatInput, EachChannelReachesItsAudience) {
  for (int n = 0; n < 5; ++n) speaker(n);
  test_support::ProtocolClient& sender = gm_online(id(0));  // a GM itself: never a copy of its own
  test_support::ProtocolClient& neighbour = online(id(1));
  test_support::ProtocolClient& gm = gm_online(id(2));
  test_support::ProtocolClient& mate = online(id(3));
  test_support::ProtocolClient& stranger = online(id(4));
  place(id(0), 1000);
  place(id(1), 1000);
  place(id(2), 1000);
  place(id(3), 5000);
  place(id(4), 5000);
  logic([&] {
    std::int32_t team = 0;
    ASSERT_TRUE(队伍表().创建队伍(connection_of(id(0)), id(0), team));
    ASSERT_TRUE(队伍表().增加队员(team, connection_of(id(3)), id(3)));
    队伍表().暂离队伍(connection_of(id(3)));
  });
  struct Case {
    int channel;
    std::vector<std::size_t> times;  // sender, neighbour, gm, mate, stranger
  };
  const Case cases[] = {
      {1, {1, 1, 2, 0, 0}},   // the map, and the GM a copy
      {2, {1, 1, 1, 1, 1}},   // everyone
      {4, {1, 0, 1, 1, 0}},   // the team with its away member, and the GM
      {9, {0, 0, 0, 0, 0}},
      {12, {0, 0, 0, 0, 0}},
      {3, {0, 0, 0, 0, 0}},
  };
  test_support::ProtocolClient* clients[] = {&sender, &neighbour, &gm, &mate, &stranger};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.channel);
    const std::string text = "频道" + std::to_string(k.channel);
    EXPECT_EQ(say(sender, line(k.channel, text)), std::vector<std::string>{});
    for (std::size_t i = 0; i < 5; ++i) {
      const auto got = i == 0 ? heard_by_sender(sender) : heard(*clients[i]);
      EXPECT_EQ(got, std::vector<std::string>(k.times[i], std::to_string(k.channel) + " " + text)) << "client " << i;
    }
  }
}

TEST_F(ChatInput, WithoutATeamTheTeamLineReachesOnlyTheGms) {
  speaker(0);
  speaker(1);
  speaker(2);
  test_support::ProtocolClient& sender = online(id(0));
  test_support::ProtocolClient& gm = gm_online(id(1));
  test_support::ProtocolClient& other = online(id(2));
  say(sender, line(4, "有人吗"));
  EXPECT_EQ(heard_by_sender(sender), std::vector<std::string>{});
  EXPECT_EQ(heard(gm), std::vector<std::string>{"4 有人吗"});
  EXPECT_EQ(heard(other), std::vector<std::string>{});
}

TEST_F(ChatInput, TheLoudspeakerCostsOneHorn) {
  speaker(0);
  speaker(1);
  test_support::ProtocolClient& sender = online(id(0));
  test_support::ProtocolClient& other = online(id(1));
  const struct {
    const char* what;
    std::string bag;
    std::vector<std::string> reply;
    std::size_t heard;
    int left;
  } cases[] = {
      {"a bound horn is used like any", R"({"41":)" + character_test::item_stack("喇叭", 2, 1) + "}",
       {"FFF5", "5001 你使用了一个#R喇叭"}, 1, 1},
      {"no horn", "{}", {"1FE5 您的背包中没有喇叭"}, 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    cache(id(0), "背包", k.bag);
    // No "jia" in the line: the advertisers' syllable would stop it at the first gate.
    EXPECT_EQ(say(sender, line(30, "你们好")), k.reply);
    EXPECT_EQ(heard_by_sender(sender).size(), k.heard);
    EXPECT_EQ(heard(other).size(), k.heard);
    EXPECT_EQ(bag_units(id(0), "喇叭"), k.left);
  }
}

TEST_F(ChatInput, TheGatesRefuseInOrderAndTheLineIsLoggedFirst) {
  const std::string member = R"("会员":)" + std::to_string(now_ + 86400);
  const std::string expired = R"("会员":)" + std::to_string(now_ - 1);
  struct Case {
    const char* what;
    std::string members;
    const char* text;
    const char* link;
    int closed;
    int paid;
    const char* tip;
  };
  const Case cases[] = {
      {"a sensitive line", member + R"(,"等级":20,"累计":1)", "加我1234567", "", 0, 0, "1FE5 聊天内容包含非法字符!"},
      {"a sensitive line with a card", member + R"(,"等级":20,"累计":1)", "加我1234567", "称谓=x", 0, 0,
       "1FE5 聊天内容包含非法字符!"},
      {"chat closed", member + R"(,"等级":20,"累计":1)", "你好", "", 1, 0, "1FE5 GM没有开启聊天功能!"},
      {"membership over", expired + R"(,"等级":20,"累计":1)", "你好", "", 0, 0,
       "1FE5 为防止骗子横行!非#R位列仙班#n玩家禁止喊话!"},
      {"below level 10", member + R"(,"等级":9,"累计":1)", "你好", "", 0, 0,
       "1FE5 为防止骗子横行!等级低于#R10#n级玩家禁止喊话!"},
      {"paid chat without recharge", member + R"(,"等级":20,"累计":0)", "你好", "", 0, 1,
       "1FE5 为防止骗子横行!非#R付费#n玩家禁止喊话!(游戏内充值任意金额即可!)"},
      {"unpaid chat lets it pass, the mute does not", member + R"(,"等级":20,"累计":0,"禁言":1)", "你好", "", 0, 0,
       "1FE5 你被禁言了!"},
  };
  test_support::ProtocolClient& sender = online(id(0));
  speaker(1);
  test_support::ProtocolClient& other = online(id(1));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), k.members);
    const Switch closed(禁止世界, k.closed);
    const Switch paid(付费说话, k.paid);
    EXPECT_EQ(say(sender, line(2, k.text, k.link)), std::vector<std::string>{k.tip});
    EXPECT_EQ(heard(other), std::vector<std::string>{});
    const auto logged = last_lines("世界日志", 1);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_TRUE(logged[0].ends_with(" 检" + std::to_string(id(0)) + "：" + k.text)) << logged[0];
  }
}

TEST_F(ChatInput, EveryBoxLogsItsChannel) {
  speaker(0);
  test_support::ProtocolClient& sender = online(id(0));
  const struct {
    int channel;
    const char* box;
  } cases[] = {{1, "当前日志"}, {2, "世界日志"}, {4, "组队日志"}};
  const std::string name = "检" + std::to_string(id(0));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.box);
    const std::string text = "记录" + std::to_string(k.channel);
    say(sender, line(k.channel, text));
    heard_by_sender(sender);
    const auto logged = last_lines(k.box, 1);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_TRUE(logged[0].ends_with(" " + name + "：" + text)) << logged[0];
  }
  // A channel the server does not know: nobody hears it and no box logs it.
  std::vector<std::size_t> before;
  for (const auto& k : cases) before.push_back(core::ConsoleModel::instance().log_lines(k.box).size());
  say(sender, line(3, "无此频道"));
  EXPECT_EQ(heard_by_sender(sender), std::vector<std::string>{});
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(core::ConsoleModel::instance().log_lines(cases[i].box).size(), before[i]) << cases[i].box;
  }
}

TEST_F(ChatInput, AConnectionWithoutACharacterIsDroppedSilently) {
  speaker(0);
  test_support::ProtocolClient& other = online(id(0));
  std::unique_ptr<test_support::ProtocolClient> stranger;
  const net::ConnectionId nobody = anonymous(stranger);
  const std::size_t logged = core::ConsoleModel::instance().log_lines("世界日志").size();
  const 字节集 bytes = 十六进制到字节集(line(2, "你好"));
  EXPECT_TRUE(packets_of(*stranger, nobody, [&] {
                封包读取类 r(std::span<const std::uint8_t>(bytes).subspan(2));
                聊天_处理喊话(nobody, r);
              }).empty());
  logic([] { 系统_喊话(99, kMarker); });
  EXPECT_EQ(heard(other), std::vector<std::string>{});
  EXPECT_EQ(core::ConsoleModel::instance().log_lines("世界日志").size(), logged);
}

TEST_F(ChatInput, TheTestCommandsAreAGmsWhileTheSwitchIsOn) {
  const Switch commands(口令开关, 1);
  speaker(0, R"("经验":0)");
  speaker(1, R"("经验":0)");
  test_support::ProtocolClient& gm = gm_online(id(0));
  test_support::ProtocolClient& player = online(id(1));
  place(id(0), 1000);
  struct Case {
    const char* what;
    bool by_gm;
    const char* text;
    bool delivered;
    std::vector<std::string> tips;  // besides panels and the like: the tips only
  };
  const Case cases[] = {
      {"a nine-digit amount does nothing", true, "获得经验123456789", false, {}},
      {"the position, then the line goes on", true, "我在哪坐标", true, {"1FE5 10，20，1000"}},
      {"a player's command word is chat", false, "获得经验100", true, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test_support::ProtocolClient& client = k.by_gm ? gm : player;
    std::vector<std::string> tips;
    for (const std::string& d : say(client, line(2, k.text))) {
      if (d.starts_with("1FE5")) tips.push_back(d);
    }
    EXPECT_EQ(tips, k.tips);
    EXPECT_EQ(heard_by_sender(client).size(), k.delivered ? 1u : 0u);
    heard(k.by_gm ? player : gm);
  }
  EXPECT_EQ(cached(id(1), "角色").integer("经验"), 0);

  // Two command words: the first in the commands' order runs (经验 before 宠物).
  say(gm, line(2, "获得宠物青蛙获得经验100"));
  EXPECT_EQ(heard_by_sender(gm), std::vector<std::string>{});
  EXPECT_EQ(cached(id(0), "角色").integer("统计经验"), 100);
  EXPECT_EQ(cached(id(0), "宠物").size(), 0u);
  const auto audit = last_lines(console::kGmAuditChannel, 1);
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_NE(audit[0].find("检" + std::to_string(id(0))), std::string::npos) << audit[0];
  EXPECT_NE(audit[0].find("获得宠物青蛙获得经验100"), std::string::npos) << audit[0];
}

// A title's owner in the game is found by the id its document carries, never by its name
// in the database: with the game database stalled a GM who grants himself a title hears
// of it at once, and another player is answered meanwhile.
TEST_F(ChatInput, ATitleIsToldToItsOwnerWithoutAskingTheDatabase) {
  using namespace std::chrono_literals;
  const Switch commands(口令开关, 1);
  speaker(0);
  speaker(1);
  test_support::ProtocolClient& gm = gm_online(id(0));
  test_support::ProtocolClient& other = online(id(1));
  test_support::StalledGameDatabase database(settings_);
  ASSERT_TRUE(database.ok());
  core::clock::advance(1s);
  ASSERT_TRUE(gm.send_packet_hex(line(2, "获得称号天下无双")));
  // The stall lasts until the test ends it: the usual limit serves, a read on the pooled
  // connection waiting out its minute; a fresh connection gives up after its three-second
  // connect limit, about the reply's own, so none may have failed by the tip.
  ASSERT_TRUE(other.send_packet_hex("A0 30"));
  const auto time = other.read_packet();
  ASSERT_TRUE(time.has_value()) << "another player waited on the database";
  EXPECT_EQ(net_test::command_code(*time), 0xA031);
  for (;;) {
    const auto packet = gm.read_packet();
    ASSERT_TRUE(packet.has_value()) << "the owner was not told";
    if (describe(*packet) == "1FE5 你获得了称号#Y天下无双") break;
  }
  EXPECT_EQ(游戏库连接池().last_connect_error(), "") << "something asked the stalled database and gave up";
  EXPECT_EQ(cached(id(0), "角色").text("称谓"), "天下无双");
}

TEST_F(ChatInput, TheEquipmentAndXFiveCommandsGiveTheirPieces) {
  const Switch commands(口令开关, 1);
  ASSERT_TRUE(test_support::load_sample_table("装备配置"));
  speaker(0);
  cache(id(0), "背包", "{}");
  test_support::ProtocolClient& gm = gm_online(id(0));
  say(gm, line(2, "获得装备80"));
  EXPECT_EQ(heard_by_sender(gm), std::vector<std::string>{});
  // "获得X5" in either case: a level-80 piece of jewellery with 所有相性 5.
  say(gm, line(2, "获得x5"));
  EXPECT_EQ(heard_by_sender(gm), std::vector<std::string>{});
  const 配置表 bag = cached(id(0), "背包");
  test_support::unload_table("装备配置");
  文档缓存().remove(key(id(0), "背包"));
  EXPECT_EQ(bag.member_names(), (std::vector<std::string>{"41", "42"}));
  EXPECT_EQ(bag.integer("//41.0.205"), 80);
  const int worn_at = bag.integer("//41.0.202");  // equipment, never jewellery
  EXPECT_TRUE(worn_at == 1 || worn_at == 2 || worn_at == 3 || worn_at == 10) << worn_at;
  EXPECT_GE(bag.integer("//42.0.202"), 4);
  EXPECT_LE(bag.integer("//42.0.202"), 6);
  EXPECT_EQ(bag.object("//42.2").dump(), R"({"221":5})");
}

TEST_F(ChatInput, WithTheSwitchOffAGmsCommandWordIsChat) {
  const Switch commands(口令开关, 0);
  speaker(0, R"("经验":0)");
  test_support::ProtocolClient& gm = gm_online(id(0));
  say(gm, line(2, "获得经验100"));
  EXPECT_EQ(heard_by_sender(gm), std::vector<std::string>{"2 获得经验100"});
  EXPECT_EQ(cached(id(0), "角色").integer("统计经验"), 0);
}

TEST_F(ChatInput, TheRechargeCommandGrantsAtTheRatios) {
  const Switch commands(口令开关, 1);
  core::ConsoleModel::instance().set_edit("编辑框22", "2");
  core::ConsoleModel::instance().set_edit("编辑框30", "3");
  speaker(0, R"("积分":0,"抽奖":0)");
  test_support::ProtocolClient& gm = gm_online(id(0));
  say(gm, line(2, "获得充值50"));
  EXPECT_EQ(heard_by_sender(gm), std::vector<std::string>{});
  const 配置表 after = cached(id(0), "角色");
  EXPECT_EQ(after.integer("累计"), 51);
  EXPECT_EQ(after.integer("积分"), 100);
  EXPECT_EQ(after.integer("抽奖"), 150);
}

TEST_F(ChatInput, LongLinesAreDroppedUnlogged) {
  speaker(0);
  test_support::ProtocolClient& sender = online(id(0));
  // The line with a relay text of the given bytes behind its u16 length.
  const auto relayed = [](std::string_view text, std::size_t relay) {
    std::string hex = "40 62 00 02 00 00 00 00 " + text16(text) + " 00 00 00 00 00 00 " + be16(static_cast<int>(relay));
    for (std::size_t i = 0; i < relay; ++i) hex += " 62";
    return hex;
  };
  const struct {
    const char* what;
    std::string request;
    bool delivered;
  } cases[] = {
      {"a text past 1,024 bytes", line(2, std::string(1025, 'a')), false},
      {"a relay text past 1,024 bytes", relayed("你好", 1025), false},
      {"a text of 1,024 bytes", line(2, std::string(1024, 'a')), true},
      {"a relay text of 1,024 bytes", relayed("你好", 1024), true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const std::size_t before = core::ConsoleModel::instance().log_lines("世界日志").size();
    EXPECT_EQ(say(sender, k.request), std::vector<std::string>{});
    EXPECT_EQ(heard_by_sender(sender).size(), k.delivered ? 1u : 0u);
    EXPECT_EQ(core::ConsoleModel::instance().log_lines("世界日志").size(), before + (k.delivered ? 1 : 0));
  }
}

// A flood of pipelined lines reaches the channel at the session's chat rate: five at once,
// then two a second; what is over it is neither heard nor logged.
TEST_F(ChatInput, PipelinedLinesPassAtTheChatRate) {
  speaker(0);
  speaker(1);
  test_support::ProtocolClient& sender = online(id(0));
  test_support::ProtocolClient& other = online(id(1));
  const std::size_t logged = core::ConsoleModel::instance().log_lines("世界日志").size();
  pipeline(sender, std::vector<std::string>(12, line(2, std::string(1000, 'a'))));
  logic([] { 系统_喊话(99, kMarker); });
  EXPECT_EQ(heard(other).size(), 5u);
  EXPECT_EQ(core::ConsoleModel::instance().log_lines("世界日志").size(), logged + 5);

  core::clock::advance(std::chrono::seconds(1));
  pipeline(sender, std::vector<std::string>(4, line(2, "再来")));
  logic([] { 系统_喊话(99, kMarker); });
  EXPECT_EQ(heard(other).size(), 2u);
}

// Cards are made only for lines that reach someone: not on the channels nobody hears, and
// not for a loudspeaker line without a horn. Card keys count the cards of their second,
// so the next card shows whether any was made in between.
TEST_F(ChatInput, OnlyDeliveredLinesMakeCards) {
  speaker(0);
  speaker(1);
  test_support::ProtocolClient& sender = online(id(0));
  test_support::ProtocolClient& other = online(id(1));
  cache(id(0), "背包", "{}");
  const std::string linked = line(2, "看{附灵阵=}", "附灵阵=x");
  // The key the line heard by the other player links to: what follows the last "=".
  const auto next_key = [&] {
    pipeline(sender, {linked});
    logic([] { 系统_喊话(99, kMarker); });
    std::string key;
    while (auto p = other.read_packet()) {
      if (net_test::command_code(*p) != 0x3FFF) continue;
      const Line l = line_of(*p);
      if (l.text == kMarker) break;
      key = l.link.substr(l.link.rfind('=') + 1);
    }
    return key;
  };
  const std::string first = next_key();
  ASSERT_GT(first.size(), 10u) << first;
  pipeline(sender, {line(9, "看{附灵阵=}", "附灵阵=x"), line(12, "看{附灵阵=}", "附灵阵=x"),
                    line(30, "看{附灵阵=}", "附灵阵=x")});
  EXPECT_EQ(next_key(), first.substr(0, 10) + std::to_string(std::stoi(first.substr(10)) + 1));
}

// One speaker holds at most twenty cards at a time: the lines past them still go out, but
// their links find nothing; once the first cards have expired new ones are stored again.
TEST_F(ChatInput, ASpeakerHoldsABoundedNumberOfCards) {
  speaker(0);
  speaker(1);
  test_support::ProtocolClient& sender = online(id(0));
  test_support::ProtocolClient& viewer = online(id(1));
  for (int n = 0; n < 22; ++n) {
    say(sender, line(2, "看{附灵阵=}", "附灵阵=x"));
    heard_by_sender(sender);
    heard(viewer);
  }
  // Line n went out at now_ + n + 1, the first card of its second.
  std::vector<std::string> keys;
  for (int n = 0; n < 22; ++n) keys.push_back(std::to_string(now_ + n + 1) + "1");
  const auto card_of = [&](const std::string& key) { return replies_described(viewer, f908(20001, {key})); };
  EXPECT_NE(card_of(keys[19]), std::vector<std::string>{"1FE5 属性已过期!"}) << "the twentieth is stored";
  EXPECT_EQ(card_of(keys[20]), std::vector<std::string>{"1FE5 属性已过期!"}) << "the twenty-first is not";
  EXPECT_EQ(card_of(keys[21]), std::vector<std::string>{"1FE5 属性已过期!"});

  core::clock::advance(std::chrono::seconds(600));
  say(sender, line(2, "看{附灵阵=}", "附灵阵=x"));
  heard_by_sender(sender);
  heard(viewer);
  EXPECT_NE(card_of(std::to_string(now_ + 623) + "1"), std::vector<std::string>{"1FE5 属性已过期!"});
}

class PrivateChat : public ChatTest {
 protected:
  static std::string request(int target, std::string_view text) {
    封包写入类 w;
    w.写十六进制("50 6E 00 00");
    w.写文本("");
    w.写整数(0, true);
    w.写文本_短长度(text, true, true);
    w.写整数(0, true);
    w.写整数(0, true);
    w.写文本(整数到十六进制文本(target));
    return net_test::hex(w.取字节集());
  }
  static std::vector<std::string> friends_log() { return core::ConsoleModel::instance().log_lines("好友日志"); }
};

TEST_F(PrivateChat, BothSidesGetTheSamePacket) {
  character(id(0), R"("等级":45,"头像":6001)");
  character(id(1));
  test_support::ProtocolClient& sender = online(id(0));
  test_support::ProtocolClient& target = online(id(1));
  const std::size_t logged = friends_log().size();
  const auto mine = replies(sender, request(id(1), "在吗"));
  ASSERT_EQ(mine.size(), 1u);
  const auto theirs = target.read_packet();
  ASSERT_TRUE(theirs.has_value());
  EXPECT_EQ(net_test::hex(*theirs), net_test::hex(mine[0]));
  EXPECT_EQ(payload(mine[0]), "3F FF 00 09 " + be32(id(0)) + " " + text8("检" + std::to_string(id(0))) +
                                  " 00 04 D4 DA C2 F0 " + be32(now_) + " 00 00 " + text8("测试1线") +
                                  " 00 00 00 00 FF FF 00 00 00 00 00 00 00 00 06 97 3C DD 00 06 01 31 04 " +
                                  text8(整数到十六进制文本(id(0))) + " 01 BD 01 00 00 1F 02 00 2D 00 28 07 17 71 03 BE 01 00 03 2E 04 " +
                                  text8(整数到十六进制文本(id(1))));
  ASSERT_EQ(friends_log().size(), logged + 1);
  EXPECT_TRUE(friends_log().back().ends_with(" 检" + std::to_string(id(0)) + ">检" + std::to_string(id(1)) + "：在吗"))
      << friends_log().back();
}

TEST_F(PrivateChat, ToOneselfTwiceLoggedOnce) {
  character(id(0));
  test_support::ProtocolClient& sender = online(id(0));
  const std::size_t logged = friends_log().size();
  const auto mine = replies(sender, request(id(0), "自言自语"));
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[0], mine[1]);
  EXPECT_EQ(friends_log().size(), logged + 1);
}

// Pipelined private lines of a kilobyte reached the target as fast as the sender could
// write them, until the target's send limit cut it off; now they come at the chat rate,
// shared with the channels, and only those are logged.
TEST_F(PrivateChat, AFloodReachesTheTargetAtTheChatRate) {
  character(id(0));
  character(id(1));
  test_support::ProtocolClient& sender = online(id(0));
  test_support::ProtocolClient& target = online(id(1));
  const std::size_t logged = friends_log().size();
  pipeline(sender, std::vector<std::string>(30, request(id(1), std::string(1000, 'b'))));
  std::size_t got = 0;
  for (const 字节集& p : replies_to(target)) got += net_test::command_code(p) == 0x3FFF;
  EXPECT_EQ(got, 5u);
  EXPECT_EQ(friends_log().size(), logged + 5);
  core::clock::advance(std::chrono::seconds(1));
  pipeline(sender, std::vector<std::string>(3, request(id(1), "还在吗")));
  got = 0;
  for (const 字节集& p : replies_to(target)) got += net_test::command_code(p) == 0x3FFF;
  EXPECT_EQ(got, 2u);
}

TEST_F(PrivateChat, RefusalsDeliverAndLogNothing) {
  character(id(1));
  test_support::ProtocolClient& sender = online(id(0));
  test_support::ProtocolClient& target = online(id(1));
  const struct {
    const char* what;
    const char* members;
    int to;
    std::string text;
    std::vector<std::string> reply;
  } cases[] = {
      {"the target is offline", "", id(5), "你好", {"1FE5 对面不在线！"}},
      {"a muted sender", R"("禁言":1)", id(1), "你好", {"1FE5 你被禁言了!"}},
      {"a line past 1,024 bytes", "", id(1), std::string(1025, 'a'), {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), k.members);
    const std::size_t logged = friends_log().size();
    EXPECT_EQ(replies_described(sender, request(k.to, k.text)), k.reply);
    EXPECT_EQ(friends_log().size(), logged);
  }
  EXPECT_TRUE(sent_nothing(target));
}

}  // namespace
