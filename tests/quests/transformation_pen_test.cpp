// The transformation pen over the real socket: B1 04 on oneself and on another player in
// the game, the pen's charges, what is refused, and the end of the disguise by the sweep
// of timed tasks and at the next entry.
#include "quests/activities/transformation_pen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/item_fixture.h"
#include "items/item_packet.h"
#include "net/packet_fields.h"
#include "quest_fixture.h"
#include "quests/task_tracking.h"
#include "world/entered_session.h"

namespace pen_test {

using items_test::commands_of;
using items_test::hex;
using net_test::be32;
using world_test::text8;

// Both strings are compared whole, and the tests expect the same bytes for different characters
// and looks, so neither packet may come to depend on the wearer or the identity code.
constexpr const char* kEquip = "4D 5A 00 00 00 00 00 00 00 0F A2 21 0C 65 71 75 69 70 5F 66 61 73 69 6F 6E";
constexpr const char* kFrame = "4D 5A 73 C6 00 00 00 00 00 0B 1D 48 C7 19 9E D4 A1 08 9F D0 66";
constexpr const char* kIntro =
    "上古时期遗留下来的神笔，笔尖一点，变化万千。能隐藏变身卡形象或变身为特殊形象，每次使用持续#R4小时#n。";

// Member 42 carries the charges. The tests read it back by path: "//45.0.42" is slot 45, group 0,
// member 42.
std::string pen(int charges) {
  return R"({"0":{"1":"九曲玲珑笔","74":2,"42":)" + std::to_string(charges) + R"(,"43":10,"306":9,"203":1,"270":0}})";
}
// The members are joined exactly as given. Their order becomes the bag's stored order, which the
// slot 0 test relies on, and the refusal test compares this text with the stored bag byte for
// byte.
std::string bag_of(const std::string& members) { return "{" + members + "}"; }
std::string at_slot(int slot, const std::string& item) { return "\"" + std::to_string(slot) + "\":" + item; }
// A disguise record ending at that time, over the 时装 it replaced.
std::string record(std::int64_t ends, int replaced, int look) {
  // The member named like the pen inside the record is the end time. For example record(now_ - 1,
  // 777, 20010) ran out a second ago, hides 时装 777 and shows 20010.
  return R"({"九曲玲珑笔":{"名字":"九曲玲珑笔","介绍":"x","九曲玲珑笔":)" + std::to_string(ends) +
         R"(,"窗口":"九曲玲珑笔，剩余#R4小时","原时装":)" + std::to_string(replaced) + R"(,"变身时装":)" +
         std::to_string(look) + "}}";
}

// A result of 0 means no identity. The match is exact: a capital letter, a trailing space or an
// empty code gives 0, and using the pen with such a code is answered with a tip.
TEST(PenIdentities, TheNineCodesAndNothingElse) {
  const struct {
    const char* code;
    std::int32_t look;
  } cases[] = {
      {"yexingren", 6213},   {"tieguaili", 20004},  {"hanzhongli", 20005}, {"lvdongbin", 20006},
      {"lancaihe", 20007},   {"hanxiangzi", 20008}, {"zhangguolao", 20009}, {"hexiangu", 20010},
      {"caoguojiu", 20011},  {"Yexingren", 0},      {"hexiangu ", 0},       {"", 0},
      {"HEXIANGU", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(变身笔取身份id(c.code), c.look) << c.code;
}

// Fixture for players already in the game. now_ is read after the clock is set, so end times can
// be compared exactly, such as now_ + 14400 after a use.
class Pen : public items_test::ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    // A failed ASSERT or a skip in the base SetUp returns from that function alone, so it has to
    // be checked here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    at(2024, 5, 1, 10, 0, 0);
    now_ = 取时间戳();
  }

  // Character n in the game on the map: its document members, bag and task list.
  Player someone(int n, const std::string& members = "", const std::string& bag = "{}", std::int32_t map = 5000,
                 const std::string& tasks = "{}") {
    // The documents are written before the position is set. The bag goes in through player(),
    // while the character members and the task list are laid over it by the calls below.
    Player p = player(n, bag);
    character(p.id, members);
    cache(p.id, "任务", tasks);
    logic([&] {
      坐标记录 target;
      客户表().置坐标(p.connection, 坐标记录{30, 40, 0, map}, target, false);
    });
    // Drops whatever was sent while the player was being set up, so that later packet lists hold
    // the tested action's packets alone.
    received(p);
    return p;
  }
  // B1 04: the target, the identity code, the pen's slot.
  static void use(const Player& holder, int target, const std::string& code, int slot) {
    // ASSERT needs a function returning void, and a failure here leaves this helper but not the
    // calling test.
    ASSERT_TRUE(holder.client->send_packet_hex("B1 04 " + be32(target) + " " + text8(code) + " " + be32(slot)));
  }
  配置表 doc(const Player& p) { return cached(p.id, "角色"); }
  配置表 tasks(const Player& p) { return cached(p.id, "任务"); }
  std::string text_of(const Player& p, const char* suffix) {
    // The marker keeps a missing document apart from an empty one when texts are compared before
    // and after.
    return 文档缓存().get(key(p.id, suffix)).value_or("<absent>");
  }
  // The one-slot packet of the bag's item as stored.
  std::string slot_packet(const Player& p, int slot) {
    // Built with the server's own packet function from the bag as it is now, so call it after the
    // use has been handled. It proves that the packet agrees with the stored item, not that the
    // byte layout is right.
    发送缓冲 expected;
    快速_道具包_单(expected, slot, bag(p).object(std::to_string(slot)));
    return hex(expected.取内容());
  }
  static std::string emptied(int slot) {
    发送缓冲 expected;
    快速_置空背包_单(expected, slot);
    return hex(expected.取内容());
  }

  std::int32_t now_ = 0;
};

// While charges remain, the disguise packets come first and the pen's slot last. The test for the
// last charge expects the opposite order.
TEST_F(Pen, OnOneselfEveryPacketGoesToTheHolder) {
  const Player p = someone(0, R"("时装":0)", bag_of(at_slot(45, pen(10))));
  use(p, p.id, "hexiangu", 45);
  const auto packets = received(p);
  // This has to be an ASSERT, because the checks below index the packets by position.
  ASSERT_EQ(commands_of(packets), "FFF9 F0E7 F071 A221 1D48 FFF5");
  EXPECT_EQ(hex(packets[3]), kEquip);
  EXPECT_EQ(hex(packets[4]), kFrame);
  EXPECT_EQ(bag(p).integer("//45.0.42"), 9);
  EXPECT_EQ(hex(packets[5]), slot_packet(p, 45));

  EXPECT_EQ(doc(p).integer("时装"), 20010);
  const 配置表 task = tasks(p).object("九曲玲珑笔");
  EXPECT_EQ(task.text("名字"), "九曲玲珑笔");
  EXPECT_EQ(task.text("介绍"), kIntro);
  // Four hours are 4 * 3600 = 14400 seconds, the duration that the description and the window text
  // promise.
  EXPECT_EQ(task.integer("九曲玲珑笔"), now_ + 14400);
  EXPECT_EQ(task.text("窗口"), "九曲玲珑笔，剩余#R4小时");
  // Skips the ten bytes in front of the command, so the comparison with the task line starts at
  // the command itself.
  EXPECT_EQ(hex(std::span(packets[2]).subspan(10)), quest_test::line_of(task));
}

// The target on another map: the holder sees nothing of the look.
TEST_F(Pen, OnAnotherPlayerTheTargetAloneIsDisguised) {
  const Player holder = someone(0, "", bag_of(at_slot(60, pen(4))), 5000);
  const Player target = someone(1, R"("时装":777)", "{}", 1000);
  // Taken before the use, to show at the end that the holder's own character document was not
  // touched.
  const std::string holder_doc = text_of(holder, "角色");
  use(holder, target.id, "yexingren", 60);

  const auto held = received(holder);
  // The holder pays the charge, 4 down to 3, and gets the slot packet, while the look, the task
  // and their packets belong to the target.
  ASSERT_EQ(commands_of(held), "FFF5");
  EXPECT_EQ(bag(holder).integer("//60.0.42"), 3);
  EXPECT_EQ(hex(held[0]), slot_packet(holder, 60));
  const auto seen = received(target);
  ASSERT_EQ(commands_of(seen), "FFF9 F0E7 F071 A221 1D48");
  EXPECT_EQ(hex(seen[3]), kEquip);
  EXPECT_EQ(hex(seen[4]), kFrame);

  EXPECT_EQ(doc(target).integer("时装"), 6213);
  EXPECT_EQ(tasks(target).integer("//九曲玲珑笔.原时装"), 777);
  EXPECT_EQ(text_of(holder, "角色"), holder_doc);
  EXPECT_EQ(text_of(holder, "任务"), "{}");
}

TEST_F(Pen, TheLastChargeTakesThePen) {
  const Player p = someone(0, "", bag_of(at_slot(45, pen(10))));
  // Nine uses take the charges from 10 to 1, and the pen stays in its slot through all of them.
  // The tenth use, below, removes it.
  for (int use_no = 1; use_no <= 9; ++use_no) {
    use(p, p.id, "lancaihe", 45);
    received(p);
    ASSERT_EQ(bag(p).integer("//45.0.42"), 10 - use_no);
  }
  use(p, p.id, "lancaihe", 45);
  const auto last = received(p);
  // With the pen gone, the emptied slot is reported before the disguise packets, and the disguise
  // is still granted.
  ASSERT_EQ(commands_of(last), "FFF5 FFF9 F0E7 F071 A221 1D48");
  EXPECT_EQ(hex(last[0]), emptied(45));
  EXPECT_FALSE(bag(p).has("45"));
  EXPECT_EQ(doc(p).integer("时装"), 20007);

  // A pen at 1 charge or none goes at its use.
  int n = 1;
  // A pen at 0 or below is not refused: it gives its disguise and is removed, just like a pen with
  // one charge left.
  for (int charges : {1, 0, -3}) {
    SCOPED_TRACE(charges);
    // Each round needs a character of its own, since number 0 already wears a disguise from the
    // uses above.
    const Player q = someone(n++, "", bag_of(at_slot(70, pen(charges))));
    use(q, q.id, "caoguojiu", 70);
    EXPECT_EQ(commands_of(received(q)), "FFF5 FFF9 F0E7 F071 A221 1D48");
    EXPECT_FALSE(bag(q).has("70"));
    EXPECT_EQ(doc(q).integer("时装"), 20011);
  }
}

// Slot 0 takes the first pen of slots 41-165 in the bag's order.
TEST_F(Pen, SlotZeroTakesTheFirstPenOfTheBag) {
  // Slot 30 lies outside the range and is passed over. Slot 50 is written before 45, so it is
  // taken although its number is higher: its charges go from 5 to 4 and the others stay.
  const Player p = someone(0, "", bag_of(at_slot(30, pen(3)) + "," + at_slot(50, pen(5)) + "," + at_slot(45, pen(7))));
  use(p, p.id, "tieguaili", 0);
  EXPECT_EQ(commands_of(received(p)), "FFF9 F0E7 F071 A221 1D48 FFF5");
  EXPECT_EQ(bag(p).integer("//30.0.42"), 3);
  EXPECT_EQ(bag(p).integer("//50.0.42"), 4);
  EXPECT_EQ(bag(p).integer("//45.0.42"), 7);
}

TEST_F(Pen, WhatIsNoUseChangesNothing) {
  // This character has a stored document but never enters the game. Number 7 keeps clear of the
  // six players, 0 to 5, that the cases create.
  const int offline = id(7);
  character(offline, R"("时装":5)");
  const struct {
    const char* what;
    std::string bag;
    const char* code;
    int slot;
    bool on_offline;
    const char* reply;
  } cases[] = {
      {"a code of another case", bag_of(at_slot(45, pen(10))), "Yexingren", 45, false, "1FE5"},
      {"an offline target", bag_of(at_slot(45, pen(10))), "hexiangu", 45, true, ""},
      {"a pen outside the bag's slots", bag_of(at_slot(30, pen(10))), "hexiangu", 30, false, ""},
      {"an empty slot", bag_of(at_slot(45, pen(10))), "hexiangu", 46, false, ""},
      {"another item", bag_of(at_slot(45, items_test::stack_json("回春散", 3))), "hexiangu", 45, false, ""},
      {"slot 0 without a pen", bag_of(at_slot(30, pen(10))), "hexiangu", 0, false, ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Player p = someone(n++, R"("时装":88)", c.bag);
    const std::string before = text_of(p, "角色");
    const std::string offline_before = 文档缓存().get(key(offline, "角色")).value_or("");
    use(p, c.on_offline ? offline : p.id, c.code, c.slot);
    const auto packets = received(p);
    // The unknown code is the one case that gets an answer. The other five are dropped in silence,
    // so an empty reply is the expected result there.
    EXPECT_EQ(commands_of(packets), c.reply);
    if (!packets.empty()) {
      EXPECT_EQ(items_test::tip_text(packets[0]), "九曲玲珑笔异常，变身ID等于空");
    }
    // Whole texts are compared, so a spent charge, a new member or even a rewritten order would
    // show.
    EXPECT_EQ(text_of(p, "背包"), c.bag);
    EXPECT_EQ(text_of(p, "角色"), before);
    EXPECT_EQ(text_of(p, "任务"), "{}");
    EXPECT_EQ(文档缓存().get(key(offline, "角色")).value_or(""), offline_before);
  }
}

TEST_F(Pen, TheSweepEndsARunOutDisguise) {
  // The three records sit around the boundary: one ended a second ago, one has a second left and
  // one ends exactly now, which already counts as run out. The players stand on different maps, so
  // they don't see each other's looks.
  const Player out = someone(0, R"("时装":20010)", "{}", 5000, record(now_ - 1, 777, 20010));
  const Player live = someone(1, R"("时装":20010)", "{}", 1000, record(now_ + 1, 777, 20010));
  // Another fashion was put on meanwhile: it stays.
  const Player changed = someone(2, R"("时装":555)", "{}", 2100, record(now_, 777, 20010));
  logic([] { 任务_效验时间(); });

  const auto packets = received(out);
  // At the end the task line is dropped first, and the look packets follow in another order than
  // when a disguise starts.
  ASSERT_EQ(commands_of(packets), "F071 A221 1D48 FFF9 F0E7");
  EXPECT_EQ(hex(std::span(packets[0]).subspan(10)), quest_test::dropped("九曲玲珑笔"));
  EXPECT_EQ(doc(out).integer("时装"), 777);
  EXPECT_EQ(text_of(out, "任务"), "{}");

  EXPECT_EQ(commands_of(received(live)), "");
  EXPECT_EQ(doc(live).integer("时装"), 20010);
  EXPECT_TRUE(tasks(live).has("九曲玲珑笔"));

  // The worn 555 differs from the record's 20010, so the record is removed without restoring 777,
  // and no look packets are sent.
  EXPECT_EQ(commands_of(received(changed)), "F071");
  EXPECT_EQ(doc(changed).integer("时装"), 555);
  EXPECT_EQ(text_of(changed, "任务"), "{}");
}

// A second disguise over a running one keeps the 时装 from before the first.
TEST_F(Pen, ADisguiseOverAnotherKeepsTheFirstFashion) {
  const Player p = someone(0, R"("时装":20010)", bag_of(at_slot(45, pen(10))), 5000, record(now_ + 60, 777, 20010));
  use(p, p.id, "lvdongbin", 45);
  received(p);
  EXPECT_EQ(doc(p).integer("时装"), 20006);
  // The worn 20010 is itself a disguise. Had it been saved as 原时装, the end of the second disguise
  // would leave the player in the first one for good.
  EXPECT_EQ(tasks(p).integer("//九曲玲珑笔.原时装"), 777);
  EXPECT_EQ(tasks(p).integer("//九曲玲珑笔.变身时装"), 20006);
}

// Covers the other way a disguise ends: the record is already stored when the character enters,
// and no sweep is called.
class PenEntry : public world_test::EnteredSession {
 protected:
  void SetUp() override {
    EnteredSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Fixing the clock keeps the few seconds' margin in the records exact, however long the login
    // takes.
    core::clock::fix(std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)));
    now_ = 取时间戳();
  }
  // The character stored wearing that 时装 with the record, then in the game.
  void enter_with(int look, const std::string& tasks) {
    // The look and the record must be stored before the login and entry below, because the entry
    // is what judges them.
    clear();
    store_character(id_, name(), kSid, now_, [&](角色文档& d) { d.set_int("时装", look); });
    ASSERT_TRUE(文档缓存().set(std::to_string(id_) + "任务", tasks));
    client_ = std::make_unique<test_support::ProtocolClient>(server_.port());
    login_ok(*client_, kSid, "pen" + std::to_string(kSid));
    enter();
  }
  配置表 cached(const char* suffix) {
    return 配置表::from_text(文档缓存().get(std::to_string(id_) + suffix).value_or(""));
  }
  std::int32_t now_ = 0;
};

TEST_F(PenEntry, ARunOutDisguiseEndsAtEntry) {
  enter_with(20010, record(now_ - 5, 777, 20010));
  EXPECT_EQ(cached("角色").integer("时装"), 777);
  EXPECT_FALSE(cached("任务").has("九曲玲珑笔"));
}

// Counterpart of the test above: with five seconds left, entry must keep both the look and the
// record.
TEST_F(PenEntry, ALiveDisguiseStaysAtEntry) {
  enter_with(20010, record(now_ + 5, 777, 20010));
  EXPECT_EQ(cached("角色").integer("时装"), 20010);
  EXPECT_TRUE(cached("任务").has("九曲玲珑笔"));
}

}  // namespace pen_test
