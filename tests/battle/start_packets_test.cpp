// The battle-start packets byte for byte: the entry packet, the line-ups of each kind of
// fighter with their marks and panels, the round marker and the battle control.
#include "battle/start_packets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/document.h"
#include "character/service_fixture.h"
#include "core/clock.h"
#include "core/random.h"
#include "core/time_helpers.h"
#include "packets.h"
#include "support/local_time.h"

namespace {

using battle_test::be32;
using battle_test::payloads;
using Packets = std::vector<std::string>;

// count bytes of a payload's hex text from byte index at.
std::string bytes_at(const std::string& payload, std::size_t at, std::size_t count) {
  // Each byte takes two hex digits and a space, so byte at starts at character at * 3 and the last
  // byte's space is dropped: at 9, count 2 gives the five characters from 27. count must be at
  // least 1, since 0 * 3 - 1 wraps round and returns the whole rest.
  return payload.substr(at * 3, count * 3 - 1);
}

// Unlike the tests that go through payloads, these compare the whole buffer with its header. The
// byte before the command counts what follows it: 05 for 0D FF 01 00 01, 04 for 09 FF 01 01.
TEST(EntryPacket, FighterAndSpectatorForms) {
  发送缓冲 fighter, spectator;
  快速_进入战斗(fighter);
  快速_进入战斗(spectator, true);
  EXPECT_EQ(net_test::hex(fighter.取内容()), "4D 5A 00 00 00 00 00 00 00 05 0D FF 01 00 01");
  EXPECT_EQ(net_test::hex(spectator.取内容()), "4D 5A 00 00 00 00 00 00 00 04 09 FF 01 01");
}

TEST(RoundPackets, MarkerControlAndPanel) {
  发送缓冲 marker;
  快速_回合标志(marker, 12);
  EXPECT_EQ(payloads(marker), Packets{"B0 55 00 0C 01"});

  // The control packet ends in a timestamp, so the clock stands still until both the packet and
  // the expected value have read it; releasing it earlier could let the two differ.
  core::clock::fix(test_support::local_time(2024, 5, 10, 18, 29, 57));
  发送缓冲 control;
  快速_战斗控制(control, 3);
  const std::string now = be32(取时间戳());
  core::clock::release();
  EXPECT_EQ(payloads(control), Packets{"1D EB 00 00 00 00 00 00 00 19 01 FA 78 F4 00 03 " + now});

  战斗属性记录 bonus;
  // Every value has its own pattern, so a swapped field shows. 速度 travels in two bytes and the
  // other three in four, with -1 as FF FF FF FF; 气血 is set to show that the panel leaves it out.
  bonus.物伤 = 0x102, bonus.法伤 = -1, bonus.防御 = 7, bonus.速度 = 0x1234, bonus.气血 = 99;
  发送缓冲 panel;
  附加战斗面板(panel, 10001, bonus);
  EXPECT_EQ(payloads(panel), Packets{"FD DF 00 00 27 11 00 04 00 03 03 00 00 01 02 00 0A 03 FF FF FF FF "
                                     "00 08 03 00 00 00 07 00 0E 02 12 34"});
}

TEST(BookDisplayIds, TheTableAndZero) {
  struct Case {
    const char* name;
    std::int32_t id;
  };
  // The last two rows fix the fallback: a name outside the table and an empty name both give 0.
  const Case cases[] = {{"修罗术", 7041}, {"狂暴", 7037}, {"寒冰", 7033}, {"云体", 8051}, {"破天", 7040},
                        {"烈炎", 7034},   {"降魔斩", 7036}, {"魔引", 7038}, {"碎石", 7035}, {"怒击", 7039},
                        {"惊雷", 7031},   {"仙风", 8050}, {"反击", 8049}, {"青木", 7032}, {"无字天书", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(取天书显示ID(c.name), c.id) << c.name;
}

TEST(BookMark, DrawsOneBookStillInUse) {
  core::random::reset();
  struct Case {
    const char* what;
    const char* books;
    std::vector<std::int32_t> draws;
    Packets marks;
  };
  // Draws count from 1 over the books still in use. In the third case 修罗术 is off, which leaves 狂暴,
  // 寒冰 and 云体, so draw 2 takes 寒冰: 7033 is 1B 79. A missing 不启用 or a 0 means in use, while 1
  // switches a book off as number or as text.
  const Case cases[] = {
      {"no books", "{}", {}, {}},
      {"every book switched off", R"({"修罗术":{"不启用":1},"狂暴":{"不启用":"1"}})", {}, {}},
      {"the second of those in use", R"({"修罗术":{"不启用":1},"狂暴":{"灵气":3},"寒冰":{"不启用":0},"云体":{}})",
       {2}, {"2E F9 00 00 01 F5 1B 79"}},
      {"a book the client does not know", R"({"无字天书":{}})", {1}, {"2E F9 00 00 01 F5 00 00"}},
  };
  for (const Case& c : cases) {
    core::random::script(c.draws);
    发送缓冲 buffer;
    快速_显示天书(buffer, 501, 配置表::from_text(c.books));
    EXPECT_EQ(payloads(buffer), c.marks) << c.what;
    // A draw left over would mean that the mark was chosen without the random source.
    EXPECT_EQ(core::random::script_left(), 0u) << c.what;
  }
  core::random::reset();
}

// Line-ups: their fighters come from this file's id range, so a player's document can be
// put in the cache (for its 元婴 look) and is gone afterwards.
class LineupPacket : public CharacterServiceTest {
 protected:
  LineupPacket() : CharacterServiceTest(-1'200'000'000) {}
  void clear() override {
    // The key is built exactly as document() builds it, so whatever a test put in the cache for
    // these ids is removed.
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(std::to_string(id(i)) + "角色");
  }
  void TearDown() override {
    // Some tests leave scripted draws unused on purpose; without the reset they would reach the
    // next test.
    core::random::reset();
    CharacterServiceTest::TearDown();
  }

  // The braces are added here, so callers pass the members only. A failed ASSERT leaves just this
  // helper, not the test that called it.
  void document(int character, const std::string& members) {
    ASSERT_TRUE(文档缓存().set(std::to_string(character) + "角色", "{" + members + "}"));
  }

  // A player as the own-side builder makes one, named 甲 (GBK BC D7).
  阵容成员记录 player() const {
    阵容成员记录 m;
    m.连接ID = 7;
    m.成员ID = id(0);
    m.武器外观 = 0x102;
    m.站位 = 3;
    m.名字 = "甲";
    m.头像 = 6001;
    m.时装 = 0x11;
    m.套装 = 0x22;
    m.底座 = 0x33;
    m.类别 = k类别玩家;
    m.存活 = 1;
    m.属性.气血 = 100, m.属性.最大气血 = 200, m.属性.法力 = 50, m.属性.最大法力 = 80;
    // On a player the spirit only fills the fields 03 ED and 03 EE; the panel packet that a pet's
    // spirit adds is not expected for it.
    m.附灵 = 1;
    m.附灵值 = 7;
    return m;
  }
  static 阵容成员记录 fighter(std::int32_t kind, std::int32_t member_id) {
    阵容成员记录 m;
    m.成员ID = member_id;
    m.站位 = 1;
    m.名字 = "乙";
    m.头像 = 0x1771;
    m.类别 = kind;
    m.存活 = 1;
    return m;
  }
  static 阵容列表 side(std::initializer_list<阵容成员记录> members) {
    阵容列表 s;
    for (const 阵容成员记录& m : members) s.加入(m);
    return s;
  }
  // Flag 0 builds the FD FB line-up, with the fighter's numbers, and flag 1 the FD F9 one. The
  // line-up is the first payload; book marks, 元婴 marks and spirit panels follow as payloads of
  // their own.
  static Packets lineup(const 阵容列表& s, std::int32_t flag, bool live_only = false) {
    发送缓冲 buffer;
    快速_组合阵容(buffer, s, flag, live_only);
    return payloads(buffer);
  }
};

TEST_F(LineupPacket, APlayerOnTheOwnSide) {
  // The thirteen fields are seven common ones from name to 01 64, four for 法力 and 气血 with their
  // maxima, and two for the spirit. 怒气 is 0 here and takes no field.
  EXPECT_EQ(lineup(side({player()}), 0),
            Packets{"FD FB 01 " + be32(id(0)) +
                    " 00 03"
                    " 01 02"         // weapon look
                    " 00 03"         // position
                    " 00 02"         // shape of a player
                    " 00 00 00 0D"   // thirteen typed fields
                    " 00 01 04 02 BC D7"
                    " 00 28 02 17 71"
                    " 00 29 07 00 01"
                    " 00 CC 03 00 00 00 00 01 55 01 04"
                    " 01 54 01 02"   // not a monster
                    " 01 64 03 00 00 00 03"
                    " 00 0B 03 00 00 00 32 00 0C 03 00 00 00 50"   // 法力, 最大法力
                    " 00 06 03 00 00 00 64 00 07 03 00 00 00 C8"   // 气血, 最大气血
                    " 03 ED 03 00 00 00 01 03 EE 03 00 00 00 07"   // spirit and its level
                    " 17 71 00 00 00 22 00 00 00 33 00 00 00 11"   // icon, suit, pedestal, fashion
                    " 00"});                                       // its custom fashion text
}

TEST_F(LineupPacket, RageAddsAFieldAndTheOtherSideSeesNoNumbers) {
  阵容成员记录 angry = player();
  // 怒气 20 adds 03 7C 01 14 between the numbers and the spirit, which makes the count 14. For the
  // other side the four numbers and the rage fall away: 14 - 5 = 9.
  angry.属性.怒气 = 20;
  angry.zdy时装 = "乙";
  const std::string head = "FD FB 01 " + be32(id(0)) + " 00 03 01 02 00 03 00 02";
  const std::string fields =
      " 00 01 04 02 BC D7 00 28 02 17 71 00 29 07 00 01 00 CC 03 00 00 00 00 01 55 01 04 01 54 01 02"
      " 01 64 03 00 00 00 03";
  const std::string numbers =
      " 00 0B 03 00 00 00 32 00 0C 03 00 00 00 50 00 06 03 00 00 00 64 00 07 03 00 00 00 C8";
  const std::string tail = " 03 ED 03 00 00 00 01 03 EE 03 00 00 00 07 17 71 00 00 00 22 00 00 00 33 00 00 00 11"
                           " 02 D2 D2";
  EXPECT_EQ(lineup(side({angry}), 0),
            Packets{head + " 00 00 00 0E" + fields + numbers + " 03 7C 01 14" + tail});
  std::string other = head + " 00 00 00 09" + fields + tail;
  // The first five characters are the two command bytes, so only FD FB turns into FD F9.
  other.replace(0, 5, "FD F9");
  EXPECT_EQ(lineup(side({angry}), 1), Packets{other});
}

TEST_F(LineupPacket, ShapeKindCodeAndMonsterMarkOfEachKind) {
  struct Case {
    const char* what;
    std::int32_t kind;
    std::int32_t tier;  // word 15
    const char* shape;
    const char* code;
    const char* mark;
  };
  // Tier 2 changes a monster's code from 80 00 to 00 20 but leaves its mark at 01. A guardian has
  // that same code, yet differs in shape and mark, so the three columns must be checked together.
  const Case cases[] = {
      {"monster", k类别怪物, 0, "00 02", "80 00", "01"},
      {"monster drawn as a character", k类别怪物, 2, "00 02", "00 20", "01"},
      {"pet", k类别宠物, 0, "00 02", "80 00", "02"},
      {"guardian", k类别守护, 0, "00 03", "00 20", "02"},
  };
  for (const Case& c : cases) {
    阵容成员记录 m = fighter(c.kind, 10001);
    m.怪物阶数 = c.tier;
    EXPECT_EQ(lineup(side({m}), 1),
              Packets{std::string("FD F9 01 00 00 27 11 00 03 00 00 00 01 ") + c.shape +
                      " 00 00 00 09 00 01 04 02 D2 D2 00 28 02 17 71 00 29 07 " + c.code +
                      " 00 CC 03 00 00 00 00 01 55 01 04 01 54 01 " + c.mark +
                      " 01 64 03 00 00 00 03 03 ED 03 00 00 00 00 03 EE 03 00 00 00 00"
                      " 17 71 00 00 00 00 00 00 00 00 00 00 00 00 00"})
        << c.what;
  }
}

TEST_F(LineupPacket, AnEmptySideIsItsCountAlone) {
  // With nobody in it the line-up is the command and a zero count, and no other packet follows, in
  // the live-only form too.
  EXPECT_EQ(lineup(阵容列表{}, 0), Packets{"FD FB 00"});
  EXPECT_EQ(lineup(阵容列表{}, 1, true), Packets{"FD F9 00"});
}

// The live-only form leaves out the fallen and the fled with their marks and texts; a
// fallen pet still shows its spirit panel.
TEST_F(LineupPacket, LiveOnlySkipsTheFallenAndTheFled) {
  阵容成员记录 standing = fighter(k类别怪物, 10001);
  standing.zdy时装 = "甲";
  standing.天书 = 配置表::from_text(R"({"惊雷":{}})");
  阵容成员记录 fallen_pet = fighter(k类别宠物, 10002);
  fallen_pet.存活 = 0;
  fallen_pet.附灵 = 2;
  fallen_pet.真灵附加物伤 = 300;
  fallen_pet.zdy时装 = "乙";
  fallen_pet.天书 = 配置表::from_text(R"({"狂暴":{}})");
  阵容成员记录 fled = fighter(k类别怪物, 10003);
  fled.离场 = 1;
  fled.zdy时装 = "乙";
  // Three draws are offered although only the standing monster's book may be drawn. The two left
  // over at the end prove that the fallen pet's book was passed by before any draw.
  core::random::script({1, 1, 1});
  // The fallen pet comes first, so a filter that merely kept the first fighter or stopped at a
  // fallen one would fail.
  const Packets seen = lineup(side({fallen_pet, standing, fled}), 1, true);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].substr(0, 20), "FD F9 01 00 00 27 11");
  EXPECT_EQ(seen[0].substr(seen[0].size() - 9), " 02 BC D7");  // the one fashion text
  EXPECT_EQ(seen[1], "2E F9 00 00 27 11 1B 77");               // 惊雷 over the standing one only
  // The panel belongs to 10002, the fallen pet: spirit 2 grants 物伤, and 300 is 00 00 01 2C.
  EXPECT_EQ(seen[2], "FD DF 00 00 27 12 00 04 00 03 03 00 00 01 2C 00 0A 03 00 00 00 00 "
                     "00 08 03 00 00 00 00 00 0E 02 00 00");
  EXPECT_EQ(core::random::script_left(), 2u);

  // The full form shows all three.
  core::random::script({1, 1});
  // Eight characters are three bytes, the command and the count. Two draws suffice, as the fled
  // fighter has no book.
  EXPECT_EQ(lineup(side({fallen_pet, standing, fled}), 1).front().substr(0, 8), "FD F9 03");
}

// Each pet's panel holds only what its own spirit grants.
TEST_F(LineupPacket, EachPetsSpiritPanelStartsFromZero) {
  阵容成员记录 first = fighter(k类别宠物, 601);
  first.附灵 = 1;  // 青龙: 法伤
  first.真灵附加法伤 = 0x10;
  // Spirit 1 grants 法伤 alone, so this 0x99 must appear nowhere in the first panel.
  first.真灵附加物伤 = 0x99;
  阵容成员记录 second = fighter(k类别宠物, 602);
  second.附灵 = 4;  // 玄武: 防御
  second.真灵附加防御 = 0x20;
  阵容成员记录 third = fighter(k类别宠物, 603);
  third.附灵 = 3;  // 朱雀: 速度
  third.真灵附加速度 = 0x30;
  阵容成员记录 none = fighter(k类别宠物, 604);
  阵容成员记录 guardian = fighter(k类别守护, 605);
  guardian.附灵 = 2;
  // The line-up and three panels make four packets: the pet without a spirit and the guardian get
  // none. Panels keep the order of the side, and the 0x10 of the first must not linger in the
  // second.
  const Packets seen = lineup(side({first, none, second, guardian, third}), 0);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1], "FD DF 00 00 02 59 00 04 00 03 03 00 00 00 00 00 0A 03 00 00 00 10 "
                     "00 08 03 00 00 00 00 00 0E 02 00 00");
  EXPECT_EQ(seen[2], "FD DF 00 00 02 5A 00 04 00 03 03 00 00 00 00 00 0A 03 00 00 00 00 "
                     "00 08 03 00 00 00 20 00 0E 02 00 00");
  EXPECT_EQ(seen[3], "FD DF 00 00 02 5B 00 04 00 03 03 00 00 00 00 00 0A 03 00 00 00 00 "
                     "00 08 03 00 00 00 00 00 0E 02 00 30");
}

