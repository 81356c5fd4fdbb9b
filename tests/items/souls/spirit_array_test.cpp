// The spirit array over a real socket: a character in the game sends the six requests
// (a second apart, past the guard shared with chat) and the tests read the replies, the
// cached document, bag and pets. The array panel D3 6D is decoded field by field.
#include "items/souls/spirit_array.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "character/request_fixture.h"
#include "items/souls/spirit_codes.h"
#include "items/souls/true_spirits.h"
#include "support/sample_data.h"

namespace {

using namespace std::chrono_literals;

// A stack of a material in a bag slot.
std::string material(const char* name, int amount, int bound = 0) {
  // 306 is 9 in every stack, so the tests identify stacks by slot. bound fills 270, which decides
  // the order in which stacks pay for feeding and raising.
  return R"({"0":{"1":")" + std::string(name) + R"(","74":6,"203":)" + std::to_string(amount) + R"(,"270":)" +
         std::to_string(bound) + R"(,"306":9,"40":1}})";
}

// An array as the document holds it.
std::string array_of(int stage, int level, int activation, int qinglong = 1, int baihu = 1, int zhuque = 1,
                     int xuanwu = 1, const std::string& attached = "{}") {
  // Returns a member without outer braces, so a caller can append more, as in array_of(1, 1, 1) +
  // R"(,"灵阵经验":399)". 灵阵等级 is left out of the structure; until a request writes it there, the
  // panel shows check=0. attached is inserted as raw JSON and has to be an object.
  return R"("附灵结构":{"阶数":)" + std::to_string(stage) + R"(,"附灵等级":)" + std::to_string(level) + R"(,"激活":)" +
         std::to_string(activation) + R"(,"青龙":)" + std::to_string(qinglong) + R"(,"白虎":)" + std::to_string(baihu) +
         R"(,"朱雀":)" + std::to_string(zhuque) + R"(,"玄武":)" + std::to_string(xuanwu) + R"(,"附身":)" + attached +
         "}";
}

// Each test seeds documents with player(), sends requests through ask() and compares the replies
// with strings from panel(). shown() decodes a packet into the same wording, so a change to the
// one has to be made in the other.
class SpiritArray : public character_test::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    // The base may have skipped or failed without ending this function, and loading the table
    // would then serve no test.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("SpiritInfoCfg"));
    at(2024, 5, 1, 12, 0, 0);
  }
  void TearDown() override {
    test_support::unload_table("SpiritInfoCfg");
    RequestTest::TearDown();
  }

  // D3 6D in words: "D36D exp=<decoded> act=<code> check=<code> stones=<byte>
  // spirits=<four levels> [<kind>:<uid>:<spirit> ...] end=<byte>"; other packets as the
  // grant tests describe them. The experience is unmasked with the stored 阶数.
  std::string shown(const 字节集& packet) const {
    if (net_test::command_code(packet) != 0xD36D) return describe(packet);
    封包读取类 r(packet);
    r.跳过(12);
    // The document is read while the reply is being decoded, so the mask belongs to the state
    // after the request. Changing the cached stage between a request and its decoding would garble
    // the experience.
    const 配置表 d = cached(id(0), "角色");
    const std::uint32_t mask = spirit_codes::经验掩码(d.integer("//附灵结构.阶数"), d.integer("灵阵等级"));
    // The mask is applied by XOR, so applying it a second time restores the value. The cast keeps
    // the printed number unsigned.
    std::string out = "D36D exp=" + std::to_string(static_cast<std::uint32_t>(r.读整数()) ^ mask);
    out += " act=" + std::to_string(r.读字节());
    out += " check=" + std::to_string(r.读字节());
    out += " stones=" + std::to_string(r.读字节());
    out += " spirits=";
    for (int i = 0; i < 4; ++i) out += (i ? "," : "") + std::to_string(r.读字节());
    // The attachments have variable length: the count comes first, then a kind byte, the uid as
    // text and a spirit byte for each.
    const int count = r.读短整数();
    for (int i = 0; i < count; ++i) {
      const int kind = r.读字节();
      const std::string uid = r.读文本();
      out += " " + std::to_string(kind) + ":" + uid + ":" + std::to_string(r.读字节());
    }
    out += " end=" + std::to_string(r.读字节());
    // Bytes left over are reported as " +n". panel() does not produce such a suffix, so a packet
    // that has grown fails the comparison instead of passing unnoticed.
    if (r.取剩余长度() != 0) out += " +" + std::to_string(r.取剩余长度());
    return out;
  }
  // One request a second after the last, its replies in words.
  std::vector<std::string> ask(test_support::ProtocolClient& client, const std::string& payload) {
    core::clock::advance(1s);
    std::vector<std::string> out;
    for (const 字节集& p : replies(client, payload)) out.push_back(shown(p));
    return out;
  }

  test_support::ProtocolClient& player(const std::string& members, const std::string& bag = "{}") {
    // The character document is replaced as a whole, and so is the bag. Pets are not touched here;
    // tests that need them cache that document themselves after this call.
    character(id(0), members);
    cache(id(0), "背包", bag);
    // Goes online once per test. Later calls swap the documents beneath the same connection.
    if (client_ == nullptr) client_ = &online(id(0));
    return *client_;
  }
  配置表 doc() { return cached(id(0), "角色"); }
  // Returns the raw cached text, for before-and-after comparison. The fallback makes a document
  // that was created or dropped along the way show up as a difference.
  std::string stored(const char* suffix) { return 文档缓存().get(key(id(0), suffix)).value_or("<absent>"); }

  // Each entry in attached has to begin with a space, as in " 2:7001:3", because it is put
  // straight behind the four levels.
  static std::string panel(int exp, int act, int check, int stones, const std::string& spirits,
                           const std::string& attached = "") {
    return "D36D exp=" + std::to_string(exp) + " act=" + std::to_string(act) + " check=" + std::to_string(check) +
           " stones=" + std::to_string(stones) + " spirits=" + spirits + attached + " end=1";
  }
  // The expected code comes from the production function, so the panel tests establish which state
  // is shown. That the codes differ from each other is established separately in the SpiritCodes
  // tests.
  static int act_code(int state) { return 取附灵阶数(state); }

  test_support::ProtocolClient* client_ = nullptr;
};

