// The mind method over a real session: the NPC option "宠物进阶" puts its confirm box, the
// yes (51 00) runs the step on the fighting pet, and every refusal takes nothing. The
// costs are the test's own table: 1000 积分 and 2 books from layer count 0, 9000 and 5
// from 30.
#include "pets/advancement/mind_method.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "pet_fixture.h"
#include "support/sample_data.h"
#include "workshop_fixture.h"
#include "world/dialog_packets.h"

namespace {

using pets_test::bag_item;
using Packets = std::vector<std::string>;

constexpr const char* kMindTable =
    R"({"宠物心法消耗积分":{"初始消耗":1000,"1层消耗":1500,"30层消耗":9000},)"
    R"("宠物心法消耗道具数量":{"初始消耗":2,"1层消耗":3,"30层消耗":5},)"
    R"("宠物心法提示每次增加的资质":{"气血成长":3,"法力成长":2,"速度成长":1,"物攻成长":4,"法攻成长":5}})";

// A pet ready for a step: fully enchanted, eclosed and ascended.
constexpr const char* kMindReady =
    R"("当前点化":400000,"最大羽化":300000,"飞升":1,"等级":50,)"
    R"("气血成长":40,"法力成长":30,"速度成长":35,"物攻成长":38,"法攻成长":36)";

class MindMethod : public pets_test::WorkshopTest {
 protected:
  void SetUp() override {
    WorkshopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::set_table("宠物心法", kMindTable));
  }
  void TearDown() override {
    test_support::unload_table("宠物心法");
    WorkshopTest::TearDown();
  }

  // The pet 7 fighting, at that layer count, with the members given after the ready ones.
  void fighter(int layers, const std::string& more = "") {
    pets(pet(7, 1, "灵鹤", std::string(kMindReady) + R"(,"心法层数":)" + std::to_string(layers) + more));
  }
  void books(int count) { cache(id(0), "背包", count == 0 ? "{}" : R"({"41":)" + bag_item("宠物心法秘籍", count) + "}"); }
  // The server offers the option in a dialog of NPC 0, as the pet menu does.
  void offer(const std::string& text) {
    const net::ConnectionId c = connection_of(id(0));
    packets_of(*client_, c, [&] { 组合npc对话框(c, 0, "", 6000, "[" + text + "][离开]"); });
  }
  // The option as the client picks it from that dialog, then the answer to the box.
  std::vector<字节集> option() {
    offer("宠物进阶");
    return send("30 38 00 00 00 00 " + text8("宠物进阶"));
  }
  std::vector<字节集> answer(const std::string& text) { return send("51 00 " + text8(text)); }
  std::vector<字节集> step() {
    option();
    return answer("1");
  }
};

TEST_F(MindMethod, TheOptionAsksWithTheCostAndTheGains) {
  character(id(0), R"("参战":7,"积分":5000)");
  fighter(0);
  const auto got = option();
  ASSERT_EQ(pet_packets(got), (Packets{"103B", "103B", "B0B8"}));
  封包写入类 box;
  box.写短整数(0xB0B8, true);
  box.写文本_短长度(
      "\r\n当前宠物#Y灵鹤#n进阶将消耗：#Y1000#n积分#Y#n和#Y2#n本宠物心法秘籍#n\r\n\r\n"
      "宠物进阶最高为进阶30★宠物每增加1星可获得各项成长的资质加成\r\n\r\n\r\n进阶成功可获得加成：\r\n"
      "气血成长：40#Y+3#n\r\n法力成长：30#Y+2#n\r\n速度成长：35#Y+1#n\r\n物攻成长：38#Y+4#n\r\n法攻成长：36#Y+5#n\r\n\r\n",
      true, true);
  box.写整数(60, true);
  box.写十六进制("00 00 00 00 03 00 00 00 00");
  EXPECT_EQ(payload(got[2]), net_test::hex(box.取字节集()));

  const net::ConnectionId c = connection_of(id(0));
  确定记录 pending;
  logic([&] { pending = 客户表().取确定(c); });
  EXPECT_EQ(pending, (确定记录{id(0), 0, static_cast<std::int32_t>(c), "修炼心法"}));

  // Layer count 1 asks the cost of "1层消耗"; no fighting pet gets the tip instead.
  fighter(1);
  const auto second = option();
  ASSERT_EQ(second.size(), 3u);
  封包读取类 r(second[2]);
  r.跳过(12);
  EXPECT_TRUE(r.读文本_短长度().starts_with("\r\n当前宠物#Y灵鹤#n进阶将消耗：#Y1500#n积分#Y#n和#Y3#n本"));
  character(id(0), R"("积分":5000)");
  EXPECT_EQ(pet_packets(option()), (Packets{"103B", "103B", "5001 请将宠物参战在来进阶"}));
}

