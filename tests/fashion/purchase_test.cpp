// The fashion shop over a real session: its tabs, a fashion bought with 金元宝, custom
// pieces bought with 积分 and put on, and the look they compose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fashion_fixture.h"

namespace fashion_test {
namespace {

// Drives the shop through a connected client: A2 11 opens its tabs, 82 26 buys and puts on. A test
// lays the character and its row, sends a request, compares the replies in order, and reads the
// balances and look through doc(). Rows are written behind the reply, so settle() has to come
// before stored(). The mode and the number of names pick the path: mode 1 with one name buys a
// fashion for 金元宝, with four names it buys pieces for 积分, and mode 0 puts on owned pieces.
class PurchaseTest : public FashionTest {
 protected:
  void SetUp() override {
    FashionTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only, so it has to be noticed
    // here before a client goes online.
    if (IsSkipped() || HasFatalFailure()) return;
    client_ = &online(id(0));
  }
  // The mode travels as one byte, the low half of be16, and the names as one text joined by bars.
  // Packets for the whole map are left out, so a refused purchase can be expected to answer with
  // an empty list.
  std::vector<std::string> buy(int mode, const std::string& names) {
    return sent_to_self(*client_, "82 26 " + be16(mode).substr(3) + " " + text8(names));
  }
  配置表 doc() { return cached(id(0), "角色"); }

