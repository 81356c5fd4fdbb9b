// The status view (A0 08): the packet built from a fighter's record, and the request over
// a real socket in a practice battle, for an ally, an enemy, an id nobody has and a
// requester out of battle.
#include "battle/status_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "packets.h"
#include "sparring_battle.h"

namespace status_view_test {

using namespace std::chrono_literals;
using battle_test::be32;
using battle_test::payloads;

// The view of an empty record asked for as 0x01020304: the id, an empty text, 83 fields,
// the tail. The values of 03 3D, 03 3E, 03 41 .. 03 43 and 03 91 .. 03 94 come from the
// record; every other one is fixed.
const std::string kEmptyView =
    "A0 08 01 02 03 04 00 00 53 "
    // 03 31 .. 03 3C carry 1 .. 12
    "03 31 01 01 03 32 01 02 03 33 01 03 03 34 01 04 03 35 01 05 03 36 01 06 "
    "03 37 01 07 03 38 01 08 03 39 01 09 03 3A 01 0A 03 3B 01 0B 03 3C 01 0C "
    // 火 support, 金 support, 15, 16, 土, 水, 木 supports
    "03 3D 01 00 03 3E 01 00 03 3F 01 0F 03 40 01 10 03 41 01 00 03 42 01 00 03 43 01 00 "
    // 20 .. 24
    "03 44 01 14 03 45 01 15 03 46 01 16 03 47 01 17 03 48 01 18 "
    // 03 49 .. 03 54 carry 1
    "03 49 01 01 03 4A 01 01 03 4B 01 01 03 4C 01 01 03 4D 01 01 03 4E 01 01 "
    "03 4F 01 01 03 50 01 01 03 51 01 01 03 52 01 01 03 53 01 01 03 54 01 01 "
    "03 7D 01 01 03 7E 01 01 03 7F 01 01 03 80 01 01 03 81 01 01 03 82 01 01 "
    "03 88 01 01 03 89 01 01 03 8A 01 01 03 8B 01 01 03 8C 01 01 03 8D 01 01 "
    "03 8E 01 63 03 8F 01 32 "
    // 51, then the bonus 防御, 物伤, 法伤 and 速度 in four bytes
    "03 90 03 00 00 00 33 03 91 03 00 00 00 00 03 92 03 00 00 00 00 03 93 03 00 00 00 00 "
    "03 94 03 00 00 00 00 "
    "03 A1 01 01 03 A2 01 01 03 A6 01 3A 03 A8 01 03 03 AC 01 01 03 B0 01 01 03 B1 01 01 "
    "03 B3 01 01 "
    "03 C7 01 01 03 C8 01 01 03 C9 01 01 03 CA 01 01 03 CB 01 01 03 CC 01 01 03 CD 01 01 "
    "03 CE 01 01 "
    "03 D7 01 01 03 D8 01 01 03 DA 01 01 03 DB 01 01 03 DC 01 02 "
    "03 E0 01 01 03 E4 01 01 03 E5 01 01 03 EA 01 01 03 EB 01 01 03 F3 01 01 03 F4 01 01 "
    "01 00";

std::string view(std::int32_t id, const 阵容成员记录& m) {
  发送缓冲 b;
  快速_查看状态(b, id, m);
  const std::vector<std::string> p = payloads(b);
  return p.size() == 1 ? p[0] : "";
}

// The value bytes of each field of a view, by field code ("03 3D" -> "01 00" etc.).
std::map<std::string, std::string> fields(const std::string& payload) {
  std::map<std::string, std::string> out;
  std::size_t at = 3 * 9;  // behind the command, id, text and count
  while (at + 3 * 3 <= payload.size() && payload.compare(at, 5, "01 00") != 0) {
    const std::string code = payload.substr(at, 5);
    const std::size_t width = payload.compare(at + 6, 2, "03") == 0 ? 4 : 1;
    out[code] = payload.substr(at + 6, 3 * (1 + width) - 1);
    at += 3 * (3 + width);
  }
  return out;
}

TEST(StatusView, AnEmptyRecordShowsTheConstantsAndZeros) {
  const std::string v = view(0x01020304, 阵容成员记录{});
  EXPECT_EQ(v, kEmptyView);
  EXPECT_EQ((v.size() + 1) / 3, 358u);
}

// Each case changes the record; the view differs from the empty one in those fields only.
TEST(StatusView, TheRecordReachesItsFieldsOnly) {
  struct Case {
    const char* name;
    std::function<void(阵容成员记录&)> set;
    std::map<std::string, std::string> changed;  // field code -> type and value
  };
  const Case cases[] = {
      {"each support word to its field",
       [](阵容成员记录& m) {
         m.状态.金辅助 = 5, m.状态.木辅助 = 6, m.状态.水辅助 = 7, m.状态.火辅助 = 8, m.状态.土辅助 = 9;
       },
       {{"03 3E", "01 05"}, {"03 43", "01 06"}, {"03 42", "01 07"}, {"03 3D", "01 08"}, {"03 41", "01 09"}}},
      {"a word above 255 travels as its lowest byte",
       [](阵容成员记录& m) { m.状态.火辅助 = 0x1FF, m.状态.金辅助 = 256, m.状态.土辅助 = -2; },
       {{"03 3D", "01 FF"}, {"03 41", "01 FE"}}},
      {"the bonus values in four bytes",
       [](阵容成员记录& m) {
         m.附加属性.防御 = 0x01020304, m.附加属性.物伤 = -1, m.附加属性.法伤 = 300, m.附加属性.速度 = 70000;
       },
       {{"03 91", "03 01 02 03 04"},
        {"03 92", "03 FF FF FF FF"},
        {"03 93", "03 00 00 01 2C"},
        {"03 94", "03 00 01 11 70"}}},
      {"obstacles, other statuses and current values are not shown",
       [](阵容成员记录& m) {
         m.状态.遗忘 = 3, m.状态.混乱 = 2, m.状态.防御中 = 1, m.状态.杀戮 = 5;
         m.属性.防御 = 900, m.属性.速度 = 800, m.附加属性.气血 = 50, m.附加属性.法力 = 60;
       },
       {}},
  };
  const std::map<std::string, std::string> empty = fields(kEmptyView);
  ASSERT_EQ(empty.size(), 83u);
  for (const Case& c : cases) {
    阵容成员记录 m;
    c.set(m);
    const std::string v = view(0x01020304, m);
    EXPECT_EQ((v.size() + 1) / 3, 358u) << c.name;
    std::map<std::string, std::string> expected = empty;
    for (const auto& [code, value] : c.changed) expected[code] = value;
    EXPECT_EQ(fields(v), expected) << c.name;
  }
}

// ---- over the socket, in a practice battle of character 0 (with its pet 501) against 1

class StatusViewOnline : public battle_test::SparringBattle {
 protected:
  static void ask(test_support::ProtocolClient& client, const std::string& id_text) {
    ASSERT_TRUE(client.send_packet_hex("F9 08 4E 27 " + battle_test::gbk_text(id_text)));
  }
  // The one packet the client gets; empty, with a failure, when it gets more or none.
  std::string only(test_support::ProtocolClient& client) {
    const std::vector<std::string> seen = received(client);
    EXPECT_EQ(seen.size(), 1u) << testing::PrintToString(seen);
    return seen.size() == 1 ? seen[0] : "";
  }
  // The view's fields that a record fills, as the test sets them below.
  static std::map<std::string, std::string> shown(const std::string& payload) {
    std::map<std::string, std::string> f = fields(payload);
    return {{"03 3E", f["03 3E"]}, {"03 91", f["03 91"]}};
  }
};

TEST_F(StatusViewOnline, AFighterOfEitherSideIsFoundAndAnyOtherAskGetsZeros) {
  auto& a = enter(0, R"("参战":501)");
  cache(id(0), "宠物", R"({"501":{"ID":501,"名字":"青蛙","忠诚":90,"气血":300,"最大气血":300}})");
  auto& b = enter(1);
  auto& outsider = enter(2);
  const std::int32_t index = spar(0, 1);
  ASSERT_NE(index, 0);
  // Marks of each fighter: 金 support and bonus 防御, from the member's own number.
  logic([&] {
    战斗记录 r;
    战斗表().取出成员组(index, r);
    for (阵容列表* side : {&r.阵营1, &r.阵营2}) {
      for (阵容成员记录& m : *side) {
        const std::int32_t mark = m.成员ID == 501 ? 0x11 : m.成员ID == id(0) ? 0x22 : 0x33;
        m.状态.金辅助 = mark;
        m.附加属性.防御 = mark * 1000;
      }
    }
    战斗表().取出成员组(index, r);
  });

  struct Ask {
    const char* name;
    test_support::ProtocolClient* client;
    std::string id_text;
    std::int32_t id;                      // the id the view names
    std::map<std::string, std::string> fields;
  };
  const Ask asks[] = {
      {"an enemy", &a, std::to_string(id(1)), id(1), {{"03 3E", "01 33"}, {"03 91", "03 00 00 C7 38"}}},
      {"an own pet", &a, "501", 501, {{"03 3E", "01 11"}, {"03 91", "03 00 00 42 68"}}},
      {"itself", &a, std::to_string(id(0)), id(0), {{"03 3E", "01 22"}, {"03 91", "03 00 00 84 D0"}}},
      {"from side 2", &b, std::to_string(id(0)), id(0), {{"03 3E", "01 22"}, {"03 91", "03 00 00 84 D0"}}},
      {"an id nobody has", &a, "77", 77, {{"03 3E", "01 00"}, {"03 91", "03 00 00 00 00"}}},
      {"a text of no number", &b, "x", 0, {{"03 3E", "01 00"}, {"03 91", "03 00 00 00 00"}}},
      {"out of battle", &outsider, std::to_string(id(1)), id(1), {{"03 3E", "01 00"}, {"03 91", "03 00 00 00 00"}}},
  };
  for (const Ask& q : asks) {
    ask(*q.client, q.id_text);
    const std::string v = only(*q.client);
    EXPECT_TRUE(v.starts_with("A0 08 " + be32(q.id) + " 00 00 53")) << q.name << ": " << v;
    EXPECT_EQ((v.size() + 1) / 3, 358u) << q.name;
    EXPECT_EQ(shown(v), q.fields) << q.name;
  }
  EXPECT_TRUE(sent_nothing(b)) << "the other side hears nothing of a's views";
}

// A member id on both sides (a record the round code could leave so) shows side 2's.
TEST_F(StatusViewOnline, AMatchOnSideTwoWins) {
  auto& a = enter(0);
  enter(1);
  const std::int32_t index = spar(0, 1);
  ASSERT_NE(index, 0);
  logic([&] {
    战斗记录 r;
    战斗表().取出成员组(index, r);
    阵容成员记录 twin = battle_test::member(k类别宠物, 4242);
    twin.状态.金辅助 = 1;
    r.阵营1.加入(twin);
    twin.状态.金辅助 = 2;
    r.阵营2.加入(twin);
    战斗表().取出成员组(index, r);
  });
  ask(a, "4242");
  EXPECT_EQ(shown(only(a))["03 3E"], "01 02");
}

}  // namespace status_view_test
