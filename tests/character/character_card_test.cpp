// Cards of other characters over the real socket: the avatar click (90 07 and 20 6D) and
// the look at another's equipment (C0 01).
#include "character/character_card.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/text_helpers.h"
#include "grant_fixture.h"
#include "items/item_packet.h"
#include "net/bytes_text.h"
#include "net/packet_writer.h"
#include "support/stalled_database.h"

namespace {

// The card of 90 07 with its fields in the order they arrive.
struct Card {
  int zero, portrait, id, level;
  std::string hex_id, name, gang;
  std::string fixed;  // the two fixed words, as hex
  int status, one;
  std::string line, sid;
  int tail0, tail1, tail_int, tail_last;
  bool consumed_exactly;
};

// Each read moves the reader on, so the order of these lines is the packet layout; one swapped or
// missing read shifts all the fields after it. The first ten bytes are skipped, and the command
// code comes next. The check is an EXPECT because an ASSERT cannot be used in a function that
// returns a value.
Card read_card(const 字节集& p) {
  封包读取类 r(p);
  r.跳过(10);
  EXPECT_EQ(r.读短整数(), 0x9007);
  Card c{};
  c.zero = r.读字节();
  c.portrait = r.读整数();
  c.id = r.读整数();
  c.level = r.读短整数();
  c.hex_id = r.读文本();
  c.name = r.读文本();
  c.gang = r.读文本();
  c.fixed = r.读十六进制(8);
  c.status = r.读短整数();
  c.one = r.读字节();
  c.line = r.读文本();
  c.sid = r.读文本();
  c.tail0 = r.读字节();
  c.tail1 = r.读字节();
  c.tail_int = r.读整数();
  c.tail_last = r.读字节();
  // Taken after the last read: a field added to the packet, or one read too narrowly, leaves bytes
  // over and makes this false.
  c.consumed_exactly = r.取剩余长度() == 0;
  return c;
}

// The 20 6D packet that follows the card; state is 1 for a character who is online and 2
// otherwise.
struct FriendEntry {
  std::string name, server;
  int state, one;
  bool consumed_exactly;
};

// Works as read_card does, with the reads in packet order and the leftover check last.
FriendEntry read_friend(const 字节集& p) {
  封包读取类 r(p);
  r.跳过(10);
  EXPECT_EQ(r.读短整数(), 0x206D);
  FriendEntry f{};
  f.name = r.读文本();
  f.server = r.读文本();
  f.state = r.读短整数();
  f.one = r.读字节();
  f.consumed_exactly = r.取剩余长度() == 0;
  return f;
}

// Gives the card tests a server name and a fixed starting time. The name is what the 20 6D packet
// is expected to carry.
class CharacterCard : public character_test::GrantTest {
 protected:
  void SetUp() override {
    GrantTest::SetUp();
    // Returning from the base SetUp does not stop this one, so a skip or a fatal failure there has
    // to be checked before its setup is relied on.
    if (IsSkipped() || HasFatalFailure()) return;
    core::replace_main_config(配置表::from_text(R"({"gs":{"name":"测试一服"}})"));
    at(2026, 12, 15, 10, 0, 0);
  }
  void TearDown() override {
    // The main configuration is shared by the whole process, so it is emptied again before the
    // base class cleans up; otherwise the server name would reach later tests.
    core::replace_main_config(配置表());
    GrantTest::TearDown();
  }

