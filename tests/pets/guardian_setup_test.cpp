// Guardians prepared for battle over a real session: the attack or support mode (F908
// 8), fighting and withdrawing (10FB), the exchange (F908 30010), byte for byte where the
// client reads places.
#include "pets/guardians/battle_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/request_fixture.h"
#include "net/bytes_text.h"
#include "net/packet_reader.h"
#include "pets/guardians/guardian_packets.h"

namespace {

// A guardian of the test documents: ID, 参战, 站位, in the document's order.
struct Fighter {
  int id;
  int fighting;
  // The stored place, which can differ from the one shown: a guardian sent to rest by an exchange
  // keeps 1 here, while its update shows 0.
  int place;
};

// The client's requests and the direct packet functions are both tested on documents of this
// fixture's own making, so the starting places are known exactly.
class GuardianSetup : public character_test::RequestTest {
 protected:
  void clear() override {
    RequestTest::clear();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "守护"));
  }

  // Guardians of school 1 named G<ID>, level 40, portrait 6020.
  static std::string guardians(const std::vector<Fighter>& list) {
    // The order of the list becomes the order of the document, which decides the numbering in the
    // tests below.
    std::string out = "{";
    for (const Fighter& g : list) {
      // The opening brace is the one character present before the first guardian, so a longer text
      // means that a comma is due.
      if (out.size() > 1) out += ",";
      out += "\"" + std::to_string(g.id) + R"(":{"ID":)" + std::to_string(g.id) + R"(,"名字":"G)" +
             std::to_string(g.id) + R"(","门派":1,"等级":40,"头像":6020,"参战":)" + std::to_string(g.fighting) +
             R"(,"站位":)" + std::to_string(g.place) + "}";
    }
    return out + "}";
  }
  // Read back in document order, so a comparison with the expected list also catches guardians
  // that changed their order.
  std::vector<Fighter> stored() const {
    const 配置表 doc = cached(id(0), "守护");
    std::vector<Fighter> out;
    for (const std::string& g : doc.member_names()) {
      out.push_back({doc.integer("//" + g + ".ID"), doc.integer("//" + g + ".参战"), doc.integer("//" + g + ".站位")});
    }
    return out;
  }

  // The state is a single byte. be16 gives two, such as "00 01", and substr(3) drops the first
  // with its blank.
  static std::string fight(int guardian, int state) { return "10 FB " + be32(guardian) + " " + be16(state).substr(3); }
  static std::string exchange(const std::string& a, const std::string& b) { return f908(30010, {a, b}); }

  // The packets in a few words: "U<ID>:<参战>/<place shown>" for an update, "L" and the
  // (ID@place) entries for B0 12, else the command.
  static std::vector<std::string> told(const std::vector<字节集>& packets) {
    std::vector<std::string> out;
    for (const auto& p : packets) {
      封包读取类 r(p);
      r.跳过(10);
      const auto command = r.读短整数();
      // A full guardian list has the same command 2EF0, so the short update is told apart by its
      // exact length: header 10, command 2, count 4, ID 4, then 4 and 2 bytes before the fields,
      // 参战 with 7 and the place with 4, in all 37.
      if (command == 0x2EF0 && p.size() == 10 + 2 + 4 + 4 + 4 + 2 + 7 + 4) {
        r.读整数();
        const int guardian = r.读整数();
        // Jumps over the fixed four bytes, the number of fields and the three bytes that introduce
        // 参战.
        r.跳过(4 + 2 + 3);
        const int fighting = r.读整数();
        r.跳过(3);
        out.push_back("U" + std::to_string(guardian) + ":" + std::to_string(fighting) + "/" +
                      std::to_string(r.读字节()));
      } else if (command == 0xB012) {
        std::string list = "L";
        // A count of 0 leaves the bare "L", which is how the tests write an empty fighting list.
        for (int n = r.读字节(); n > 0; --n) {
          r.读文本();
          r.跳过(4);
          // The place is kept in a variable because the packet has it before the ID, while the
          // text shows the ID first.
          const int place = r.读短整数();
          list += " " + std::to_string(r.读整数()) + "@" + std::to_string(place);
        }
        out.push_back(list);
      } else {
        out.push_back(describe(p));
      }
    }
    return out;
  }
};

bool operator==(const Fighter& a, const Fighter& b) {
  return a.id == b.id && a.fighting == b.fighting && a.place == b.place;
}
// Lets gtest print a fighter as ID:参战/place when the lists differ, in place of raw bytes.
std::ostream& operator<<(std::ostream& os, const Fighter& f) {
  return os << f.id << ":" << f.fighting << "/" << f.place;
}