  test_support::ProtocolClient* client_ = nullptr;
};

TEST_F(PurchaseTest, TabsOfTheShop) {
  EXPECT_EQ(sent(*client_, "A2 11 00"), (std::vector<std::string>{"A210", "A221 swicth_label"}));
  EXPECT_EQ(sent(*client_, "A2 11 01"), (std::vector<std::string>{"A210", "A221 swicth_label", "A221 swicth_label"}));
  // 07 gets the label but no A210 list, unlike 00 and 01.
  EXPECT_EQ(sent(*client_, "A2 11 07"), (std::vector<std::string>{"A221 swicth_label"}));
  const auto pieces = replies(*client_, "A2 11 01");
  ASSERT_FALSE(pieces.empty());
  // Twenty characters are the first seven bytes. They end in 01 39, which is 313, the size the
  // piece catalogue must have.
  EXPECT_EQ(payload(pieces[0]).substr(0, 20), "A2 10 00 01 00 01 39");
}

TEST_F(PurchaseTest, AFashionCostsItsPriceAndNeedsACatalogueNameAndRoom) {
  // Exactly the price, so the purchase passes and leaves 0; 28887 below is refused.
  character(id(0), R"("金元宝":28888)");
  EXPECT_EQ(buy(1, "千秋梦"), (std::vector<std::string>{"FFF7 007803=0", "F0ED fasion_store 0100 4001:千秋梦",
                                                       "1FE5 #G【提示】#Y购买成功!"}));
  EXPECT_EQ(doc().integer("金元宝"), 0);
  settle();
  EXPECT_EQ(stored("时装", id(0)).at(0), R"({"4001":"千秋梦"})");

  const struct {
    const char* what;
    int gold;
    const char* name;
    bool full;
  } refused[] = {
      {"one short", 28887, "千秋梦", false},
      {"not in the catalogue", 30000, "云裳", false},
      {"a full store", 30000, "千秋梦", true},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    // Drops the last case's row and the store held in memory, so that the next case starts from
    // its own.
    clear();
    character(id(0), R"("金元宝":)" + std::to_string(c.gold));
    if (c.full) {
      std::string full = "{";
      // 4001 to 4025 are all 25 places of the store. The gold of this case would suffice, so only
      // the missing room can refuse it.
      for (int p = 4001; p <= 4025; ++p) full += (p == 4001 ? "\"" : ",\"") + std::to_string(p) + R"(":"龙吟水")";
      row("时装", id(0), full + "}");
    }
    EXPECT_TRUE(buy(1, c.name).empty());
    EXPECT_EQ(doc().integer("金元宝"), c.gold);
  }
}

// The replaced 相思丝·黑 lands at 5003, although the same request empties 5001 and 5002. 飞星袴·黑 is not
// owned: it gets its message, but no place changes for it.
TEST_F(PurchaseTest, PuttingOnOwnedPiecesFilesTheReplacedOneAndComposesTheWornLook) {
  character(id(0), R"("性别":1)");
  row("自定义时装", id(0),
      R"({"5001":)" + piece("云容丝·红", 33, 7101) + R"(,"5002":)" + piece("云容衣·白", 34, 7102) + "}",
      R"({"33":)" + piece("相思丝·黑", 33, 7106) + "}");
  EXPECT_EQ(buy(0, "云容丝·红|云容衣·白|飞星袴·黑"),
            (std::vector<std::string>{
                "1FE5 你装备了#R云容丝·红", "1FE5 你装备了#R云容衣·白", "1FE5 你装备了#R飞星袴·黑",
                // A: the places emptied
                "FFF5 empty 33", "F0ED custom_store 0100 5001:-", "F0ED custom_store 0100 5002:-",
                // B: the places filled
                "F0ED custom_store 0100 5003:相思丝·黑", "FFF5 33:云容丝·红", "FFF5 34:云容衣·白",
                "A221 equip_fasion"}));
  // The look is what is worn: the piece not owned changes nothing.
  EXPECT_EQ(doc().integer("时装"), 61001);
  // Only head and top are filled: 云容丝·红 gives 01 with colour 03, 云容衣·白 gives 01 with colour 01,
  // and the bottom stays 00.
  EXPECT_EQ(doc().text("zdy时装"), "03000101000101010000:0000000301000101030000");
  settle();
  const auto rows = stored("自定义时装", id(0));
  // stored() is empty when there is no row, so the size is asserted before indexing.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], R"({"5003":)" + piece("相思丝·黑", 33, 7106) + "}");
  EXPECT_EQ(rows[1], R"({"33":)" + piece("云容丝·红", 33, 7101) + R"(,"34":)" + piece("云容衣·白", 34, 7102) + "}");
}

TEST_F(PurchaseTest, PiecesAreBoughtForPointsThenPutOn) {
  const std::string worn = R"({"33":)" + piece("云容丝·红", 33, 7101) + "}";
  const std::string four = "云容丝·红|云容衣·白|云容裳·黄|赤风剑·深蓝";
  character(id(0), R"("积分":60,"性别":2)");
  row("自定义时装", id(0), "{}", worn);
  // The worn 云容丝·红 is not charged again, which leaves three pieces at 20. 60 points are still
  // refused and 61 pass, so the balance has to exceed the cost.
  EXPECT_EQ(buy(1, four), (std::vector<std::string>{"1FE5 你的积分不足与本次支付"}));
  EXPECT_EQ(doc().integer("积分"), 60);

  character(id(0), R"("积分":61,"性别":2)");
  // Bought pieces pass through the store: each is filed at its position, then all are taken out
  // again and put on.
  EXPECT_EQ(buy(1, four),
            (std::vector<std::string>{
                "1FE5 你消耗了20积分购买了#R云容衣·白", "1FE5 你消耗了20积分购买了#R云容裳·黄",
                "1FE5 你消耗了20积分购买了#R赤风剑·深蓝",
                "F0ED custom_store 0100 5002:云容衣·白", "F0ED custom_store 0100 5003:云容裳·黄",
                "F0ED custom_store 0100 5004:赤风剑·深蓝",
                "F0ED custom_store 0100 5002:-", "F0ED custom_store 0100 5003:-", "F0ED custom_store 0100 5004:-",
                "FFF5 34:云容衣·白", "FFF5 35:云容裳·黄", "FFF5 36:赤风剑·深蓝", "A221 equip_fasion"}));
  EXPECT_EQ(doc().integer("积分"), 1);
  EXPECT_EQ(doc().integer("时装"), 60001);
  // The head worn before the purchase is part of the look, next to the three new pieces.
  EXPECT_EQ(doc().text("zdy时装"), "03000101010101010001:0000000301020101030001");
}

// A piece taken off lies at the first free position, which may be another piece's fixed
// one: a bought piece goes to its fixed position only when that is free, else to the
// first free one, and with no room at all nothing is bought.
TEST_F(PurchaseTest, ABoughtPieceNeverGoesOverAnotherPiece) {
  const std::string four = "云容丝·红|云容衣·白|云容裳·黄|赤风剑·深蓝";
  const std::string taken_off = R"({"5002":)" + piece("相思丝·黑", 33, 7106) + "}";
  // Four pieces cost 80, and one point more is needed for the purchase to pass.
  character(id(0), R"("积分":81,"性别":2)");
  row("自定义时装", id(0), taken_off, "{}");
  EXPECT_EQ(buy(1, four),
            (std::vector<std::string>{
                "1FE5 你消耗了20积分购买了#R云容丝·红", "1FE5 你消耗了20积分购买了#R云容衣·白",
                "1FE5 你消耗了20积分购买了#R云容裳·黄", "1FE5 你消耗了20积分购买了#R赤风剑·深蓝",
                // 5002 is taken, and each fixed position after it by the piece before
                "F0ED custom_store 0100 5001:云容丝·红", "F0ED custom_store 0100 5003:云容衣·白",
                "F0ED custom_store 0100 5004:云容裳·黄", "F0ED custom_store 0100 5005:赤风剑·深蓝",
                "F0ED custom_store 0100 5001:-", "F0ED custom_store 0100 5003:-", "F0ED custom_store 0100 5004:-",
                "F0ED custom_store 0100 5005:-", "FFF5 33:云容丝·红", "FFF5 34:云容衣·白", "FFF5 35:云容裳·黄",
                "FFF5 36:赤风剑·深蓝", "A221 equip_fasion"}));
  EXPECT_EQ(doc().integer("积分"), 1);
  settle();
  // The four new pieces have left the store again, and the piece at 5002 was neither moved nor
  // overwritten.
  EXPECT_EQ(stored("自定义时装", id(0)).at(0), taken_off);

  clear();
  std::string full = "{";
  // Fills all 200 places, 5001 to 5200; with 1000 points at hand only the missing room can stop
  // the purchase.
  for (int p = 5001; p <= 5200; ++p) full += (p == 5001 ? "\"" : ",\"") + std::to_string(p) + "\":" + piece("飞星袴·黑", 35, 7201);
  full += "}";
  character(id(0), R"("积分":1000,"性别":2)");
  row("自定义时装", id(0), full, "{}");
  EXPECT_TRUE(buy(1, four).empty());
  EXPECT_EQ(doc().integer("积分"), 1000);
  settle();
  EXPECT_EQ(stored("自定义时装", id(0)), (std::vector<std::string>{full, "{}"}));
}

// One unusable name stops the whole request: 倾舞裳·白 has no 位置 in kItems, so the three good names
// beside it are not bought either.
TEST_F(PurchaseTest, PiecePurchasesThatChargeNothing) {
  const struct {
    const char* what;
    int mode;
    const char* names;
  } cases[] = {
      {"two names", 1, "云容丝·红|云容衣·白"},
      {"three names", 1, "云容丝·红|云容衣·白|云容裳·黄"},
      {"mode 2", 2, "云容丝·红|云容衣·白|云容裳·黄|赤风剑·深蓝"},
      {"mode 255", 255, "千秋梦"},
      {"a name without its store position", 1, "云容丝·红|云容衣·白|云容裳·黄|倾舞裳·白"},
      {"all owned already", 1, "相思丝·黑|相思丝·黑|相思丝·黑|相思丝·黑"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both balances are ample, so no case is refused for want of money, and a charge in either
    // currency would show.
    character(id(0), R"("积分":1000,"金元宝":50000)");
    row("自定义时装", id(0), R"({"5006":)" + piece("相思丝·黑", 33, 7106) + "}", "{}");
    EXPECT_TRUE(buy(c.mode, c.names).empty());
    EXPECT_EQ(doc().integer("积分"), 1000);
    EXPECT_EQ(doc().integer("金元宝"), 50000);
    clear();
  }
}

}  // namespace
}  // namespace fashion_test
