// The workshop window's dispatch (80 08): the closed operation, numbers without a
// routine, and the identifications of gems and pieces over a real socket.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workshop_fixture.h"

namespace {

using namespace workshop_test;

// An unidentified 赤霄剑 (level 80 weapon) with stale groups "1" and "2".
const std::string kUnidentified =
    R"({"0":{"1":"赤霄剑","205":80,"74":1,"202":1,"40":1308,"306":4242,"203":1,"270":0,"197":1},)"
    R"("1":{"3":1},"2":{"5":1}})";

// Adds no state of its own: setup, requests and the stored texts come from WorkshopTest, and the
// derived type only gives these cases their own suite name.
class Workshop : public WorkshopTest {};

TEST_F(Workshop, ClosedAndUnknownOperations) {
  auto& client = at_workshop(0, layout({in(41, kUnidentified)}));
  EXPECT_EQ(ask(client, op(41, 19)), std::vector<std::string>{"5001 暂时关闭首重铸"});
  // These numbers get no packet at all, unlike 19, which answers with a notice.
  for (int operation : {0, 15, 17, 37, 255}) {
    SCOPED_TRACE(operation);
    EXPECT_EQ(ask(client, op(41, operation)), std::vector<std::string>{});
  }
  // The bag is laid once for the whole test, so this single comparison covers 19 and the five
  // silent numbers together.
  EXPECT_EQ(stored(id(0), "背包"), layout({in(41, kUnidentified)}));
}

TEST_F(Workshop, IdentificationDrawsBothGroupsAnewAndTellsTheSlotThenTheEffect) {
  // The blue draw: one attribute, the first candidate (221, "1,4" at level 80), value 3.
  core::random::script({1, 1, 3});
  // Both numbers must lead to the same replies and the same finished piece.
  for (int operation : {1, 12}) {
    SCOPED_TRACE(operation);
    // The bag is laid again on each pass: the first pass leaves "197" at 0, and a piece in that
    // state is refused, as the next test shows.
    auto& client = at_workshop(0, layout({in(41, kUnidentified)}));
    core::random::script({1, 1, 3});
    EXPECT_EQ(ask(client, op(41, operation)),
              (std::vector<std::string>{"FFF5 41 赤霄剑", "A0E7 1 pink_refine", "23A9 20022 4242"}));
    const 配置表 b = bag(id(0));
    EXPECT_EQ(b.integer("//41.0.197"), 0);
    // Whole groups are compared so that a leftover would show: "3" goes from 1 to 505, and the
    // stale "5" of group "2" is gone rather than kept beside "221".
    EXPECT_EQ(b.object("//41.1").dump(), R"({"3":505})");
    EXPECT_EQ(b.object("//41.2").dump(), R"({"221":3})");
  }
}

TEST_F(Workshop, IdentificationRefusesWhatItCannotIdentify) {
  std::string identified = kUnidentified;
  // The text found is exactly seven characters long, so only the flag changes; if it were absent,
  // find would give npos and replace would throw.
  identified.replace(identified.find(R"("197":1)"), 7, R"("197":0)");
  const struct {
    const char* what;
    std::string bag;
    int slot;
  } cases[] = {
      {"an identified piece", layout({in(41, identified)}), 41},
      {"an empty slot", layout({in(41, kUnidentified)}), 42},
      {"a worn piece", layout({in(1, kUnidentified)}), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& client = at_workshop(0, c.bag);
    EXPECT_EQ(ask(client, op(c.slot, 1)), std::vector<std::string>{});
    EXPECT_EQ(stored(id(0), "背包"), c.bag);
  }
}

TEST_F(Workshop, GemIdentificationTakesOneUnitAndGrantsTheDrawnGem) {
  auto& client = at_workshop(0, layout({in(41, stack("回春散", 2))}));
  core::random::script({2});
  EXPECT_EQ(ask(client, op(41, 16)),
            (std::vector<std::string>{"FFF5 41 回春散", "A0E7 1 pink_refine", "23A9 20031 ", "FFF5 42 ?", "A004",
                                      "5001 你获得了#R1#n颗#R蓝松石"}));
  // One unit of the two stays in 41, and the gem goes to 42, the first free slot after it.
  const 配置表 b = bag(id(0));
  EXPECT_EQ(b.integer("//41.0.203"), 1);
  EXPECT_EQ(b.text("//42.0.1"), "蓝松石");
}

TEST_F(Workshop, GemIdentificationLeavesPiecesCrystalsAndAFullBagAlone) {
  std::string full_bag;
  {
    std::vector<std::string> members;
    // Slots 41 to 165 hold one unit each, 125 in all. Using up the unit in 41 would free its slot,
    // yet the request is refused, so room must exist before the unit is taken.
    for (int slot = 41; slot <= 165; ++slot) members.push_back(in(slot, stack("回春散", 1)));
    full_bag = layout(members);
  }
  const struct {
    const char* what;
    std::string bag;
    std::vector<std::string> reply;
  } cases[] = {
      {"a piece of equipment", layout({in(41, kUnidentified)}), {}},
      {"a crystal", layout({in(41, R"({"0":{"1":"超级黑水晶·体质","74":10,"203":1,"306":9,"40":9040}})")}), {}},
      {"an empty slot", layout({in(42, stack("回春散", 1))}), {}},
      {"no room for the gem", full_bag, {"1FE5 背包不足"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& client = at_workshop(0, c.bag);
    core::random::script({1});
    EXPECT_EQ(ask(client, op(41, 16)), c.reply);
    EXPECT_EQ(stored(id(0), "背包"), c.bag);
  }
}

}  // namespace