// The update shows the place only for a fighting guardian: both calls pass 3, but the idle one
// ends in 00.
TEST_F(GuardianSetup, TheUpdateAndTheFightingListByteForByte) {
  发送缓冲 update;
  守护设置(0x01020304, 1, 3, update);
  EXPECT_EQ(payload(update.取内容()), "2E F0 00 00 00 01 01 02 03 04 00 01 00 01 00 02 01 18 03 00 00 00 01 03 55 01 03");
  发送缓冲 idle;
  守护设置(7, 0, 3, idle);
  EXPECT_EQ(payload(idle.取内容()), "2E F0 00 00 00 01 00 00 00 07 00 01 00 01 00 02 01 18 03 00 00 00 00 03 55 01 00");

  test_support::ProtocolClient& client = online(id(0));
  character(id(0));
  cache(id(0), "守护", guardians({{11, 0, 0}, {12, 1, 1}}));
  // Guardian 11 goes out to fight beside 12, which gives an update for each and then the list,
  // three packets in all.
  const auto got = replies(client, fight(11, 1));
  ASSERT_EQ(got.size(), 3u);
  // The names are encoded by the packet writer, so the expected bytes do not spell out how a text
  // is stored.
  封包写入类 name11, name12;
  name11.写文本("G11");
  name12.写文本("G12");
  // In document order: 名字, 等级 40, 头像 6020, 站位, ID.
  EXPECT_EQ(payload(got[2]), "B0 12 02 " + net_test::hex(name11.取字节集()) + " 00 28 17 84 00 05 00 00 00 0B " +
                                 net_test::hex(name12.取字节集()) + " 00 28 17 84 00 01 00 00 00 0C");
}

// The guardian in the request is handled first: place 5 when set fighting, 0 when withdrawn. The
// others with 参战 1 are then numbered from 1 in document order, whatever place they had. In the
// first case 11 moves from 3 to 1, 13 from 1 to 2 and 14 from 2 to 3. A refused request gets no
// reply.
TEST_F(GuardianSetup, FightingAndWithdrawingRenumberTheOthersInDocumentOrder) {
  const struct {
    const char* what;
    std::vector<Fighter> before;
    int guardian, state;
    std::vector<std::string> replies;
    std::vector<Fighter> after;
  } cases[] = {
      {"a fourth set fighting",
       {{11, 1, 3}, {12, 0, 0}, {13, 1, 1}, {14, 1, 2}},
       12,
       1,
       {"U12:1/5", "U11:1/1", "U13:1/2", "U14:1/3", "L 11@1 12@5 13@2 14@3"},
       {{11, 1, 1}, {12, 1, 5}, {13, 1, 2}, {14, 1, 3}}},
      {"one of three withdrawn",
       {{11, 1, 1}, {12, 1, 2}, {13, 1, 3}},
       12,
       0,
       {"U12:0/0", "U11:1/1", "U13:1/2", "L 11@1 13@2"},
       {{11, 1, 1}, {12, 0, 0}, {13, 1, 2}}},
      {"a 参战 other than 1 does not count", {{11, 2, 4}, {12, 0, 0}}, 12, 1, {"U12:1/5", "L 12@5"}, {{11, 2, 4}, {12, 1, 5}}},
      {"a state byte other than 0 and 1", {{11, 1, 1}, {12, 0, 0}}, 12, 2, {}, {{11, 1, 1}, {12, 0, 0}}},
      {"a guardian the character does not have", {{11, 1, 1}}, 99, 1, {}, {{11, 1, 1}}},
      {"ID 0", {{11, 1, 1}}, 0, 1, {}, {{11, 1, 1}}},
  };
  test_support::ProtocolClient& client = online(id(0));
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case, so the places left by one case do not carry over into the next.
    cache(id(0), "守护", guardians(c.before));
    EXPECT_EQ(told(replies(client, fight(c.guardian, c.state))), c.replies);
    // Checked for the refused requests too, where the document must come back as it was.
    EXPECT_EQ(stored(), c.after);
  }
}

