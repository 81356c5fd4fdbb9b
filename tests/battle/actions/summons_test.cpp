// A player bringing a pet into the battle, against the real cache and a connected client:
// the first summon, the swap of the fighting pet, and every refusal, which must change
// nothing but send its tip. Then the side changes that need no player: guardians leaving
// with their owner, the kill mark and the capture.
#include "battle/actions/summons.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "../packets.h"
#include "battle/actions/action_class.h"
#include "battle/actions/round_packets.h"
#include "net/bytes_text.h"
#include "net/online_fixture.h"

namespace {

using battle_test::be32;
using battle_test::gbk_text;
using battle_test::payloads;
using Packets = std::vector<std::string>;

// The summon and the capture as the round loop plays them.
class Actions : public 战斗动作类 {
 public:
  using 战斗动作类::战斗动作类;
  using 战斗动作类::召唤动画;
  using 战斗动作类::捕捉动作;
};

class Summons : public net_test::OnlineTest {
 protected:
  Summons() : OnlineTest(3'100'000) {}

  // kOld is the pet that fights before a swap, kPet the one being summoned, and kReserve a further
  // owned pet, used for 掠阵 or as the only other pet in a refusal.
  static constexpr std::int32_t kOld = 600, kPet = 601, kReserve = 602, kMonster = 10001;

  void clear() override {
    OnlineTest::clear();
    // The tests reuse the same character ids, so a pet document left in the cache would give the
    // next test pets it never set up.
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "宠物"));
  }

  // One member of the pet document, keyed by its id. Stored bars are kept well below their maxima
  // (300 of 1000 + 50, 100 of 400), so that a test can tell stored values from refilled ones.
  // Place 0 means stored and not carried, which a summon refuses.
  static std::string pet(std::int32_t id, std::int32_t level, std::int32_t place = 1) {
    return "\"" + std::to_string(id) + R"(":{"ID":)" + std::to_string(id) + R"(,"名字":"小狐","位置":)" +
           std::to_string(place) + R"(,"头像":6001,"等级":)" + std::to_string(level) +
           R"(,"武学":700,"门派":3,"最大气血":1000,"附加气血":50,"气血":300,"最大法力":400,)"
           R"("法力":100,"速度":60,"防御":70,"物伤":80,"法伤":90,"忠诚":40,"天书":{}})";
  }
  // Joins nothing itself: several pets must arrive already separated by commas, because the text
  // is only wrapped in braces to form the document.
  static void pets(std::int32_t owner, const std::string& members) { cache(owner, "宠物", "{" + members + "}"); }

  // A player of level 50 at position 3, bound to its client when it has one.
  static 阵容成员记录 player(std::int32_t id, net::ConnectionId connection, std::int32_t pet = 0) {
    阵容成员记录 m;
    m.连接ID = connection;
    m.成员ID = id;
    m.类别 = k类别玩家;
    m.站位 = 3;
    m.等级 = 50;
    m.存活 = 1;
    // This link selects the path under test: 0 makes the action a first summon, the id of a pet
    // already on the side makes it a swap.
    m.关联ID = pet;
    m.目标ID = kPet;
    m.动作类型 = 8;
    return m;
  }
  static 阵容成员记录 fighter(std::int32_t id, std::int32_t kind, std::int32_t link = 0) {
    阵容成员记录 m;
    m.成员ID = id;
    m.类别 = kind;
    m.存活 = 1;
    m.关联ID = link;
    return m;
  }
  static 战斗记录 battle(std::initializer_list<阵容成员记录> one) {
    战斗记录 r;
    r.回合 = 3;
    for (const 阵容成员记录& m : one) r.阵营1.加入(m);
    r.阵营2.加入(fighter(kMonster, k类别怪物));
    return r;
  }

  net::ConnectionId connection(std::int32_t character) {
    net::ConnectionId c = 0;
    // Every use of the client table in this fixture goes through logic(), and the result is
    // carried out in a captured local.
    logic([&] { c = 客户表().ID取客户(character); });
    return c;
  }
  // The first id is the fighting pet, the second the one held for 掠阵.
  std::pair<std::int32_t, std::int32_t> restore_ids(std::int32_t character) {
    std::int32_t first = 0, second = 0;
    logic([&] { 客户表().取还原宠物(客户表().ID取客户(character), first, second); });
    return {first, second};
  }
  // Gives the text of up to count packets, without their first ten bytes, so that it starts at the
  // message code. It stops at the first packet that does not come; the shorter list then fails the
  // caller's comparison instead of reading from nothing.
  static Packets heard(test_support::ProtocolClient& client, int count) {
    Packets out;
    for (int i = 0; i < count; ++i) {
      const auto packet = client.read_packet();
      if (!packet) break;
      out.push_back(net_test::hex(std::span(*packet).subspan(10)));
    }
    return out;
  }
  static std::string tip(const std::string& text) {
    const std::string gbk = core::utf8_to_gbk(text);
    // The length counts GBK bytes, not characters: the seven characters of 你没有这个宠物 take 14 bytes,
    // sent as 00 0E. The high byte is fixed at 0, so this helper only fits texts of up to 255
    // bytes.
    const std::uint8_t length[] = {0, static_cast<std::uint8_t>(gbk.size())};
    return "1F E5 " + net_test::hex(length) + " " +
           net_test::hex(std::span(reinterpret_cast<const std::uint8_t*>(gbk.data()), gbk.size())) + " 00 00";
  }
};

