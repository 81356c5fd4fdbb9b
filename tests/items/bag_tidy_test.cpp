// The bag tidy (20 36) over a real socket with the bag in the test Memcached: the
// client's plan of moves, what the server answers, and what the stored bag becomes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "warehouse_fixture.h"

namespace {

using namespace items_test;

// 2039 with the byte 00, and FFB5 with 41, 165, 0 and "bag".
constexpr const char* kTidyEnd = "4D 5A 00 00 00 00 00 00 00 03 20 39 00";
// The length 0C counts the 12 bytes from FF B5 on.
constexpr const char* kRange = "4D 5A 00 00 00 00 00 00 00 0C FF B5 00 29 00 A5 00 00 03 62 61 67";

class BagTidy : public WarehouseTest {
 protected:
  // int16 ignored, the plan behind an int16 length (ASCII here), the mode.
  static std::string tidy(std::string_view plan, int mode = 0) {
    std::string out = "20 36 00 00 " + be16(static_cast<int>(plan.size()));
    // be16 gives two hex bytes, and substr(3) keeps the low one: '|' becomes "00 7C", then "7C".
    // The cast keeps a byte above 7F from turning negative.
    for (char ch : plan) out += " " + be16(static_cast<unsigned char>(ch)).substr(3);
    return out + " " + be16(mode);
  }
  // Names by slot.
  std::map<int, std::string> names() {
    // Keyed by number, so comparisons don't depend on the order of slots in the document; a key
    // that isn't a number makes stoi throw.
    std::map<int, std::string> out;
    const 配置表 b = bag(id(0));
    for (const std::string& slot : b.member_names()) out[std::stoi(slot)] = b.text("//" + slot + ".0.1");
    return out;
  }
  static 物品文档 sword() { return item("青锋剑"); }
  static 物品文档 robe() { return item("布衣"); }
};

// A plan of "|" alone moves nothing, so what remains is the fixed part of the answer: 2039 at both
// ends, with FFB5 between them because the mode is 1.
TEST_F(BagTidy, TheAnswerByteForByte) {
  test_support::ProtocolClient& client = online(id(0));
  character(id(0));
  cache(id(0), "背包", "{}");
  std::vector<std::string> reply;
  for (const auto& p : replies(client, tidy("|", 1))) reply.push_back(net_test::hex(p));
  EXPECT_EQ(reply, (std::vector<std::string>{kTidyEnd, kRange, kTidyEnd}));
}

// A move reads source-target. Vacated slots are announced first, then the filled ones: 50-41
// clears 50 before it fills 41. In the chain 41-42,42-43,43-44 only 41 ends up empty, so three
// moves give four FFF5 packets.
TEST_F(BagTidy, PlansThatPermuteTheBagMoveEveryItemOnce) {
  const struct {
    const char* what;
    std::string bag;
    std::string plan;
    int mode;
    // Packets in short form: the command, and for FFF5 the slot and item name, or - for a cleared
    // slot.
    std::vector<std::string> reply;
    std::map<int, std::string> after;
  } cases[] = {
      {"a swap", bag_of({{41, sword()}, {43, robe()}}), "|43-41,41-43", 1,
       {"2039", "FFF5 41 布衣", "FFF5 43 青锋剑", "FFB5", "2039"}, {{41, "布衣"}, {43, "青锋剑"}}},
      {"no FFB5 without mode 1", bag_of({{41, sword()}, {43, robe()}}), "|43-41,41-43", 2,
       {"2039", "FFF5 41 布衣", "FFF5 43 青锋剑", "2039"}, {{41, "布衣"}, {43, "青锋剑"}}},
      {"into a free slot", bag_of({{50, sword()}}), "|50-41", 0, {"2039", "FFF5 50 -", "FFF5 41 青锋剑", "2039"},
       {{41, "青锋剑"}}},
      {"a chain of three", bag_of({{41, sword()}, {42, robe()}, {43, pills(5)}}), "|41-42,42-43,43-44", 0,
       {"2039", "FFF5 41 -", "FFF5 42 青锋剑", "FFF5 43 布衣", "FFF5 44 回春散", "2039"},
       {{42, "青锋剑"}, {43, "布衣"}, {44, "回春散"}}},
      {"a slot outside the bag is skipped", bag_of({{41, sword()}}), "|41-200", 0, {"2039", "2039"},
       {{41, "青锋剑"}}},
      {"malformed moves are skipped, the others applied", bag_of({{41, sword()}, {45, robe()}}),
       "|41-43,x-44,45-46-47,45,-45,45-4a,", 0, {"2039", "FFF5 41 -", "FFF5 43 青锋剑", "2039"},
       {{43, "青锋剑"}, {45, "布衣"}}},
      {"an empty plan", bag_of({{41, sword()}}), "|", 0, {"2039", "2039"}, {{41, "青锋剑"}}},
  };
  test_support::ProtocolClient& client = online(id(0));
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One character serves all the cases, so the bag is put back before each.
    cache(id(0), "背包", c.bag);
    EXPECT_EQ(ask(client, tidy(c.plan, c.mode)), c.reply);
    // Read from the stored bag, so a right answer with a wrong store still fails.
    EXPECT_EQ(names(), c.after);
  }
}

// Malformed moves are skipped, but well-formed ones that conflict refuse the whole plan: in
// "|42-43,41-45" the first move would work alone, yet 45 holds pills that stay, so neither is
// made.
TEST_F(BagTidy, RefusedPlansLeaveTheBagAsItWas) {
  const std::string bag = bag_of({{41, sword()}, {42, robe()}, {45, pills(3)}});
  const struct {
    const char* what;
    // Pairs before the | report unstacked items: 45-46 names what slot 45 holds, and the moves
    // after the | are not made.
    std::string plan;
    std::vector<std::string> reply;
  } cases[] = {
      {"unstacked items name the first one, whatever the moves", "45-46,41-42|41-43", {
           "1FE5 背包内包含#Y回春散#n,未叠加!暂时不可整理!", "2039"}},
      {"no |", "41-43", {"2039", "2039"}},
      {"two |", "|41-43|", {"2039", "2039"}},
      {"a source that holds nothing", "|43-44", {"2039", "2039"}},
      {"a source used twice", "|41-43,41-44", {"2039", "2039"}},
      {"a target used twice", "|41-43,42-43", {"2039", "2039"}},
      {"a target that holds an item that does not move", "|41-42", {"2039", "2039"}},
      {"one bad move spoils the whole plan", "|42-43,41-45", {"2039", "2039"}},
  };
  test_support::ProtocolClient& client = online(id(0));
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cache(id(0), "背包", bag);
    const std::string before = stored(id(0), "背包");
    // Mode 1 throughout, yet no FFB5 is expected: a refused plan doesn't get one.
    EXPECT_EQ(ask(client, tidy(c.plan, 1)), c.reply);
    // Compares the whole stored text, since names alone would miss a changed stack count.
    EXPECT_EQ(stored(id(0), "背包"), before);
  }
}

}  // namespace
