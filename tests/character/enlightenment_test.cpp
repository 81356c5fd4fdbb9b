// 悟道 end to end: a character in the game opens the panel (5300) and breaks through
// (5302) against the sample stage table; the tests read the replies and the cached
// document. The clock is fixed and moved a second before each request.
#include "character/enlightenment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "character/growth.h"
#include "game_data.h"
#include "request_fixture.h"
#include "support/sample_data.h"

namespace {

using namespace std::chrono_literals;
using character_test::RequestTest;

// The bonus is the stage entry's number times the layer, cut to an integer and added to what the
// key holds: 12 * 3 = 36 on top of 10 gives 46, and 2.5 * 3 = 7.5 adds 7. An unmapped name, an
// entry without a number and a stage without an entry leave the value as it was.
TEST(EnlightenmentBonus, TheStagesEntryTimesTheLayer) {
  character_test::set_table("悟道", R"({"1":{"name":"phy_power","int":12},"2":{"name":"max_life","int":2.5},)"
                                     R"("3":{"name":"luck","int":9},"4":{"name":"speed"}})");
  const struct {
    const char* what;
    int layer, stage;
    const char* key;
    int before, after;
  } cases[] = {
      {"added to what the key holds", 3, 1, "悟道物伤", 10, 46},
      {"a fraction truncated toward zero", 3, 2, "悟道气血", 0, 7},
      {"a name of no value adds nothing", 3, 3, "悟道物伤", 10, 10},
      {"no bonus in the entry", 3, 4, "悟道速度", 1, 1},
      {"no entry for the stage", 3, 11, "悟道物伤", 10, 10},
  };
  for (const auto& k : cases) {
    角色文档 d;
    d.set_int(k.key, k.before);
    计算悟道属性(k.layer, k.stage, d);
    EXPECT_EQ(d.integer(k.key), k.after) << k.what;
    // The document must still hold just the one key; the value alone would not show a stray key
    // written by the rows that add nothing.
    EXPECT_EQ(d.size(), 1u) << k.what;
  }
  // The table is shared by the whole process, so it is emptied here for whatever test runs next.
  character_test::set_table("悟道", "{}");
}

class Enlightenment : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    // A skip or a failed ASSERT in the base SetUp returns from that function alone, so this one
    // has to ask before it goes on.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("悟道"));
    at(2024, 5, 1, 12, 0, 0);
  }
  void TearDown() override {
    test_support::unload_table("悟道");
    RequestTest::TearDown();
  }

  std::vector<字节集> request(test_support::ProtocolClient& client, const char* command) {
    // A request at the same instant as the one before is dropped by the guard, so the clock has to
    // move before the command is sent.
    core::clock::advance(1s);
    return replies(client, command);
  }
  // The four-field panel update 快速_悟道层数 appends.
  std::string track_panel(int layer, int stage, int spirit, int price) const {
    // The length 00 1E is 30: command 2, id 4, field count 2, two fields of 4 bytes and two of 7.
    // Layer and stage travel as single bytes, so substr(3) drops the high byte and the blank from
    // be16, "00 07" becoming "07".
    return "4D 5A 00 00 00 00 00 00 00 1E FF F7 " + be32(id(0)) + " 00 04 01 D5 01 " + be16(layer).substr(3) +
           " 01 D6 01 " + be16(stage).substr(3) + " 01 D7 03 " + be32(spirit) + " 01 D8 03 " + be32(price);
  }
  static std::vector<std::string> shown(const std::vector<字节集>& packets) {
    std::vector<std::string> out;
    for (const 字节集& p : packets) {
      const std::uint16_t command = net_test::command_code(p);
      // The panel and the B180 reply are compared byte by byte because their numbers are under
      // test; for the other packets the short description is enough.
      out.push_back(command == 0xFFF7 || command == 0xB180 ? net_test::hex(p) : describe(p));
    }
    return out;
  }
};

// A character without 悟道 keys stands at layer 0, stage 0. All 1200 is taken and it lands on layer
// 1, stage 1, while the panel already quotes the next price, 03 E8 = 1000.
TEST_F(Enlightenment, FirstBreakthroughIsPricedAsStageTwo) {
  character(id(0), R"("悟道灵气":1200)");
  test_support::ProtocolClient& client = online(id(0));
  EXPECT_EQ(shown(request(client, "53 02")),
            (std::vector<std::string>{"4D 5A 00 00 00 00 00 00 00 1E FF F7 " + be32(id(0)) +
                                          " 00 04 01 D5 01 01 01 D6 01 01 01 D7 03 00 00 00 00 01 D8 03 00 00 03 E8",
                                      "5301", "FFE7"}));
  const 配置表 after = cached(id(0), "角色");
  EXPECT_EQ(after.integer("悟道层数"), 1);
  EXPECT_EQ(after.integer("悟道阶段"), 1);
  EXPECT_EQ(after.integer("悟道灵气"), 0);
  EXPECT_EQ(after.integer("悟道物伤"), 12);
}

