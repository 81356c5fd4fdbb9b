// Opening story dialogs for a player in the game: the sample scripts under
// sample/data/剧情/, what the client receives over the real socket, and the story state
// (the cached script under the character id + "对话" and the slot's step counter).
#include "world/story_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frames.h"
#include "net/bytes_text.h"
#include "session/index_tables.h"
#include "net/online_fixture.h"
#include "sample_world.h"
#include "world/npc_click.h"

namespace {

using net_test::hex;
using test_support::ProtocolClient;
using world_test::text16;
using world_test::text8;

constexpr const char* kHelp = "【助人】帮助冯喜来";
constexpr const char* kReply = "【助人】回复冯喜来";

std::string int16(int v) {
  const std::uint8_t b[] = {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  return hex(b);
}

// B000 of step 0 with a line.
std::string first_line(const std::string& speaker, int portrait, const std::string& line, const std::string& key) {
  return "B0 00 00 00 00 00 " + text8(speaker) + " " + int16(portrait) + " 00 01 " + text16(line) +
         " 00 00 00 00 14 " + text8(key);
}

class StoryDialogs : public net_test::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(world_.enter(settings_.monster_cache_port));
  }
  void TearDown() override {
    world_.leave();
    OnlineTest::TearDown();
  }
  void clear() override {
    OnlineTest::clear();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "对话"));
  }

  ProtocolClient& player(const std::string& members) {
    character(id(0), members);
    ProtocolClient& client = online(id(0));
    connection_ = 0;
    logic([&] { connection_ = 客户表().ID取客户(id(0)); });
    return client;
  }

  std::string name() const { return "检" + std::to_string(id(0)); }

  std::vector<std::string> received(ProtocolClient& client) {
    std::vector<std::string> out;
    for (const 字节集& p : replies_to(client)) out.push_back(hex(std::span(p).subspan(10)));
    return out;
  }

  // The step the next B001 would show: the counter advanced once, as the continuation does.
  std::int32_t next_step() {
    std::int32_t step = 0;
    logic([&] {
      std::int32_t slot = 0;
      索引表().取客户索引(connection_, slot);
      step = 客户表().对话自增(slot);
    });
    return step;
  }

  net::ConnectionId connection_ = 0;
  world_test::SampleWorldScope world_;
};

TEST_F(StoryDialogs, FirstLineIsSpokenByThePlayerAndTheScriptIsKept) {
  ProtocolClient& client = player(R"("头像":6003)");
  logic([&] { 打开剧情对话(connection_, 16167, kHelp); });
  EXPECT_EQ(received(client),
            (std::vector<std::string>{"10 3B", first_line(name(), 6003, "冯掌柜愁眉不展，可是遇上了什么难事？", kHelp)}));

  const 配置表 kept = cached(id(0), "对话");
  EXPECT_EQ(kept.text("//0.名字"), name());
  EXPECT_EQ(kept.integer("//0.头像"), 6003);
  EXPECT_EQ(kept.text("//1.名字"), "冯喜来");
  // Only plain lines take the player's name: the closing battle step keeps "玩家".
  EXPECT_EQ(kept.text("//2.名字"), "玩家");
  EXPECT_EQ(kept.text("//2.战斗"), "助人为乐");
  EXPECT_EQ(next_step(), 1);
}

TEST_F(StoryDialogs, OpeningAgainRestartsAtStepZero) {
  ProtocolClient& client = player(R"("头像":6003)");
  logic([&] { 打开剧情对话(connection_, 16167, kHelp); });
  next_step();
  next_step();
  received(client);
  logic([&] { 打开剧情对话(connection_, 16167, kReply); });
  EXPECT_EQ(received(client),
            (std::vector<std::string>{"10 3B", first_line("冯喜来", 6031, "货物都回来了？少侠真是好身手！", kReply)}));
  EXPECT_EQ(cached(id(0), "对话").size(), 2u);
  EXPECT_EQ(next_step(), 1);
}

// A script that cannot be found closes the open dialog and nothing else: the story the
// player was in stays where it was.
TEST_F(StoryDialogs, ScriptNotFoundSendsOnlyTheClose) {
  struct Case {
    std::int32_t npc;
    const char* key;
  };
  const Case cases[] = {{16167, "【助人】不存在"}, {16999, kHelp}, {16167, ""}};
  for (const Case& c : cases) {
    ProtocolClient& client = player(R"("头像":6003)");
    logic([&] { 打开剧情对话(connection_, 16167, kHelp); });
    next_step();
    received(client);
    const std::string before = 文档缓存().get(key(id(0), "对话")).value_or("");
    logic([&] { 打开剧情对话(connection_, c.npc, c.key); });
    EXPECT_EQ(received(client), std::vector<std::string>{"10 3B"}) << c.npc << c.key;
    EXPECT_EQ(文档缓存().get(key(id(0), "对话")).value_or(""), before) << c.npc << c.key;
    EXPECT_EQ(next_step(), 2) << c.npc << c.key;
    logic([] { test_support::fresh_client_table(); });
  }
}

// The home as the school's maps name it: 凤凰山 and its cave 斗阙宫.
TEST_F(StoryDialogs, ArrivalScriptsNameTheSchoolHome) {
  ProtocolClient& client = player(R"("头像":6003,"门派":3)");
  logic([&] { 打开临时对话(connection_, "【主线】到达师门"); });
  EXPECT_EQ(received(client),
            (std::vector<std::string>{first_line(
                name(), 6003, "#R凤凰山斗阙宫#n果然有仙道大家气象，若能在此修行，定能得证大道！", "【主线】到达师门")}));
  EXPECT_EQ(next_step(), 1);

  logic([&] { 打开临时对话(connection_, "【主线】到达天墉城"); });
  EXPECT_EQ(received(client), (std::vector<std::string>{first_line(name(), 6003, "这便是#Y天墉城#n了，果然人来人往。",
                                                                    "【主线】到达天墉城")}));
  EXPECT_EQ(cached(id(0), "对话").text("//1.内容"),
            "赶紧先把#Y莲花姑娘#n托付的包裹交给#Y杨镖头#n，再赶往#R凤凰山斗阙宫#n吧！");

  logic([&] { 打开临时对话(connection_, "【主线】没有的地方"); });
  EXPECT_TRUE(sent_nothing(client));
}

TEST_F(StoryDialogs, StarGodTrialOpensTheStewardsScript) {
  ProtocolClient& client = player("");
  logic([&] { 开启星神试炼(connection_); });
  EXPECT_EQ(received(client), (std::vector<std::string>{
                                  "10 3B", first_line("社区管家", 6052,
                                                      "十二星神已在天外等候，过了他们这一关，方知你的#R真本事#n。",
                                                      "【星神】星神试炼")}));
}

}  // namespace