// The state of an array that has been started but has not yet had its first panel action.
constexpr int kActivation = spirit_codes::k激活码;

TEST(SpiritCodes, TablesByStageAndDisplayCodes) {
  // Stage 0 has one code for every level; the tables end after 33, 14, 15, 15, 15.
  EXPECT_NE(校对附灵等级(0, 1), 0);
  // Level 7 gets the same code as level 1, as stage 0 does not look at the level.
  EXPECT_EQ(校对附灵等级(0, 7), 校对附灵等级(0, 1));
  // For each stage both ends of its table are probed: levels 1 and last have a code, level 0 and
  // last + 1 give 0. For stage 2 that means 14 is valid and 15 is not.
  const struct { int stage, last; } ends[] = {{1, 33}, {2, 14}, {3, 15}, {4, 15}, {5, 15}};
  for (const auto& e : ends) {
    SCOPED_TRACE(e.stage);
    EXPECT_NE(校对附灵等级(e.stage, 1), 0);
    EXPECT_NE(校对附灵等级(e.stage, e.last), 0);
    EXPECT_EQ(校对附灵等级(e.stage, e.last + 1), 0);
    EXPECT_EQ(校对附灵等级(e.stage, 0), 0);
  }
  // Stages on either side of 0 to 5 give 0 instead of reading outside the tables.
  EXPECT_EQ(校对附灵等级(6, 1), 0);
  EXPECT_EQ(校对附灵等级(-1, 1), 0);

  // From 6 upwards the waiting state cannot be confused with states 1 to 5, which stand for the
  // stage reached.
  EXPECT_GE(kActivation, 6);
  std::vector<int> shown;
  for (int state = 1; state <= 5; ++state) {
    EXPECT_NE(取附灵阶数(state), kActivation) << state;
    // Each new code is compared with all those collected before it, so the five come out pairwise
    // different.
    for (int other : shown) EXPECT_NE(取附灵阶数(state), other) << state;
    shown.push_back(取附灵阶数(state));
  }
  // Any state outside 1 to 5 tried here, the negative one included, is displayed as waiting for
  // activation.
  for (int state : {0, 6, kActivation, -3}) EXPECT_EQ(取附灵阶数(state), kActivation) << state;
}