// The price charged is that of the position left, and the bonus is that of the position reached.
// From layer 1, stage 10 the character pays 2800, arrives at layer 2, stage 1 and gains 12 * 2 =
// 24.
TEST_F(Enlightenment, BreakthroughsAlongTheTrack) {
  test_support::ProtocolClient& client = online(id(0));
  const struct {
    const char* what;
    int layer, stage, spirit;
    int new_layer, new_stage, left;
    const char* key;
    int added;
  } cases[] = {
      {"stage 10 leads to the next layer, its bonus by the new layer", 1, 10, 2800, 2, 1, 0, "悟道物伤", 24},
      {"layer 3, stage 10 costs 7,360", 3, 10, 7400, 4, 1, 40, "悟道物伤", 48},
      {"layer 7, stage 5 costs 17,760", 7, 5, 17760, 7, 6, 0, "悟道物伤", 105},
      {"the last step of the track", 10, 9, 45000, 10, 10, 200, "悟道速度", 50},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Both bonus keys start at 7 so that a bonus that overwrote the old value instead of adding to
    // it would show.
    角色文档 d = character(id(0), R"("悟道物伤":7,"悟道速度":7)");
    d.set_int("悟道层数", k.layer);
    d.set_int("悟道阶段", k.stage);
    d.set_int("悟道灵气", k.spirit);
    cache(id(0), "角色", d.dump());
    // The quoted price comes from 取悟道消耗 itself, so this line checks just which position is priced;
    // the amounts charged are pinned by the literal remainders in the table.
    EXPECT_EQ(shown(request(client, "53 02")),
              (std::vector<std::string>{
                  track_panel(k.new_layer, k.new_stage, k.left, 取悟道消耗(k.new_layer, k.new_stage)), "5301", "FFE7"}));
    const 配置表 after = cached(id(0), "角色");
    EXPECT_EQ(after.integer("悟道层数"), k.new_layer);
    EXPECT_EQ(after.integer("悟道阶段"), k.new_stage);
    EXPECT_EQ(after.integer("悟道灵气"), k.left);
    EXPECT_EQ(after.integer(k.key), 7 + k.added);
  }
}

TEST_F(Enlightenment, RefusalsStoreNothing) {
  test_support::ProtocolClient& client = online(id(0));
  // The first row has spirit to spare, so the end of the track is the one reason to refuse. The
  // other two are one short of 1200, the price at stage 2 and also at stage 0.
  const struct {
    int layer, stage, spirit;
    const char* tip;
  } cases[] = {
      {10, 10, 1'000'000, "1FE5 你的悟道属性已达到巅峰!无法再次突破"},
      {1, 2, 1199, "1FE5 悟道之魂不足以突破!"},
      {0, 0, 1199, "1FE5 悟道之魂不足以突破!"},
  };
  for (const auto& k : cases) {
    角色文档 d = character(id(0));
    d.set_int("悟道层数", k.layer);
    d.set_int("悟道阶段", k.stage);
    d.set_int("悟道灵气", k.spirit);
    cache(id(0), "角色", d.dump());
    EXPECT_EQ(shown(request(client, "53 02")), std::vector<std::string>{k.tip}) << k.tip;
    // The stored text is compared whole, so a refusal that rewrote any member would fail here.
    EXPECT_EQ(文档缓存().get(key(id(0), "角色")).value_or(""), d.dump()) << k.tip;
  }
}

// Opening the panel is not a pure read: it stores the 内丹 keys that are missing, and the B180 reply
// follows from them.
TEST_F(Enlightenment, PanelGivesTheInnerElixirItsStartingKeys) {
  character(id(0), R"("悟道灵气":500)");
  test_support::ProtocolClient& client = online(id(0));
  // Layer 0 shows as 1; the price is that of stage 0, priced as stage 2.
  EXPECT_EQ(shown(request(client, "53 00")),
            (std::vector<std::string>{track_panel(1, 0, 500, 1200), "5301",
                                      "4D 5A 00 00 00 00 00 00 00 09 B1 80 00 01 03 00 05 00 01"}));
  const 配置表 after = cached(id(0), "角色");
  EXPECT_EQ(after.integer("现有内丹精气点"), 0);
  EXPECT_EQ(after.integer("内丹属性点"), 0);
  EXPECT_EQ(after.integer("内丹相性点"), 0);
  EXPECT_EQ(after.integer("内丹介数"), 2);
  EXPECT_EQ(after.integer("内丹层数"), 1);

  // Keys that exist are kept.
  角色文档 d = character(id(0), R"("悟道层数":4,"悟道阶段":7,"悟道灵气":9,"内丹层数":5,"内丹介数":5)");
  EXPECT_EQ(shown(request(client, "53 00")),
            (std::vector<std::string>{track_panel(4, 7, 9, 6760), "5301",
                                      "4D 5A 00 00 00 00 00 00 00 09 B1 80 01 05 05 00 00 00 00"}));
  EXPECT_EQ(cached(id(0), "角色").integer("内丹介数"), 5);
  EXPECT_EQ(cached(id(0), "角色").integer("内丹层数"), 5);
}

TEST_F(Enlightenment, TheGuardIsSharedWithTheInnerElixir) {
  character(id(0), R"("悟道灵气":5000)");
  test_support::ProtocolClient& client = online(id(0));
  // A 内丹 request refused for its essence still stamps the guard.
  EXPECT_EQ(described(request(client, "B3 D9")), std::vector<std::string>{"1FE5 内丹精气不足，无法突破内丹"});
  // Sent through replies() and not request(), so the clock stands where the 内丹 request left it.
  // Spirit is plentiful at 5000, which leaves the guard as the cause of the silence.
  EXPECT_TRUE(replies(client, "53 02").empty());
  EXPECT_EQ(cached(id(0), "角色").integer("悟道阶段"), 0);
  EXPECT_EQ(request(client, "53 02").size(), 3u);
  EXPECT_EQ(cached(id(0), "角色").integer("悟道阶段"), 1);
}

}  // namespace
