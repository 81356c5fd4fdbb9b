// The chat packet 3F FF as the system and as a player speak it, and the system shout that
// every connection hears.
#include "social/chat/chat_packet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chat_fixture.h"
#include "net/bytes_text.h"
#include "server/scheduled_jobs.h"

namespace {

using social_test::ChatTest;

class ChatPacket : public ChatTest {};

TEST_F(ChatPacket, TheSystemShoutReachesEveryConnectionAsOnePacket) {
  test_support::ProtocolClient& a = online(id(0));
  test_support::ProtocolClient& b = online(id(1));
  std::unique_ptr<test_support::ProtocolClient> stranger;  // connected, never logged in
  anonymous(stranger);
  // The argument 6 comes back as the channel in the packet, while the id and name of the speaker
  // stay zero because the system has no character.
  logic([] { 系统_喊话(6, "A"); });
  const std::string t = be32(now_);
  // The whole frame is compared here, header included. The header ends in 00 31, the length of
  // what follows: 49 bytes from 3F FF to the last 03, so a field added to the packet must change
  // this number too.
  const std::string expected =
      "4D 5A 00 00 00 00 00 00 00 31 "
      "3F FF 00 06 "           // channel 6
      "00 00 00 00 00 "        // the system: id 0, no name
      "00 01 41 " + t + " "    // the text, the time
      "00 00 01 53 "           // the server's name "S"
      "00 01 00 00 FF FF "
      "00 00 "                 // no link
      "00 00 00 00 00 00 " + t + " "  // no relay number, no relay text, the time again
      "00 02 01 BD 01 00 0B D2 02 00 03";  // the system's block
  for (test_support::ProtocolClient* client : {&a, &b, stranger.get()}) {
    const auto packet = client->read_packet();
    ASSERT_TRUE(packet.has_value());
    EXPECT_EQ(net_test::hex(*packet), expected);
  }
}

TEST_F(ChatPacket, APlayerSpeaksWithItsLevelIconAndFrames) {
  const struct {
    const char* what;
    const char* members;
    std::string frames;
  } cases[] = {
      {"both frames", R"("头像框":"金框","聊天底框":"云")", "0B CF 04 " + text8("金框") + " 0B D0 04 " + text8("云")},
      {"no frames: two empty texts", "", "0B CF 04 00 0B D0 04 00"},
  };
  // The speaker must be in the game for its frames to show. The loop then replaces its document
  // for each case, so the same speaker is seen with and without them.
  online(id(0));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), k.members);
    // The zero byte in the middle shows that these are counted bytes: handled as zero-terminated
    // text, they would stop after C4 E3.
    const std::uint8_t relay[] = {0xC4, 0xE3, 0x00, 0x01};  // passed on as the request carried it
    const auto packets = built([&](发送缓冲& batch) { 组合喊话(batch, 1, id(0), "甲", 45, "你好", 6001, {}, 7, relay); });
    ASSERT_EQ(packets.size(), 1u);
    const std::string t = be32(now_);
    // The numbers go out big-endian: level 45 is 00 2D and icon 6001 is 17 71. The message has a
    // two-byte length before its GBK bytes, 00 04 for 你好, and the relay bytes follow number 7 in
    // the same way. The 00 06 before the block counts its fields: 01 31, 01 BD, 00 1F, 00 28, 0B
    // CF and 0B D0.
    EXPECT_EQ(payload(packets[0]), "3F FF 00 01 " + be32(id(0)) + " " + text8("甲") + " 00 04 C4 E3 BA C3 " + t +
                                       " 00 00 01 53 00 01 00 00 FF FF 00 00 "
                                       "00 00 00 07 00 04 C4 E3 00 01 " + t +
                                       " 00 06 01 31 04 " + text8(整数到十六进制文本(id(0))) +
                                       " 01 BD 01 00 00 1F 02 00 2D 00 28 07 17 71 " + k.frames);
  }
}

TEST_F(ChatPacket, ASpeakerOutOfTheGameShowsNoFrames) {
  // The document holds both frames but nobody is online as this character, so the empty frames
  // come from its absence and not from missing data.
  character(id(0), R"("头像框":"金框","聊天底框":"云")");
  const auto packets = built([&](发送缓冲& batch) { 组合喊话(batch, 17, id(0), "魔", 150, "吼", 0); });
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_TRUE(payload(packets[0]).ends_with("0B CF 04 00 0B D0 04 00"));
}