  // The clicked character travels as hex text, not as a number, which is why the tests vary its
  // letter case and its leading zeros.
  static 字节集 click_request(const std::string& hex_id) {
    封包写入类 w;
    w.写短整数(0x8207, true);
    w.写文本(hex_id);
    return w.取字节集();
  }
  // A click through the dispatch, a second after the last: the session's allowance never
  // stops one. A character not in memory is read on a worker, so what it caused is known
  // by the marker's answer, which waits for that.
  std::vector<字节集> click(test_support::ProtocolClient& client, net::ConnectionId, const std::string& hex_id) {
    core::clock::advance(std::chrono::seconds(1));
    EXPECT_TRUE(client.send_packet(click_request(hex_id)));
    return replies_to(client);
  }
  // Shortens the eight-digit form: 26 gives "0000001A" and then "1A". An id of 0 would lose all
  // its digits and become empty text.
  static std::string hex_of(int id, bool lower = false) {
    std::string h = 整数到十六进制文本(id);
    h.erase(0, h.find_first_not_of('0'));
    if (lower) {
      // The cast to unsigned char is needed because std::tolower is undefined for a negative char.
      for (char& ch : h) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return h;
  }
};

TEST_F(CharacterCard, StatusFollowsTeamAndBattleOfTheClickedCharacter) {
  // Being in a team and fighting are separate flags with a value for the pair: 3 for the team, 4
  // for the fight, 6 for both. The 6 is thus not the sum of the other two.
  const struct {
    const char* what;
    状态记录 state;
    int status;
  } cases[] = {
      {"fighting in a team", {.在队伍 = 1, .在战斗 = 1}, 6},
      {"in a team", {.在队伍 = 1}, 3},
      {"fighting alone", {.在战斗 = 1}, 4},
      {"neither", {}, 0},
  };
  character(id(1), R"("头像":6001,"等级":45,"帮派":"青云阁")");
  test_support::ProtocolClient& viewer = online(id(0));
  online(id(1));
  const net::ConnectionId c = connection_of(id(0));
  const net::ConnectionId clicked = connection_of(id(1));
  for (const auto& k : cases) {
    // Flags not named in a case take their defaults, so "fighting alone" also clears the team flag
    // set by the case before it. The change is made inside logic() and is done before the click is
    // sent.
    logic([&] { 客户表().置状态(clicked, k.state); });
    const auto packets = click(viewer, c, hex_of(id(1)));
    // The order matters to the reads below: the card comes first and the friend entry second. The
    // assertion also keeps packets[0] from being read out of an empty list.
    ASSERT_EQ(described(packets), (std::vector<std::string>{"9007", "206D"})) << k.what;
    const Card card = read_card(packets[0]);
    EXPECT_EQ(card.status, k.status) << k.what;
    EXPECT_TRUE(card.consumed_exactly) << k.what;
  }
  // The state is still that of the last case, neither team nor fight. One more click is enough for
  // the fields that do not depend on the state.
  const auto packets = click(viewer, c, hex_of(id(1)));
  const Card card = read_card(packets[0]);
  EXPECT_EQ(card.zero, 0);
  EXPECT_EQ(card.portrait, 6001);
  EXPECT_EQ(card.id, id(1));
  EXPECT_EQ(card.level, 45);
  // The request left out the leading zeros, yet the card answers with all eight digits.
  EXPECT_EQ(card.hex_id, 整数到十六进制文本(id(1)));
  EXPECT_EQ(card.name, "检" + std::to_string(id(1)));
  EXPECT_EQ(card.gang, "青云阁");
  EXPECT_EQ(card.fixed, "0000000008000000");
  EXPECT_EQ(card.one, 1);
  EXPECT_EQ(card.line, "1线");
  // Never the account's SID: it is the login credential.
  EXPECT_EQ(card.sid, "SID：|" + std::to_string(id(1)));
  EXPECT_EQ(std::vector<int>({card.tail0, card.tail1, card.tail_int, card.tail_last}), std::vector<int>({0, 1, 0, 0}));
  // The state here is 1 because the clicked character has a connection of its own; the offline
  // test expects 2.
  const FriendEntry entry = read_friend(packets[1]);
  EXPECT_EQ(entry.name, "检" + std::to_string(id(1)));
  EXPECT_EQ(entry.server, "测试一服");
  EXPECT_EQ(entry.state, 1);
  EXPECT_EQ(entry.one, 1);
  EXPECT_TRUE(entry.consumed_exactly);
}

TEST_F(CharacterCard, OfflineAndUnknownCharacters) {
  stored_row(id(2));
  // The document is written straight into the table and not into memory, so its name and level can
  // reach the card only through a read of the row.
  sql_->exec("UPDATE `角色` SET `角色` = '{\"ID\":" + std::to_string(id(2)) + ",\"名字\":\"离线客\",\"等级\":30}' WHERE id = " +
             std::to_string(id(2)));
  test_support::ProtocolClient& viewer = online(id(0));
  const net::ConnectionId c = connection_of(id(0));

  // Lower-case digits are sent here, so the path through the database is covered for them as well.
  const auto offline = click(viewer, c, hex_of(id(2), true));
  ASSERT_EQ(offline.size(), 2u);
  const Card card = read_card(offline[0]);
  EXPECT_EQ(card.id, id(2));
  EXPECT_EQ(card.name, "离线客");
  EXPECT_EQ(card.level, 30);
  EXPECT_EQ(card.status, 0);
  EXPECT_EQ(read_friend(offline[1]).state, 2);

  // An id without a character is still answered with both packets. The name, the gang and the
  // numbers checked are empty or 0, and the layout stays whole, which consumed_exactly proves.
  const auto nobody = click(viewer, c, hex_of(id(5)));
  ASSERT_EQ(nobody.size(), 2u);
  const Card empty = read_card(nobody[0]);
  EXPECT_EQ(empty.portrait, 0);
  EXPECT_EQ(empty.level, 0);
  EXPECT_EQ(empty.name, "");
  EXPECT_EQ(empty.gang, "");
  EXPECT_TRUE(empty.consumed_exactly);
  EXPECT_EQ(read_friend(nobody[1]).name, "");
  EXPECT_EQ(read_friend(nobody[1]).state, 2);
}

TEST_F(CharacterCard, HexDigitsOfEitherCaseNameTheSameCharacter) {
  test_support::ProtocolClient& viewer = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  const auto upper = click(viewer, c, "1A");
  const auto lower = click(viewer, c, "1a");
  ASSERT_EQ(upper.size(), 2u);
  // Whole packets are compared, so the reply must not echo the digits as they were typed. Both
  // requests mean 1 * 16 + 10 = 26, which the card gives back as "0000001A".
  EXPECT_EQ(upper, lower);
  const Card card = read_card(upper[0]);
  EXPECT_EQ(card.id, 26);
  EXPECT_EQ(card.hex_id, "0000001A");
  EXPECT_EQ(card.sid, "SID：|26");
}

// A click names any id: one of a character not in memory is read on a worker, never on
// the logic executor, and a session gets five cards at once, then two a second.
TEST_F(CharacterCard, ABurstOfClicksAtAStoredCharacterReadsItAFewTimesOnly) {
  stored_row(id(2));
  test_support::ProtocolClient& viewer = online(id(0));
  // All 1000 clicks are framed into one block of bytes and sent in a single call, so they arrive
  // without a pause in which the allowance could grow.
  const 字节集 burst = test_support::ProtocolClient::frame_times(click_request(hex_of(id(2))), 1000);
  // The counter runs on for the whole pool, so only the difference from this value belongs to the
  // burst.
  const std::uint64_t before = 游戏库连接池().statements_run();
  ASSERT_TRUE(viewer.send_raw(burst));
  const auto cards = [&] {
    int n = 0;
    // Only the cards are counted; the 20 6D packet that comes with one would double the number.
    for (const 字节集& p : replies_to(viewer)) n += net_test::command_code(p) == 0x9007 ? 1 : 0;
    return n;
  };
  // The clicks beyond the allowance are dropped without a card: of 1000, five are answered.
  EXPECT_EQ(cards(), 5);
  // One read each: the cache does not hold it, so its row.
  EXPECT_LE(游戏库连接池().statements_run() - before, 5u);
  // One second earns two more cards, not a fresh five, so the second burst yields 2.
  core::clock::advance(std::chrono::seconds(1));
  ASSERT_TRUE(viewer.send_raw(burst));
  EXPECT_EQ(cards(), 2);
}

// While the database does not answer, a click at a character it would be read for waits
// on a worker: the logic executor, and so every other player, goes on.
TEST_F(CharacterCard, AClickWaitingForTheDatabaseHoldsUpNobodyElse) {
  // Only a row is stored and the character is not cached, because a cached one would be answered
  // without the database and the click would never wait.
  stored_row(id(2));
  test_support::ProtocolClient& viewer = online(id(0));
  test_support::ProtocolClient& bystander = online(id(1));
  {
    test_support::StalledGameDatabase stalled(settings_);
    ASSERT_TRUE(stalled.ok());
    ASSERT_TRUE(viewer.send_packet(click_request(hex_of(id(2)))));
    // This has to come before resume(): the bystander gets an answer while the click is still held
    // up, which shows that the wait is not on the logic executor.
    EXPECT_TRUE(bystander.settle());
    stalled.resume();
    // Read only after the database runs again, since the answer cannot arrive earlier. It also
    // shows that the click was delayed and not lost.
    EXPECT_EQ(described(replies_to(viewer)), (std::vector<std::string>{"9007", "206D"}));
  }
}

TEST_F(CharacterCard, ThroughTheDispatch) {
  // The character is put in memory but has no connection. That is why the card can show its level
  // while the friend entry says 2.
  character(id(1), R"("等级":45)");
  test_support::ProtocolClient& viewer = online(id(0));
  封包写入类 w;
  w.写短整数(0x8207, true);
  w.写文本(hex_of(id(1)));
  ASSERT_TRUE(viewer.send_packet(w.取字节集()));
  auto card = viewer.read_packet();
  auto entry = viewer.read_packet();
  // Both packets must have arrived before they are dereferenced below.
  ASSERT_TRUE(card && entry);
  EXPECT_EQ(read_card(*card).level, 45);
  EXPECT_EQ(read_friend(*entry).state, 2);
}

// ---- F908 40005

class ViewCharacter : public character_test::GrantTest {
 protected:
  void SetUp() override {
    GrantTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    at(2026, 12, 15, 10, 0, 0);
  }
  // A look through the dispatch, a second after the last (the allowance of 82 07), known
  // by the marker's answer.
  std::vector<字节集> view(test_support::ProtocolClient& client, net::ConnectionId, const std::string& hex_id) {
    core::clock::advance(std::chrono::seconds(1));
    封包写入类 w;
    w.写短整数(0xF908, true);
    // The sub-command number stands between the command code and the text, where 82 07 has the
    // text straight after its code.
    w.写短整数(40005, true);
    w.写文本(hex_id);
    EXPECT_TRUE(client.send_packet(w.取字节集()));
    return replies_to(client);
  }
};

// C0 01 up to the equipment count, and what follows it.
struct EquipmentCard {
  // The fields named zero and empty are expected to hold nothing; they are kept so that a test can
  // tell when one of them starts to carry a value.
  std::string name;
  int level, portrait, zero1, weapon, outfit, zero2, zero3;
  std::string gang, empty;
  int zero4, zero5, zero6, zero7, count;
  字节集 entries;
};

EquipmentCard read_equipment_card(const 字节集& p) {
  封包读取类 r(p);
  r.跳过(10);
  EXPECT_EQ(r.读短整数(), 0xC001);
  EquipmentCard c{};
  c.name = r.读文本();
  c.level = r.读短整数();
  c.portrait = r.读整数();
  c.zero1 = r.读整数();
  c.weapon = r.读整数();
  c.outfit = r.读整数();
  c.zero2 = r.读整数();
  c.zero3 = r.读整数();
  c.gang = r.读文本();
  c.empty = r.读文本();
  c.zero4 = r.读短整数();
  c.zero5 = r.读字节();
  c.zero6 = r.读字节();
  c.zero7 = r.读短整数();
  c.count = r.读字节();
  // The item records are kept as raw bytes, because their length depends on the item. The tests
  // compare them with records built by the item writer.
  c.entries = r.读剩余();
  return c;
}

// The two items differ in name and attributes, so records in the wrong order or under the wrong
// slot give different bytes.
std::string weapon_item() { return R"({"0":{"1":"青锋剑","31":5,"203":1,"207":500,"270":0}})"; }
std::string treasure_item() { return R"({"0":{"1":"镇岳印","31":10,"63":3000,"203":1,"207":500,"270":0}})"; }

TEST_F(ViewCharacter, TheCardShowsTheWornItemsOfSlotsOneToTenInOrder) {
  character(id(1), R"("等级":88,"头像":6002,"武器":2101,"套装":3301,"帮派":"青云阁")");
  // Slot 9 stands first in the document; slot 5 holds no item; 21 and 41 are not shown.
  cache(id(1), "背包", R"({"9":)" + treasure_item() + R"(,"41":)" + weapon_item() + R"(,"1":)" + weapon_item() +
                          R"(,"5":{"1":{"3":4}},"21":)" + weapon_item() + "}");
  test_support::ProtocolClient& viewer = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  const auto packets = view(viewer, c, 整数到十六进制文本(id(1)));
  ASSERT_EQ(described(packets), std::vector<std::string>{"C001"});
  const EquipmentCard card = read_equipment_card(packets[0]);
  EXPECT_EQ(card.name, "检" + std::to_string(id(1)));
  EXPECT_EQ(std::vector<int>({card.level, card.portrait, card.weapon, card.outfit}),
            std::vector<int>({88, 6002, 2101, 3301}));
  EXPECT_EQ(card.gang, "青云阁");
  EXPECT_EQ(card.empty, "");
  EXPECT_EQ(std::vector<int>({card.zero1, card.zero2, card.zero3, card.zero4, card.zero5, card.zero6, card.zero7}),
            std::vector<int>(7, 0));
  // Of the five slots in the bag only 1 and 9 count: 5 has no item, and 21 and 41 lie outside the
  // range.
  EXPECT_EQ(card.count, 2);
  封包写入类 expected;
  expected.写字节(0);
  // The expected bytes come from the shared item writer, with a zero byte before each record. The
  // test therefore fixes which items are shown and in what order, not the layout of a record.
  快速_道具包(expected, 1, 物品文档::from_text(weapon_item()));
  expected.写字节(0);
  快速_道具包(expected, 9, 物品文档::from_text(treasure_item()));
  EXPECT_EQ(net_test::hex(card.entries), net_test::hex(expected.取字节集()));
  // Each record starts with its slot.
  ASSERT_GE(card.entries.size(), 2u);
  // Index 1, because the zero byte in front of the record takes index 0.
  EXPECT_EQ(card.entries[1], 1);
}

// No bag document is set up at all. The card is still sent, with a count of 0 and not a byte after
// it.
TEST_F(ViewCharacter, WithoutABagTheCardHasNoItems) {
  character(id(1), R"("等级":20)");
  test_support::ProtocolClient& viewer = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  // Lower-case digits name the same character.
  std::string lower = 整数到十六进制文本(id(1));
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const auto packets = view(viewer, c, lower);
  ASSERT_EQ(packets.size(), 1u);
  const EquipmentCard card = read_equipment_card(packets[0]);
  EXPECT_EQ(card.level, 20);
  EXPECT_EQ(card.count, 0);
  EXPECT_TRUE(card.entries.empty());
}

// Takes the reply directly off the socket, without the pause and the marker that view() adds.
TEST_F(ViewCharacter, ThroughTheSubCommand) {
  character(id(1), R"("等级":20)");
  test_support::ProtocolClient& viewer = online(id(0));
  封包写入类 w;
  w.写短整数(0xF908, true);
  w.写短整数(40005, true);
  w.写文本(整数到十六进制文本(id(1)));
  ASSERT_TRUE(viewer.send_packet(w.取字节集()));
  auto card = viewer.read_packet();
  ASSERT_TRUE(card);
  EXPECT_EQ(read_equipment_card(*card).level, 20);
}

// Here the stored row is not enough: where a click on the avatar would read it and show a card,
// the look is refused with a text.
TEST_F(ViewCharacter, OnlyACachedCharacterCanBeViewed) {
  stored_row(id(2));
  test_support::ProtocolClient& viewer = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  EXPECT_EQ(described(view(viewer, c, 整数到十六进制文本(id(2)))), std::vector<std::string>{"1FE5 对方不在线!"});
}

}  // namespace