TEST_F(MindMethod, AYesStepsThePetOnce) {
  character(id(0), R"("参战":7,"积分":1001)");
  fighter(0, R"(,"名字":"我的鹤")");
  books(3);
  const auto got = step();
  const std::string self = "检" + std::to_string(id(0));
  const std::string shout = "【宠物心法】恭喜玩家#Y" + self + "#n将宠物#Y灵鹤#n心法提升到了#R0#n层";
  EXPECT_EQ(pet_packets(got), (Packets{"FFF5", "FFE3 7 mount", "FFE3 7 panel", "FFE7 7", "9017", "FFE3 7 mount",
                                "FFE3 7 panel", "5001 恭喜#Y灵鹤#n心法提升到了#R0#n层", "3FFF 7 " + shout,
                                "3FFF 30 " + shout, "3FFF 19 " + shout}));
  const 配置表 now = pet_now(7);
  EXPECT_EQ(now.integer("心法层数"), 1);
  EXPECT_EQ(now.text("名字"), "灵鹤★进阶0★");
  EXPECT_EQ(now.integer("气血成长"), 43);
  EXPECT_EQ(now.integer("法力成长"), 32);
  EXPECT_EQ(now.integer("速度成长"), 36);
  EXPECT_EQ(now.integer("物攻成长"), 42);
  EXPECT_EQ(now.integer("法攻成长"), 41);
  EXPECT_GT(now.integer("最大气血"), 0);
  EXPECT_EQ(cached(id(0), "角色").integer("积分"), 1);
  EXPECT_EQ(units(), 1);

  // The confirmation is taken once: a second yes without the box does nothing.
  EXPECT_TRUE(answer("1").empty());
  EXPECT_EQ(pet_now(7).integer("心法层数"), 1);
}

TEST_F(MindMethod, TheNameIsRebuiltAndTheLastStepIsThirty) {
  character(id(0), R"("参战":7,"积分":20000)");
  fighter(1, R"(,"名字":"灵鹤★进阶0★")");
  books(10);
  step();
  EXPECT_EQ(pet_now(7).text("名字"), "灵鹤★进阶1★");
  EXPECT_EQ(cached(id(0), "角色").integer("积分"), 18500);
  EXPECT_EQ(units(), 7);

  fighter(30);
  const auto got = step();
  EXPECT_EQ(pet_packets(got).at(7), "5001 恭喜#Y灵鹤#n心法提升到了#R30#n层");
  EXPECT_EQ(pet_now(7).integer("心法层数"), 31);
  EXPECT_EQ(pet_now(7).text("名字"), "灵鹤★进阶30★");
  EXPECT_EQ(cached(id(0), "角色").integer("积分"), 9500);
  EXPECT_EQ(units(), 2);

  EXPECT_EQ(pet_packets(step()), (Packets{"5001 #Y您的宠物已经进阶满值，无法继续进阶！"}));
  EXPECT_EQ(units(), 2);
}

TEST_F(MindMethod, EachRefusalInItsOrderTakesNothing) {
  const struct {
    const char* what;
    int layers;
    std::string more;
    int points;
    int books;
    const char* tip;
  } cases[] = {
      {"not enchanted", 0, R"(,"当前点化":399999,"最大羽化":1)", 0, 0, "请将宠物点化后在来进阶心法！"},
      {"not eclosed", 0, R"(,"最大羽化":60000,"飞升":0)", 0, 0, "请将宠物羽化后在来进阶心法！"},
      {"not ascended", 31, R"(,"飞升":0)", 0, 0, "请将宠物飞升后在来进阶心法！"},
      {"full", 31, "", 0, 0, "#Y您的宠物已经进阶满值，无法继续进阶！"},
      {"points equal to the cost", 0, "", 1000, 0, "#Y【提示】#n你的积分不足以进阶宠物！"},
      {"one book short", 0, "", 1001, 1, "#Y宠物心法秘籍#n不足!"},
      {"one book short at layer 1", 1, "", 1501, 2, "#Y宠物心法秘籍#n不足!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), R"("参战":7,"积分":)" + std::to_string(c.points));
    // Later members override the ready ones.
    fighter(c.layers, c.more);
    books(c.books);
    const std::string pet_before = cached(id(0), "宠物").dump();
    const std::string bag_before = cached(id(0), "背包").dump();
    EXPECT_EQ(pet_packets(step()), (Packets{std::string("5001 ") + c.tip}));
    EXPECT_EQ(cached(id(0), "宠物").dump(), pet_before);
    EXPECT_EQ(cached(id(0), "背包").dump(), bag_before);
    EXPECT_EQ(cached(id(0), "角色").integer("积分"), c.points);
  }
}

TEST_F(MindMethod, OnlyAYesSteps) {
  character(id(0), R"("参战":7,"积分":5000)");
  fighter(0);
  books(2);
  for (const char* no : {"0", "2", ""}) {
    option();
    EXPECT_TRUE(answer(no).empty()) << no;
  }
  EXPECT_EQ(pet_now(7).integer("心法层数"), 0);
  EXPECT_EQ(units(), 2);

  // The pet that fights at the answer is the one stepped: the box was put for pet 7, pet 8
  // fights now and is not ready.
  pets(pet(7, 1, "灵鹤", std::string(kMindReady)) + "," + pet(8, 2, "白鹤", R"("等级":10)"));
  option();
  character(id(0), R"("参战":8,"积分":5000)");
  EXPECT_EQ(pet_packets(answer("1")), (Packets{"5001 请将宠物点化后在来进阶心法！"}));
  EXPECT_EQ(pet_now(7).integer("心法层数"), 0);
}

TEST_F(MindMethod, RecyclingAnswersTheFixedFrame) {
  character(id(0));
  offer("回收宠物");
  const auto got = send("30 38 00 00 00 00 " + text8("回收宠物"));
  ASSERT_EQ(got.size(), 2u);
  封包写入类 body;
  body.写文本_短长度("墨川测试", true, true);
  body.写整数(1, true);
  EXPECT_EQ(net_test::hex(got[1]), "4D 5A 00 00 00 00 00 00 00 0E " + net_test::hex(body.取字节集()));
}

}  // namespace