TEST_F(LineupPacket, AYuanyingFormHidesWeaponAndSuit) {
  struct Case {
    const char* document;
    const char* weapon;
    const char* icon;
    const char* suit;
    Packets marks;
  };
  // States 1 and 2 change the icon and clear the suit; state 3 clears the weapon only. The mark
  // needs a state as well as a type: state 1 without a type and type 5 without a state send none.
  const Case cases[] = {
      {R"("元婴状态":1)", "00 00", "1B 60", "00 00 00 00", {}},
      {R"("元婴状态":2,"元婴类型":3)", "00 00", "1B 61", "00 00 00 00", {"2E F9 " + be32(id(0)) + " 1F 6B"}},
      {R"("元婴状态":3,"元婴类型":4)", "00 00", "17 71", "00 00 00 22", {"2E F9 " + be32(id(0)) + " 1F 6D"}},
      {R"("元婴类型":5)", "01 02", "17 71", "00 00 00 22", {}},
  };
  for (const Case& c : cases) {
    document(id(0), c.document);
    Packets seen = lineup(side({player()}), 1);
    ASSERT_FALSE(seen.empty());
    const std::string& p = seen[0];
    const std::size_t n = (p.size() + 1) / 3;  // bytes of the payload
    // Command 2, count 1, id 4 and the fixed 00 03 put the weapon at byte 9. The icon value is at
    // 28: the typed fields start at 19, the name takes six bytes and the icon's code and type
    // three.
    EXPECT_EQ(bytes_at(p, 9, 2), c.weapon) << c.document;
    EXPECT_EQ(bytes_at(p, 28, 2), c.icon) << c.document;
    // Counted from the end: suit, pedestal and fashion take four bytes each and the empty custom
    // text one, 13 in all. A custom text would shift this.
    EXPECT_EQ(bytes_at(p, n - 13, 4), c.suit) << c.document;
    EXPECT_EQ(Packets(seen.begin() + 1, seen.end()), c.marks) << c.document;
  }
}

