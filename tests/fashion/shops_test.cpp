// The effect, follow-pet and team-icon shops over a real session: what a purchase takes
// and sends, what it refuses, and the store views.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fashion_fixture.h"

namespace fashion_test {
namespace {

// Buys effects, follow pets and team icons through a connected client and checks the replies, the
// gold left and the stored rows. The three shops share one flow, so the purchase tests loop over
// kKinds, which supplies each shop's command, table, label and names. Every round sets the gold
// before it sends a request, because the checks count from that amount.
class ShopsTest : public FashionTest {
 protected:
  void SetUp() override {
    FashionTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before a client is brought online.
    if (IsSkipped() || HasFatalFailure()) return;
    client_ = &online(id(0));
  }
  void gold(int amount) { character(id(0), R"("金元宝":)" + std::to_string(amount)); }
  int gold_now() { return cached(id(0), "角色").integer("金元宝"); }

  struct Kind {
    const char* what;
    const char* command;
    const char* table;
    const char* label;
    int first;             // the store's first position
    const char* listed;    // a name of its catalogue
    const char* unlisted;  // a name of another kind's catalogue
  };
  // Each unlisted name is a listed name of another kind or a fashion's name, so it is a real item
  // that this shop must still refuse.
  static constexpr Kind kKinds[] = {
      {"effect", "B2 26", "特效", "effect_store", 4501, "浪漫玫瑰", "小绯"},
      {"follow pet", "D1 D0", "跟宠", "follow_pet_store", 5201, "小绯", "浪漫玫瑰"},
      {"team icon", "A2 13", "队标", "team_icon_store", 5401, "吉祥结", "千秋梦"},
  };
  // A store with its 25 positions taken.
  static std::string full(int first, const char* name) {
    std::string out = "{";
    // For first = 4501 this gives 4501 to 4525; the comma is left out before the first member to
    // keep the JSON valid.
    for (int p = first; p < first + 25; ++p) out += (p == first ? "\"" : ",\"") + std::to_string(p) + "\":\"" + name + "\"";
    return out + "}";
  }

  // Set from the reference online() returns; stays null when SetUp stops early.
  test_support::ProtocolClient* client_ = nullptr;
};

TEST_F(ShopsTest, APurchaseChargesFilesAndTellsInOneBatch) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.what);
    // Exactly two purchases: 17776 leaves 8888 after the first, the value in the first packet, and
    // 0 after the second.
    gold(8888 * 2);
    const std::string request = std::string(k.command) + " " + text8(k.listed);
    const std::string entry = std::string("F0ED ") + k.label + " 0100 ";
    EXPECT_EQ(sent(*client_, request),
              (std::vector<std::string>{"FFF7 007803=8888", entry + std::to_string(k.first) + ":" + k.listed,
                                        "1FE5 #G【提示】#Y购买成功!", "A221 buy_fasion_effect"}));
    // The same name again takes the next position.
    EXPECT_EQ(sent(*client_, request).at(1), entry + std::to_string(k.first + 1) + ":" + k.listed);
    EXPECT_EQ(gold_now(), 0);
    const std::string want = "{\"" + std::to_string(k.first) + "\":\"" + k.listed + "\",\"" +
                             std::to_string(k.first + 1) + "\":\"" + k.listed + "\"}";
    // The row is written after the reply, so it is polled; the empty() check keeps [0] from
    // reading a row that is not there yet.
    EXPECT_TRUE(
        test_support::eventually([&] { return !stored(k.table, id(0)).empty() && stored(k.table, id(0))[0] == want; }));
  }
}

TEST_F(ShopsTest, RefusedPurchasesTakeAndSendNothing) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.what);
    const struct {
      const char* what;
      int gold;
      const char* name;
      bool full;
    } cases[] = {
        {"one short", 8887, k.listed, false},
        {"a name of another catalogue", 9000, k.unlisted, false},
        {"an empty name", 9000, "", false},
        {"a full store", 9000, k.listed, true},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      // Runs before the gold and the row are set, so that no case starts from what the last one
      // left.
      clear();
      gold(c.gold);
      if (c.full) row(k.table, id(0), full(k.first, k.listed));
      EXPECT_TRUE(sent(*client_, std::string(k.command) + " " + text8(c.name)).empty());
      EXPECT_EQ(gold_now(), c.gold);
      settle();
      // A row may exist only where the case put one; settle() comes first so that a late write
      // would show up.
      EXPECT_EQ(stored(k.table, id(0)).empty(), !c.full);
    }
  }
}

TEST_F(ShopsTest, ViewsListThePositionsInAscendingOrderThenTheWornItem) {
  // 4503 precedes 4501 to show that the view sorts, and 4526 lies past the last position, 4525, so
  // it is not listed.
  row("特效", id(0), R"({"4503":"星汉灿烂","4501":"浪漫玫瑰","4526":"浪漫玫瑰"})", "浪漫玫瑰");
  row("跟宠", id(0), R"({"5203":"水精","5201":"小绯"})");
  EXPECT_EQ(sent(*client_, "B2 27"),
            (std::vector<std::string>{"B228", "F0ED effect_store 0001 4501:浪漫玫瑰", "F0ED effect_store 0001 4503:星汉灿烂",
                                      "FFF5 32:浪漫玫瑰", "A221 fasion_effect_view"}));
  // No follow pet is worn here, so no FFF5 packet comes between the entries and the closing
  // action.
  EXPECT_EQ(sent(*client_, "D1 D2"),
            (std::vector<std::string>{"D1D1", "F0ED follow_pet_store 0001 5201:小绯",
                                      "F0ED follow_pet_store 0001 5203:水精", "A221 view_follow_pet"}));
}

}  // namespace
}  // namespace fashion_test