TEST_F(ChatPacket, TheLinkTextNamesTheLabelAndTheCardKey) {
  test_support::ProtocolClient& viewer = online(id(0));
  // A card key starts with the current second, so this text is the prefix to look for.
  const std::string second = std::to_string(now_);
  const struct {
    const char* what;
    const char* text;
    const char* link;
    const char* label;  // the link text before the key
    bool found;         // a viewer gets the card
  } cases[] = {
      {"the label between { and =", "看我的{称号=}", "称谓=天下", "称号=", true},
      {"tabs are dropped from the label", "{称\t号=x}", "称谓=天下", "称号=", true},
      {"no {: an empty label", "看我的称号", "称谓=天下", "=", true},
      {"today's statistics name the link whatever the kind", "{称号=}今日统计", "称谓=天下", "今日统计=", true},
      {"a payload without = stores nothing", "{称号=}", "称谓", "称号=", false},
      {"a kind no card has: no key", "{坐骑=}", "坐骑=3", "坐骑=", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // The label is cut from the message, while the kind and value of the card come from the link
    // payload. That is why the label 称号 can stand before a card of kind 称谓.
    const auto packets = built([&](发送缓冲& batch) { 组合喊话(batch, 2, id(0), "甲", 45, k.text, 6001, k.link); });
    ASSERT_EQ(packets.size(), 1u);
    const std::string link = line_of(packets[0]).link;
    ASSERT_TRUE(link.starts_with(k.label)) << link;
    const std::string key = link.substr(std::string(k.label).size());
    // The kind decides whether a key is made, not whether a card can be stored: 称谓 without = still
    // gets a key, though looking it up finds nothing. Only 坐骑 leaves the link ending at its =.
    if (std::string(k.link) != "坐骑=3") {
      EXPECT_TRUE(key.starts_with(second) && key.size() > second.size()) << key;
    } else {
      EXPECT_EQ(key, "");
    }
    const auto answer = replies(viewer, f908(20001, {key}));
    ASSERT_EQ(answer.size(), 1u);
    // A key without a card is answered with the expiry tip, so any other answer counts as found.
    // The empty key of 坐骑 goes through the same lookup and gets the tip.
    EXPECT_EQ(describe(answer[0]) != "1FE5 属性已过期!", k.found) << describe(answer[0]);
  }
}

TEST_F(ChatPacket, CardsMadeInOneSecondKeepTheirOwnKeys) {
  test_support::ProtocolClient& viewer = online(id(0));
  std::vector<std::string> keys;
  for (const char* title : {"甲等", "乙等"}) {
    const auto packets = built([&](发送缓冲& batch) { 组合喊话(batch, 2, id(0), "甲", 45, "{=}", 6001, std::string("称谓=") + title); });
    // The message {=} gives an empty label, so the link is = followed by the key, and dropping one
    // character leaves the key.
    keys.push_back(line_of(packets.at(0)).link.substr(1));
  }
  ASSERT_NE(keys[0], keys[1]);
  // The lookups start only after both cards exist. A second card stored over the first would show
  // 乙等 under both keys.
  for (std::size_t n = 0; n < keys.size(); ++n) {
    const auto answer = replies(viewer, f908(20001, {keys[n]}));
    ASSERT_EQ(answer.size(), 1u);
    const std::string title = n == 0 ? "甲等" : "乙等";
    EXPECT_EQ(payload(answer[0]), "A0 02 " + text8(keys[n]) + " " + text8("称谓") + " " + text8(title) + " " + text8(title));
  }
}

TEST_F(ChatPacket, TheJobsNoticesReachEveryConnection) {
  test_support::ProtocolClient& a = online(id(0));
  test_support::ProtocolClient& b = online(id(1));
  std::vector<std::string> observed;
  // The observer writes into a local vector by reference, so it must be taken off again before the
  // test ends.
  server::set_shout_observer([&](std::int32_t channel, std::string_view text) {
    observed.push_back(std::to_string(channel) + " " + std::string(text));
  });
  logic([] { server::定时喊话(19, "双倍开启"); });
  server::set_shout_observer({});
  // One entry for two connections: the observer runs once per shout, not once per receiver.
  EXPECT_EQ(observed, std::vector<std::string>{"19 双倍开启"});
  for (test_support::ProtocolClient* client : {&a, &b}) {
    const auto packet = client->read_packet();
    ASSERT_TRUE(packet.has_value());
    const Line l = line_of(*packet);
    EXPECT_EQ(l.channel, 19);
    EXPECT_EQ(l.speaker, 0);
    EXPECT_EQ(l.text, "双倍开启");
  }
}

}  // namespace