// The fighting one's place goes to the idle one; two fighters swap. The one that steps back shows
// place 0 but is stored with 1. Two idle guardians change nothing, yet an empty list is still
// sent. A 0 for B hands over to the rules of 10FB, so A gets 5 and the rest are renumbered. Other
// requests that cannot be met get no reply.
TEST_F(GuardianSetup, ExchangesTakeOverOrSwapPlaces) {
  const struct {
    const char* what;
    std::vector<Fighter> before;
    // Kept as text because F908 carries its arguments as text; that allows the cases "11x" and "".
    std::string a, b;
    std::vector<std::string> replies;
    std::vector<Fighter> after;
  } cases[] = {
      {"A idle takes the place of B",
       {{11, 0, 0}, {12, 1, 3}},
       "11",
       "12",
       {"U11:1/3", "U12:0/0", "L 11@3"},
       {{11, 1, 3}, {12, 0, 1}}},
      {"both fighting swap", {{11, 1, 1}, {12, 1, 2}}, "11", "12", {"U11:1/2", "U12:1/1", "L 11@2 12@1"},
       {{11, 1, 2}, {12, 1, 1}}},
      {"B idle takes the place of A",
       {{11, 1, 2}, {12, 0, 0}},
       "11",
       "12",
       {"U11:0/0", "U12:1/2", "L 12@2"},
       {{11, 0, 1}, {12, 1, 2}}},
      // Any 参战 but 0 counts here.
      {"A with 参战 2 counts as fighting", {{11, 2, 4}, {12, 0, 0}}, "11", "12", {"U11:0/0", "U12:1/4", "L 12@4"},
       {{11, 0, 1}, {12, 1, 4}}},
      {"both idle", {{11, 0, 0}, {12, 0, 0}}, "11", "12", {"L"}, {{11, 0, 0}, {12, 0, 0}}},
      {"B 0 sets A fighting as 10FB", {{11, 0, 0}, {12, 1, 1}}, "11", "0", {"U11:1/5", "U12:1/1", "L 11@5 12@1"},
       {{11, 1, 5}, {12, 1, 1}}},
      {"A equal to B", {{11, 0, 0}, {12, 1, 1}}, "12", "12", {}, {{11, 0, 0}, {12, 1, 1}}},
      {"A given as 0", {{11, 0, 0}, {12, 1, 1}}, "0", "12", {}, {{11, 0, 0}, {12, 1, 1}}},
      {"B not the character's", {{11, 0, 0}, {12, 1, 1}}, "11", "13", {}, {{11, 0, 0}, {12, 1, 1}}},
      {"an ID that is no whole number", {{11, 0, 0}, {12, 1, 1}}, "11x", "12", {}, {{11, 0, 0}, {12, 1, 1}}},
      {"an empty ID", {{11, 0, 0}, {12, 1, 1}}, "11", "", {}, {{11, 0, 0}, {12, 1, 1}}},
  };
  test_support::ProtocolClient& client = online(id(0));
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cache(id(0), "守护", guardians(c.before));
    EXPECT_EQ(told(replies(client, exchange(c.a, c.b))), c.replies);
    EXPECT_EQ(stored(), c.after);
  }
}

// Any whole number is taken as the mode, also one other than 0 and 1. A malformed number or an
// unknown guardian leaves the record alone and gets no reply.
TEST_F(GuardianSetup, TheModeIsStoredAsSent) {
  const struct {
    const char* what;
    std::string guardian, mode;
    bool changed;
    int mode_after;
  } cases[] = {
      {"support", "12", "1", true, 1},
      {"attack", "12", "0", true, 0},
      {"any other number", "12", "3", true, 3},
      {"a mode that is no number", "12", "一", false, 7},
      {"an ID with a blank", "12 ", "1", false, 7},
      {"a guardian the character does not have", "13", "1", false, 7},
  };
  test_support::ProtocolClient& client = online(id(0));
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The stored mode starts at 7, which no case sends, so a 7 afterwards proves that nothing was
    // written.
    cache(id(0), "守护", R"({"11":{"ID":11,"名字":"甲"},"12":{"ID":12,"名字":"乙","参战":1,"攻辅":7}})");
    const auto got = replies(client, f908(8, {c.guardian, c.mode}));
    const 配置表 doc = cached(id(0), "守护");
    EXPECT_EQ(doc.integer("//12.攻辅"), c.mode_after);
    if (!c.changed) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    封包写入类 block;
    // The answer is a full block made from the stored record, not the short update that 10FB
    // sends.
    取守护包(block, doc.object("12"));
    EXPECT_EQ(payload(got[0]), "2E F0 00 00 00 01 " + net_test::hex(block.取字节集()));
    // The mode is one byte in the block, so for mode 3 the text searched for is "00 B3 01 03".
    EXPECT_NE(payload(got[0]).find("00 B3 01 " + be16(c.mode_after).substr(3)), std::string::npos);
  }
}

}  // namespace