TEST_F(Summons, FirstSummonBringsThePetInBehindItsOwner) {
  character(id(0), R"("等级":50,"参战":0,"掠阵":602)");
  // Eight levels above its owner is still allowed.
  pets(id(0), pet(kPet, 58) + "," + pet(kReserve, 10, 2));
  test_support::ProtocolClient& client = online(id(0));
  Actions actions(battle({player(id(0), connection(id(0)))}));
  阵容成员记录 actor = actions.取成员(id(0), 1);
  发送缓冲 both, one, two;
  bool summoned = false;
  logic([&] { summoned = actions.召唤动画(both, one, two, actor); });
  ASSERT_TRUE(summoned);

  // The list is compared in order, so the client must hear about the pet's new state in exactly
  // this sequence.
  EXPECT_EQ(heard(client, 2), (Packets{"10 43 " + be32(kPet) + " 00 01", "FD CB 00 01 " + be32(kPet) + " 02"}));
  EXPECT_EQ(payloads(both), (Packets{"4D F7 00 03 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "1D E7 00 00 00 00"}));
  const 阵容列表& side = actions.记录().阵营1;
  ASSERT_EQ(side.size(), 2u);
  const 阵容成员记录& summoned_pet = side[1];
  EXPECT_EQ(summoned_pet.成员ID, kPet);
  // Five places behind the owner, who stands at 3.
  EXPECT_EQ(summoned_pet.站位, 8);
  EXPECT_EQ(summoned_pet.关联ID, id(0));
  EXPECT_EQ(summoned_pet.类别, k类别宠物);
  // A first summon starts at 100, whatever the document says; the stored value is 40.
  EXPECT_EQ(summoned_pet.忠诚, 100);
  EXPECT_EQ(summoned_pet.等级, 58);
  // Its stored 气血 and 法力, not full ones.
  EXPECT_EQ(summoned_pet.属性.气血, 300);
  // The maximum includes the added part: 1000 + 50.
  EXPECT_EQ(summoned_pet.属性.最大气血, 1050);
  EXPECT_EQ(summoned_pet.属性.法力, 100);
  EXPECT_EQ(summoned_pet.属性.最大法力, 400);
  EXPECT_EQ(summoned_pet.存活, 1);
  EXPECT_EQ(summoned_pet.倒地消失, 1);
  // The link has to run both ways: the pet names its owner, and the owner's former 0 now names the
  // pet.
  EXPECT_EQ(side[0].关联ID, kPet);
  EXPECT_EQ(actions.取阵营(kPet), 1);
  发送缓冲 a, b;
  // The expected entry packets are built from the finished member, which fixes their destination:
  // form A for the pet's own side, form B for the opposing one. It also means the packets must
  // reflect the member as it stands in the record.
  快速_掠阵包A(a, summoned_pet);
  快速_掠阵包B(b, summoned_pet);
  EXPECT_EQ(payloads(one), payloads(a));
  EXPECT_EQ(payloads(two), payloads(b));

  EXPECT_EQ(cached(id(0), "角色").integer("参战"), kPet);
  // The client table must follow the document, and the second id comes through as the 掠阵 pet, 602.
  EXPECT_EQ(restore_ids(id(0)), std::make_pair(kPet, kReserve));
}

// A player on side 2 summons onto side 2: the pet's own entry goes to side 2's buffer.
TEST_F(Summons, SummonOnTheSecondSideEntersThere) {
  character(id(1), R"("等级":50)");
  pets(id(1), pet(kPet, 50));
  online(id(1));
  战斗记录 record;
  record.回合 = 1;
  record.阵营1.加入(fighter(kMonster, k类别怪物));
  record.阵营2.加入(player(id(1), connection(id(1))));
  Actions actions(record);
  阵容成员记录 actor = actions.取成员(id(1), 2);
  发送缓冲 both, one, two;
  logic([&] { EXPECT_TRUE(actions.召唤动画(both, one, two, actor)); });
  ASSERT_EQ(actions.记录().阵营2.size(), 2u);
  EXPECT_EQ(actions.取阵营(kPet), 2);
  ASSERT_FALSE(payloads(two).empty());
  // FD E3 is the form for the side the pet joins and FD E1 the form for its opponents, so the two
  // buffers trade roles compared with a summon on side 1.
  EXPECT_EQ(payloads(two)[0].substr(0, 5), "FD E3");
  EXPECT_EQ(payloads(one)[0].substr(0, 5), "FD E1");
}

// Each refusal runs twice, as a first summon and as a swap, and must leave the buffers, the battle
// record, the character document and the restore pair as they were. The level limit is tested from
// its far side: 59 against 50 is refused, where the first test lets 58 in.
TEST_F(Summons, RefusedSummonsChangeNothing) {
  struct Case {
    const char* what;
    std::string pets;
    std::int32_t target;
    bool fallen;
    bool pet_in_battle;  // the pet already stands on the side (fallen and gone)
    std::string tip;     // empty: nothing is sent
  };
  const Case cases[] = {
      {"nine levels above its owner", pet(kPet, 59), kPet, false, false, "你的宠物等级高于你9级，不能参战！"},
      {"a pet the player does not own", pet(kReserve, 50), kPet, false, false, "你没有这个宠物"},
      {"a stored pet not carried", pet(kPet, 50, 0), kPet, false, false, "你没有这个宠物"},
      {"a fallen summoner", pet(kPet, 50), kPet, true, false, ""},
      {"a pet already in the battle", pet(kPet, 50), kPet, false, true, ""},
  };
  int n = 2;
  for (const Case& c : cases) {
    // A fresh character per case keeps documents and clients apart. The five cases take id(2) to
    // id(6); an index must stay below kCount, or clear() would not remove that owner's pets.
    const std::int32_t owner = id(n++);
    const 角色文档 document = character(owner, R"("等级":50,"参战":600,"掠阵":0)");
    // The pet fighting before (600) is owned, so that the restore pair reads back.
    pets(owner, c.pets + "," + pet(kOld, 50, 3));
    test_support::ProtocolClient& client = online(owner);
    // A known pair, 600 and 0, is put in place first so that an unwanted write by a refused summon
    // becomes visible.
    logic([&] { 客户表().置还原宠物(客户表().ID取客户(owner), kOld, 0); });
    for (const bool swap : {false, true}) {
      阵容成员记录 actor = player(owner, connection(owner), swap ? kOld : 0);
      actor.目标ID = c.target;
      if (c.fallen) actor.存活 = 0;
      战斗记录 record = battle({actor});
      if (swap) record.阵营1.加入(fighter(kOld, k类别宠物, owner));
      // A pet that has fallen and left remains a member of its side, and that alone blocks
      // summoning it again.
      if (c.pet_in_battle) {
        阵容成员记录 gone = fighter(kPet, k类别宠物, owner);
        gone.存活 = 0;
        gone.离场 = 1;
        record.阵营1.加入(gone);
      }
      Actions actions(record);
      发送缓冲 both, one, two;
      // Starts at true, so the check below passes only if the call really returned false.
      bool summoned = true;
      logic([&] { summoned = actions.召唤动画(both, one, two, actor); });
      const std::string what = std::string(c.what) + (swap ? " (swap)" : " (first)");
      EXPECT_FALSE(summoned) << what;
      EXPECT_EQ(both.取长度(), 0) << what;
      EXPECT_EQ(one.取长度(), 0) << what;
      EXPECT_EQ(two.取长度(), 0) << what;
      EXPECT_EQ(actions.记录().阵营1.size(), record.阵营1.size()) << what;
      EXPECT_EQ(actions.取成员(owner, 1).关联ID, swap ? kOld : 0) << what;
      EXPECT_EQ(actions.取阵营(kPet), c.pet_in_battle ? 1 : 0) << what;
      if (!c.tip.empty()) {
        // The tip has to be read before the silence check, which would otherwise meet it. Together
        // they prove that exactly one packet was sent.
        EXPECT_EQ(heard(client, 1), Packets{tip(c.tip)}) << what;
      }
      EXPECT_TRUE(sent_nothing(client)) << what;
      EXPECT_EQ(cached(owner, "角色").dump(), document.dump()) << what;
      EXPECT_EQ(restore_ids(owner), std::make_pair(kOld, 0)) << what;
    }
  }
}

// A swap overwrites the old pet's entry instead of adding one, so the side stays at three members.
// Position, status, added attributes and loyalty carry over from the old pet, while the id and the
// bars belong to the new one.
TEST_F(Summons, SwapTakesTheOldPetsPlaceWithFullBars) {
  character(id(0), R"("等级":50,"参战":600,"掠阵":0)");
  pets(id(0), pet(kPet, 50));
  test_support::ProtocolClient& client = online(id(0));
  阵容成员记录 old = fighter(kOld, k类别宠物, id(0));
  old.站位 = 8;
  old.状态.中毒 = 2;
  old.附加属性.防御 = 7;
  old.忠诚 = 80;
  // Set to 1 so that its clearing shows: the new pet does not inherit the turn its predecessor
  // still had.
  old.待出手 = 1;
  // Linked to the owner rather than to the old pet, to show that redirecting links from 600 to 601
  // touches no others.
  阵容成员记录 guard = fighter(700, k类别守护, id(0));
  Actions actions(battle({player(id(0), connection(id(0)), kOld), old, guard}));
  阵容成员记录 actor = actions.取成员(id(0), 1);
  发送缓冲 both, one, two;
  bool summoned = false;
  logic([&] { summoned = actions.召唤动画(both, one, two, actor); });
  ASSERT_TRUE(summoned);

  EXPECT_EQ(payloads(both), Packets{"1D E5 " + be32(kOld)});
  EXPECT_EQ(heard(client, 2), (Packets{"10 43 " + be32(kPet) + " 00 01", "FD CB 00 01 " + be32(kPet) + " 02"}));
  const 阵容列表& side = actions.记录().阵营1;
  ASSERT_EQ(side.size(), 3u);
  const 阵容成员记录& swapped = side[1];
  EXPECT_EQ(swapped.成员ID, kPet);
  EXPECT_EQ(swapped.站位, 8);
  EXPECT_EQ(swapped.状态.中毒, 2);
  EXPECT_EQ(swapped.附加属性.防御, 7);
  // Carried over from the old pet: neither the 100 of a first summon nor the 40 in the new pet's
  // document.
  EXPECT_EQ(swapped.忠诚, 80);
  EXPECT_EQ(swapped.待出手, 0);
  // Filled to the maximum, 1000 + 50, where a first summon would have kept the stored 300.
  EXPECT_EQ(swapped.属性.气血, 1050);
  EXPECT_EQ(swapped.属性.法力, 400);
  EXPECT_EQ(side[0].关联ID, kPet);
  EXPECT_EQ(side[2].关联ID, id(0));  // a link to the owner stays
  // 0 means the id is found on neither side, so no trace of the old pet stays behind as a fallen
  // member.
  EXPECT_EQ(actions.取阵营(kOld), 0);
  EXPECT_EQ(actions.取阵营(kPet), 1);
  ASSERT_FALSE(payloads(one).empty());
  EXPECT_EQ(payloads(one)[0].substr(0, 5), "FD E3");
  EXPECT_EQ(payloads(two)[0].substr(0, 5), "FD E1");
  EXPECT_EQ(cached(id(0), "角色").integer("参战"), kPet);
}

// Unlike fighter(), this marks the member as still waiting to act, so that a test can see the mark
// cleared or kept.
阵容成员记录 member(std::int32_t id, std::int32_t kind, std::int32_t link) {
  阵容成员记录 m;
  m.成员ID = id;
  m.类别 = kind;
  m.存活 = 1;
  m.待出手 = 1;
  m.关联ID = link;
  return m;
}

TEST(SideChanges, GuardiansLeaveOnlyWithTheirOwner) {
  const std::int32_t owner = 5, other = 6;
  战斗记录 r;
  r.阵营1.加入(member(owner, k类别玩家, 31));
  r.阵营1.加入(member(21, k类别守护, owner));
  r.阵营1.加入(member(22, k类别守护, other));
  r.阵营1.加入(member(31, k类别宠物, owner));
  r.阵营1.加入(member(23, k类别守护, owner));
  r.阵营2.加入(member(24, k类别守护, owner));
  战斗动作类 actions(r);
  // Ids are appended in side order and what the list already holds is kept, hence the 99 still in
  // front afterwards.
  std::vector<std::int32_t> gone{99};
  // With 2 as the first argument the guardians that leave are those on side 1; number 24 has the
  // same owner but stands on side 2 and stays.
  actions.守护逃跑(2, owner, gone);
  EXPECT_EQ(gone, (std::vector<std::int32_t>{99, 21, 23}));
  for (const std::int32_t id : {21, 23}) {
    // Leaving does not remove the entry. The guardian can still be looked up on its side, only
    // marked as not alive, gone and without a turn.
    const 阵容成员记录 g = actions.取成员(id, 1);
    EXPECT_EQ(g.存活, 0) << id;
    EXPECT_EQ(g.离场, 1) << id;
    EXPECT_EQ(g.待出手, 0) << id;
  }
  // Each one left fails a single condition: the owner is no guardian, 22 belongs to someone else,
  // 31 is a pet, and 24 is on the other side.
  for (const auto& [id, side] : {std::pair{owner, 1}, {22, 1}, {31, 1}, {24, 2}}) {
    const 阵容成员记录 m = actions.取成员(id, side);
    EXPECT_EQ(m.存活, 1) << id;
    EXPECT_EQ(m.离场, 0) << id;
    EXPECT_EQ(m.待出手, 1) << id;
  }
}

TEST(SideChanges, KillMarkAndCapture) {
  战斗记录 r;
  r.回合 = 2;
  r.阵营1.加入(member(1, k类别玩家, 0));
  r.阵营2.加入(member(10001, k类别怪物, 0));
  r.阵营2.加入(member(10002, k类别怪物, 0));
  Actions actions(r);
  // The member is found by id alone, on either side, and its mark is set to 5; the neighbour 10001
  // must keep 0.
  actions.置杀戮(10002);
  EXPECT_EQ(actions.取成员(10002, 2).状态.杀戮, 5);
  EXPECT_EQ(actions.取成员(10001, 2).状态.杀戮, 0);
  actions.置杀戮(1);
  EXPECT_EQ(actions.取成员(1, 1).状态.杀戮, 5);

  // An unknown id and the capture change nobody.
  const 战斗记录 before = actions.记录();
  actions.置杀戮(77);
  发送缓冲 both;
  阵容成员记录 actor = actions.取成员(1, 1);
  actions.捕捉动作(both, actor);
  EXPECT_EQ(both.取长度(), 0);
  for (const std::int32_t side : {1, 2}) {
    // Must stop the test on a mismatch, because the loop below indexes both lists by the old size.
    ASSERT_EQ(actions.记录().阵营(side).size(), before.阵营(side).size());
    for (std::size_t i = 0; i < before.阵营(side).size(); ++i) {
      // Compares the whole status record, so the marks of 5 set earlier must survive too.
      EXPECT_EQ(actions.记录().阵营(side)[i].状态, before.阵营(side)[i].状态);
      EXPECT_EQ(actions.记录().阵营(side)[i].存活, before.阵营(side)[i].存活);
    }
  }
}

}  // namespace