// Only characters wear their document's look: a fake player reads its document, a monster
// or a fake player's pet with the same id does not.
TEST_F(LineupPacket, OnlyCharactersReadTheirDocument) {
  document(id(0), R"("元婴状态":1,"元婴类型":3)");
  // The kind is 守护, so it is 是否假人 that makes this fighter a character; 倒地消失 on the copy below
  // turns it into the pet, which ignores the document.
  阵容成员记录 fake = fighter(k类别守护, id(0));
  fake.是否假人 = 1;
  阵容成员记录 fake_pet = fake;
  fake_pet.倒地消失 = 1;
  阵容成员记录 monster = fighter(k类别怪物, id(0));
  阵容成员记录 pet = fighter(k类别宠物, id(0));
  struct Case {
    const char* what;
    阵容成员记录 m;
    std::size_t packets;
  };
  const Case cases[] = {{"fake player", fake, 2}, {"fake player's pet", fake_pet, 1}, {"monster", monster, 1},
                        {"pet", pet, 1}};
  for (const Case& c : cases) {
    const Packets seen = lineup(side({c.m}), 1);
    EXPECT_EQ(seen.size(), c.packets) << c.what;
    // The look and the mark go together: icon 1B 60 must be there exactly when a second packet is
    // expected.
    EXPECT_EQ(seen[0].find("00 28 02 1B 60") != std::string::npos, c.packets == 2) << c.what;
  }
}

}  // namespace