TEST(SpiritCodes, ThresholdsByLevelIndex) {
  // The test supplies its own small table, so the expected thresholds do not depend on the sample
  // file. Row 2 has the threshold 0 and row 3 has none at all.
  ASSERT_TRUE(test_support::set_table("SpiritInfoCfg", R"([{"maxExp":1},{"maxExp":300},{"maxExp":0},{"x":5}])"));
  const struct {
    int index, threshold;
  } cases[] = {{1, 300}, {0, 1}, {2, 99999999}, {3, 99999999}, {4, 99999999}, {-10, 99999999}};
  for (const auto& c : cases) EXPECT_EQ(取灵阵满经验(c.index), c.threshold) << c.index;
  test_support::unload_table("SpiritInfoCfg");
  // With no table loaded the same fallback applies, so the lookup does not depend on the table
  // being there.
  EXPECT_EQ(取灵阵满经验(1), 99999999);
}

TEST_F(SpiritArray, ActivationStartsAnArrayAndShowsIt) {
  // States 1 to 5 keep the array as it is. An absent array, one in the waiting state and one with
  // state 7 all restart at stage 1, level 1, with the four spirits back at 1.
  const struct {
    const char* what;
    std::string members;
    int stage, level, activation;
    const char* spirits;
  } cases[] = {
      {"an absent array", "", 1, 1, kActivation, "1,1,1,1"},
      {"an array past its first panel keeps its levels", array_of(3, 4, 3, 2, 12, 3, 4), 3, 4, 3, "2,12,3,4"},
      {"an array still waiting for its panel starts again", array_of(2, 5, kActivation, 2, 12, 3, 4), 1, 1, kActivation,
       "1,1,1,1"},
      {"a state beyond 5 starts again", array_of(2, 5, 7, 2, 12), 1, 1, kActivation, "1,1,1,1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // 300 needs more than one byte: 300 - 256 = 44 is what reaches the panel.
    test_support::ProtocolClient& client =
        player(c.members, "{" + std::string(R"("41":)") + material("铸灵石", 300) + "}");
    // 300 stones show as their low byte, 44.
    EXPECT_EQ(ask(client, "D3 74"), std::vector<std::string>{panel(0, act_code(c.activation),
                                                                   校对附灵等级(c.stage, c.level), 44, c.spirits)});
    const 配置表 d = doc();
    EXPECT_EQ(d.integer("//附灵结构.阶数"), c.stage);
    EXPECT_EQ(d.integer("//附灵结构.附灵等级"), c.level);
    EXPECT_EQ(d.integer("//附灵结构.激活"), c.activation);
    // The code sent as check is also written into the structure, under 灵阵等级.
    EXPECT_EQ(d.integer("//附灵结构.灵阵等级"), 校对附灵等级(c.stage, c.level));
  }
}

TEST_F(SpiritArray, ActivationOfAFullArrayStillShowsIt) {
  test_support::ProtocolClient& client = player(array_of(5, 10, 5, 50, 50, 50, 50) + R"(,"灵阵经验":77)");
  // At stage 5, level 10 the request turns into a plain display: the experience of 77 is shown,
  // and the document has to stay identical to this copy.
  const std::string before = stored("角色");
  EXPECT_EQ(ask(client, "D3 74"), std::vector<std::string>{panel(77, act_code(5), 0, 0, "50,50,50,50")});
  EXPECT_EQ(stored("角色"), before);
}

TEST_F(SpiritArray, PanelActionAfterActivationWritesTheArrayBonuses) {
  test_support::ProtocolClient& client = player(array_of(2, 3, kActivation, 4, 5, 6, 7));
  EXPECT_EQ(ask(client, "D3 6C 00"), std::vector<std::string>{panel(0, act_code(2), 校对附灵等级(2, 3), 0, "4,5,6,7")});
  const 配置表 d = doc();
  // The four values are stage x level, here 2 x 3 = 6, times 11, 6, 2 and 22. The level-up cases
  // further down follow the same products.
  EXPECT_EQ(d.integer("附灵附加物伤"), 66);
  EXPECT_EQ(d.integer("附灵附加法伤"), 36);
  EXPECT_EQ(d.integer("附灵附加速度"), 12);
  EXPECT_EQ(d.integer("附灵附加防御"), 132);
  // The waiting state is replaced by the stage number, which marks the first panel action as done.
  EXPECT_EQ(d.integer("//附灵结构.激活"), 2);

  // Once the state is the stage, the panel action leaves the bonuses alone.
  角色文档 changed = doc();
  // 1 is a marker that the calculation could not yield here. If the second action wrote the
  // bonuses again, 66 would be back.
  changed.set_int("附灵附加物伤", 1);
  cache(id(0), "角色", changed.dump());
  EXPECT_EQ(ask(client, "D3 6C 00").size(), 1u);
  EXPECT_EQ(doc().integer("附灵附加物伤"), 1);
}

TEST_F(SpiritArray, PanelActionsThatDoNothing) {
  // Both arrays are in the waiting state, so a valid action would write bonuses. The full array is
  // refused for its level, the other for its action byte.
  const struct {
    const char* what;
    std::string members;
    const char* request;
  } cases[] = {
      {"a full array", array_of(5, 10, kActivation), "D3 6C 00"},
      {"an action other than 0", array_of(2, 3, kActivation), "D3 6C 01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ProtocolClient& client = player(c.members);
    const std::string before = stored("角色");
    // Not even a panel comes back, unlike D3 74, which still shows a full array.
    EXPECT_TRUE(ask(client, c.request).empty());
    EXPECT_EQ(stored("角色"), before);
  }
}

TEST_F(SpiritArray, FeedingAddsExperienceUntilTheThreshold) {
  // 阶数 1, 附灵等级 1 is level index 1: the sample's second row, 600.
  test_support::ProtocolClient& client =
      player(array_of(1, 1, 1) + R"(,"灵阵经验":399)",
             "{" + std::string(R"("41":)") + material("铸灵石", 5, 1) + R"(,"42":)" + material("铸灵石", 2) + "}");
  // One stone is worth 200: 399 + 200 = 599 stays one below the threshold of 600, so the level
  // holds. The panel shows the 5 stones of slot 41, the first stack in the bag, although slot 42
  // paid.
  EXPECT_EQ(ask(client, "D3 70"), (std::vector<std::string>{"FFF5", panel(599, act_code(1), 0, 5, "1,1,1,1")}));
  EXPECT_EQ(doc().integer("灵阵经验"), 599);
  EXPECT_EQ(doc().integer("//附灵结构.附灵等级"), 1);
  // The unbound stack pays first.
  EXPECT_EQ(cached(id(0), "背包").integer("//42.0.203"), 1);
  // Slot 41 comes first but is bound, so it keeps its 5 while the unbound stack goes from 2 to 1.
  EXPECT_EQ(cached(id(0), "背包").integer("//41.0.203"), 5);
}

TEST_F(SpiritArray, FeedingAtTheThresholdRaisesTheLevel) {
  // The first case lands exactly on the threshold, 400 + 200 = 600, so reaching it is enough.
  // Level 9 of stage 2 leads to level 1 of stage 3, whereas stage 5 goes on to level 10, which is
  // the full array.
  const struct {
    const char* what;
    std::string array;
    int exp;
    int stage, level;
    int phy, mag, speed, def;
  } cases[] = {
      {"within the stage", array_of(1, 1, 1), 400, 1, 2, 22, 12, 4, 44},
      {"level 9 of stage 2 opens stage 3", array_of(2, 9, 2), 6000, 3, 1, 33, 18, 6, 66},
      {"level 9 of stage 5 fills the array", array_of(5, 9, 5), 18000, 5, 10, 550, 300, 100, 1100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ProtocolClient& client = player(c.array + R"(,"灵阵经验":)" + std::to_string(c.exp),
                                                  "{" + std::string(R"("41":)") + material("铸灵石", 1) + "}");
    EXPECT_EQ(ask(client, "D3 70"),
              (std::vector<std::string>{"FFF5", "FFE7", "FFF7 panel",
                                        panel(0, act_code(c.stage), 校对附灵等级(c.stage, c.level), 0, "1,1,1,1")}));
    const 配置表 d = doc();
    // The experience restarts from 0 with the new level.
    EXPECT_EQ(d.integer("灵阵经验"), 0);
    EXPECT_EQ(d.integer("//附灵结构.阶数"), c.stage);
    EXPECT_EQ(d.integer("//附灵结构.附灵等级"), c.level);
    // The state moves along with the stage, so a later panel action finds them equal and leaves
    // the bonuses alone.
    EXPECT_EQ(d.integer("//附灵结构.激活"), c.stage);
    EXPECT_EQ(d.integer("附灵附加物伤"), c.phy);
    EXPECT_EQ(d.integer("附灵附加法伤"), c.mag);
    EXPECT_EQ(d.integer("附灵附加速度"), c.speed);
    EXPECT_EQ(d.integer("附灵附加防御"), c.def);
    // The last stone is spent, and its slot goes away instead of staying with amount 0.
    EXPECT_FALSE(cached(id(0), "背包").has("41"));
  }
}

TEST_F(SpiritArray, FeedingRefusals) {
  // The full array has stones, so they must not be taken. The second case is one stone short of a
  // level and holds a different material; in the third, stones in slot 201 do not count.
  const struct {
    const char* what;
    std::string members;
    std::string bag;
    const char* tip;
  } cases[] = {
      {"a full array", array_of(5, 10, 5), "{" + std::string(R"("41":)") + material("铸灵石", 3) + "}",
       "1FE5 你的附灵阵已满级。"},
      {"no stone", array_of(2, 9, 2) + R"(,"灵阵经验":6000)",
       "{" + std::string(R"("41":)") + material("真灵精粹", 3) + "}", "1FE5 你的铸灵石不足无法锻造。"},
      {"a stone in the warehouse only", array_of(1, 1, 1), "{" + std::string(R"("201":)") + material("铸灵石", 3) + "}",
       "1FE5 你的铸灵石不足无法锻造。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ProtocolClient& client = player(c.members, c.bag);
    const std::string doc_before = stored("角色");
    // Both texts are kept because feeding touches both documents: a refusal may neither take a
    // stone nor add experience.
    const std::string bag_before = stored("背包");
    EXPECT_EQ(ask(client, "D3 70"), std::vector<std::string>{c.tip});
    EXPECT_EQ(stored("角色"), doc_before);
    EXPECT_EQ(stored("背包"), bag_before);
  }
}

TEST_F(SpiritArray, RaisingASpirit) {
  // 白虎 from 10 to 11 costs 2; the bound stack pays only when the unbound ones fall short.
  test_support::ProtocolClient& client =
      player(array_of(2, 1, 2, 1, 10),
             "{" + std::string(R"("41":)") + material("真灵精粹", 4, 1) + R"(,"42":)" + material("真灵精粹", 2) + "}");
  EXPECT_EQ(ask(client, "D3 72 02"),
            (std::vector<std::string>{"FFF5", "1FE5 你消耗#R2#n个真灵精粹,升级了#Y白虎#n真灵", "FFF7 panel", "FFE7",
                                      panel(0, act_code(2), 0, 0, "1,11,1,1")}));
  // Stage 2 allows spirits up to 20, so 11 is within the limit. The two unbound units cover the
  // cost exactly, and their slot disappears.
  EXPECT_EQ(doc().integer("//附灵结构.白虎"), 11);
  EXPECT_FALSE(cached(id(0), "背包").has("42"));
  EXPECT_EQ(cached(id(0), "背包").integer("//41.0.203"), 4);

  // Short of unbound ones: the bound count too, in slot order.
  角色文档 d = doc();
  // Raising from 6 also costs 2. No unbound stack is left by now, so the bound one pays and drops
  // from 4 to 2.
  d.set_int("//附灵结构.青龙", 6);
  cache(id(0), "角色", d.dump());
  // The tip is the second reply, after the bag slot.
  EXPECT_EQ(ask(client, "D3 72 01")[1], "1FE5 你消耗#R2#n个真灵精粹,升级了#Y青龙#n真灵");
  EXPECT_EQ(cached(id(0), "背包").integer("//41.0.203"), 2);
}

TEST_F(SpiritArray, RaisingRefusals) {
  // Three units would pay for going from 10 to 11, so it is the stage limit that stops the first
  // case. For 玄武 from 40 to 41 the price is 6, and there the amount is what falls short.
  const std::string essence = "{" + std::string(R"("41":)") + material("真灵精粹", 3) + "}";
  // The request byte selects 1 青龙, 2 白虎, 3 朱雀 or 4 玄武; 0 and 5 are ignored without a tip. The
  // maximum of 50 is ten times stage 5 and has its own tip, distinct from that for a stage too
  // low.
  const struct {
    const char* what;
    std::string members;
    const char* request;
    std::vector<std::string> reply;
  } cases[] = {
      {"above ten per stage",
       array_of(1, 5, 1, 1, 10),
       "D3 72 02",
       {"1FE5 灵阵#R等级不足#n，真灵超过灵阵等级#R无法升级"}},
      {"an array never activated", "", "D3 72 01", {"1FE5 灵阵#R等级不足#n，真灵超过灵阵等级#R无法升级"}},
      {"at the top", array_of(5, 10, 5, 1, 1, 50), "D3 72 03", {"1FE5 #R朱雀#n真灵上限，#R朱雀#n真灵无法升级。"}},
      {"too little essence",
       array_of(5, 10, 5, 1, 1, 1, 40),
       "D3 72 04",
       {"1FE5 背包#R真灵精粹数量不足#R6#n个,无法升级#R玄武#n真灵"}},
      {"spirit 0", array_of(2, 1, 2), "D3 72 00", {}},
      {"spirit 5", array_of(2, 1, 2), "D3 72 05", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ProtocolClient& client = player(c.members, essence);
    const std::string doc_before = stored("角色");
    EXPECT_EQ(ask(client, c.request), c.reply);
    EXPECT_EQ(stored("角色"), doc_before);
    EXPECT_EQ(stored("背包"), essence);
  }
}

TEST_F(SpiritArray, AttachingToTheCharacterGivesTheSpiritBonuses) {
  // 物伤 + 附灵附加物伤 = 100; 白虎 at 3 attached: 0.06 in single precision, 5 truncated.
  test_support::ProtocolClient& client =
      player(array_of(1, 1, 1, 4, 3, 2, 1) + R"(,"物伤":78,"附灵附加物伤":22,"法伤":50,"附灵附加法伤":50)");
  const std::string uid = std::to_string(id(0));
  EXPECT_EQ(ask(client, "D3 76 01 " + text8(uid) + " 02"),
            (std::vector<std::string>{"FFE7", "FFF7 panel", panel(0, act_code(1), 0, 0, "4,3,2,1", " 1:" + uid + ":2"),
                                      "FFE7"}));
  const 配置表 d = doc();
  EXPECT_EQ(d.integer("附灵"), 2);
  // The exact products would be 3 x 0.02 x 100 = 6 and, for the spirit not attached, 4 x 0.01 x
  // 100 = 4. The stored values are one lower in both cases, so a change of precision or rounding
  // instead of truncating would alter what characters receive.
  EXPECT_EQ(d.integer("真灵附加物伤"), 5);
  EXPECT_EQ(d.integer("真灵附加法伤"), 3) << "青龙 4 x 0.01 of 100, just under 0.04 in single precision";
  EXPECT_EQ(d.integer("//附灵结构.附身." + uid + ".灵"), 2);

  // Attached again: the entry is replaced, not added.
  EXPECT_EQ(ask(client, "D3 76 01 " + text8(uid) + " 01").size(), 4u);
  // Attachments are keyed by the uid, so a second one for the same character overwrites the first.
  EXPECT_EQ(doc().size("//附灵结构.附身"), 1u);
  EXPECT_EQ(doc().integer("附灵"), 1);
  EXPECT_EQ(doc().integer("真灵附加法伤"), 7) << "now the attached spirit, x 0.02";

  EXPECT_EQ(ask(client, "D3 78 01 " + text8(uid)),
            (std::vector<std::string>{"FFE7", "FFF7 panel", panel(0, act_code(1), 0, 0, "4,3,2,1"), "1FE5 解除真身"}));
  // Detaching has to undo both records: the spirit number on the character and the entry within
  // the array structure.
  EXPECT_EQ(doc().integer("附灵"), 0);
  EXPECT_EQ(doc().size("//附灵结构.附身"), 0u);
}

TEST_F(SpiritArray, AttachingToAPet) {
  const std::string pets = R"({"7001":{"ID":7001,"名字":"小白","原名":"小白","位置":1,"等级":5}})";
  test_support::ProtocolClient& client = player(array_of(1, 1, 1));
  cache(id(0), "宠物", pets);
  // The pet's mount block and its panel are both FF E3.
  EXPECT_EQ(ask(client, "D3 76 02 " + text8("7001") + " 03"),
            (std::vector<std::string>{"FFE3", "FFE3", panel(0, act_code(1), 0, 0, "1,1,1,1", " 2:7001:3")}));
  // The spirit number goes into the pet's document, while the attachment itself is listed in the
  // character's array, with kind 2. The character's own 附灵 therefore stays 0.
  EXPECT_EQ(cached(id(0), "宠物").integer("//7001.附灵"), 3);
  EXPECT_EQ(doc().integer("附灵"), 0);

  // Detaching the pet's spirit leaves the character's alone.
  EXPECT_EQ(ask(client, "D3 78 02 " + text8("7001")),
            (std::vector<std::string>{"FFE3", "FFE3", panel(0, act_code(1), 0, 0, "1,1,1,1"), "1FE5 解除真身"}));
  EXPECT_EQ(cached(id(0), "宠物").integer("//7001.附灵"), 0);
}

TEST_F(SpiritArray, AttachmentsOnlyToWhatTheCharacterOwns) {
  const std::string pets = R"({"7001":{"ID":7001,"名字":"小白","位置":1}})";
  const std::string self = std::to_string(id(0));
  const std::string other = std::to_string(id(1));
  // The character and one pet are already attached, so a detach request that slipped through would
  // have something to remove and the comparison would show it.
  const std::string attached =
      R"({")" + self + R"(":{"类型":1,"uid":")" + self + R"(","灵":2},"7001":{"类型":2,"uid":"7001","灵":1}})";
  // The uid is compared as text: "07001" has the same numeric value as 7001 but would make a
  // second key for the same pet. The kind has to match as well, so 7001, attached as kind 2,
  // cannot be detached as kind 1.
  const struct {
    const char* what;
    std::string request;
  } cases[] = {
      {"another character", "D3 76 01 " + text8(other) + " 02"},
      {"a pet id as the character", "D3 76 01 " + text8("7001") + " 02"},
      {"a pet it does not own", "D3 76 02 " + text8("7002") + " 02"},
      {"its own id as a pet", "D3 76 02 " + text8(self) + " 02"},
      {"a pet id with a leading zero", "D3 76 02 " + text8("07001") + " 02"},
      {"spirit 0", "D3 76 01 " + text8(self) + " 00"},
      {"spirit 5", "D3 76 02 " + text8("7001") + " 05"},
      {"kind 3", "D3 76 03 " + text8(self) + " 02"},
      {"detaching another character", "D3 78 01 " + text8(other)},
      {"detaching a pet it does not own", "D3 78 02 " + text8("7002")},
      {"detaching with the other kind", "D3 78 01 " + text8("7001")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts again from the same attachments, so the cases do not depend on their
    // order.
    test_support::ProtocolClient& client = player(array_of(1, 1, 1, 1, 1, 1, 1, attached) + R"(,"附灵":2)");
    cache(id(0), "宠物", pets);
    const std::string before = stored("角色");
    EXPECT_TRUE(ask(client, c.request).empty());
    EXPECT_EQ(stored("角色"), before);
    EXPECT_EQ(stored("宠物"), pets);
  }
  // Nothing attached: nothing to detach.
  test_support::ProtocolClient& client = player(array_of(1, 1, 1));
  cache(id(0), "宠物", pets);
  // The pet is owned and the request well formed; without an entry to remove there is still no
  // reply, not even the tip.
  EXPECT_TRUE(ask(client, "D3 78 02 " + text8("7001")).empty());
  EXPECT_TRUE(ask(client, "D3 78 01 " + text8(self)).empty());
}

TEST_F(SpiritArray, PanelCarriesTheMaskedExperienceFirstStonesAndAttachments) {
  // 7002 stands before 7001 on purpose: the panel is expected to keep the order of the document
  // and not to sort by uid.
  const std::string attached = R"({"7002":{"类型":2,"uid":"7002","灵":4},"7001":{"类型":2,"uid":"7001","灵":1}})";
  test_support::ProtocolClient& client =
      player(array_of(3, 4, 3, 9, 8, 7, 6, attached) + R"(,"灵阵经验":123456,"灵阵等级":9)",
             "{" + std::string(R"("60":)") + material("铸灵石", 258) + R"(,"41":)" + material("铸灵石", 7) + "}");
  // The first stack in the document's order, not the lowest slot: 258 shows as 2.
  EXPECT_EQ(ask(client, "D3 74"), std::vector<std::string>{panel(123456, act_code(3), 校对附灵等级(3, 4), 2, "9,8,7,6",
                                                                 " 2:7002:4 2:7001:1")});
}

TEST_F(SpiritArray, TheGuardSharedWithChatDropsARequestInTheSameSecond) {
  test_support::ProtocolClient& client = player("", "{" + std::string(R"("41":)") + material("铸灵石", 3) + "}");
  EXPECT_EQ(ask(client, "D3 74").size(), 1u);
  const std::string before = stored("角色");
  // replies() leaves the clock where it is, so both requests fall in the same second as the
  // activation. Let through, the first would write the bonuses and the second would spend a stone.
  EXPECT_TRUE(replies(client, "D3 6C 00").empty());
  EXPECT_TRUE(replies(client, "D3 70").empty());
  EXPECT_EQ(stored("角色"), before);
  // The same request is answered once ask() has moved the clock on, so it was the timing that held
  // it back.
  EXPECT_EQ(ask(client, "D3 6C 00").size(), 1u);
}

}  // namespace
