// The steward 888888 over the real socket: its pages byte for byte, the finance plans
// reached the way a client reaches them, the gold-coin purchase, the VIP claim and the
// stall-grinding switch against the cached documents. The VIP thresholds are the
// sample's "VIP系统" (VIP1A 30 … VIP9A 10000, daily 积分 10 … 300); the sample's "功能开关"
// asks VIP 3 for stall grinding.
#include "world/steward.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/executor.h"
#include "frames.h"
#include "items/item_fixture.h"
#include "option_requests.h"
#include "net/bytes_text.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/tips.h"
#include "support/sample_data.h"
#include "world/dialog_packets.h"
#include "world/valuables.h"

namespace {

using net_test::commands_of;
using net_test::hex;

constexpr std::int32_t kSteward = 888888;

// The steward's page as the client must receive it. The builder also records the options
// offered to the connection (none here) in the client table, which belongs to the logic
// executor: the expected bytes are built there.
std::string page(std::string_view title, std::string_view content) {
  发送缓冲 buffer;
  EXPECT_TRUE(core::run_on_logic([&] { 取NPC对话包(0, buffer, kSteward, 6052, 对话框形式::菜单, content, title, 1); }));
  return hex(buffer.取内容());
}

class Steward : public world_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("VIP系统"));
    ASSERT_TRUE(test_support::load_sample_table("功能开关"));
  }
  void TearDown() override {
    test_support::unload_table("VIP系统");
    test_support::unload_table("功能开关");
    DialogTest::TearDown();
  }

  // One session for the whole test: each call rewrites the character's document.
  Player with(const std::string& members) {
    if (!player_) player_ = player(0);
    character(id(0), members);
    return *player_;
  }
  // The player picks the steward's option from a page that offered it.
  std::vector<字节集> ask(const Player& p, std::string_view text) {
    offer(p, kSteward, "[" + std::string(text) + "]");
    return DialogTest::ask(p, kSteward, text);
  }
  // The request closes the dialog, then shows the page.
  void expect_page(const Player& p, std::string_view button, std::string_view title, std::string_view content) {
    auto packets = ask(p, button);
    ASSERT_EQ(packets.size(), 2u) << button << ": " << commands_of(packets);
    EXPECT_EQ(world_test::commands(packets[0]), "103B");
    EXPECT_EQ(hex(packets[1]), page(title, content)) << button;
  }
  // The request closes the dialog, then answers with the combined tip (5001) alone; a
  // switch turned on first hands the player to the grinding giver, who refuses a player in
  // no team with a text tip (1FE5).
  void expect_tip(const Player& p, std::string_view button, std::string_view text, bool giver = false) {
    auto packets = ask(p, button);
    ASSERT_EQ(commands_of(packets), giver ? "103B 1FE5 5001" : "103B 5001") << button << " " << text;
    发送缓冲 tip;
    logic([&] {
      if (giver) 取文本提示(tip, "还是先去组队再来接任务把");
      取组合提示(tip, text);
    });
    std::string seen;
    for (std::size_t i = 1; i < packets.size(); ++i) seen += hex(packets[i]) + (i + 1 < packets.size() ? " " : "");
    EXPECT_EQ(seen, hex(tip.取内容())) << button << " " << text;
  }
  配置表 doc(const Player& p) { return cached(p.id, "角色"); }

  // What came back until the next page (2037), read as soon as it has come.
  static std::vector<字节集> until_page(const Player& p) {
    std::vector<字节集> packets;
    while (auto packet = p.client->read_packet()) {
      packets.push_back(*packet);
      if (world_test::commands(*packet) == "2037") break;
    }
    return packets;
  }
  // The player picks an option no page offered.
  std::vector<字节集> ask_unoffered(const Player& p, std::string_view text) { return DialogTest::ask(p, kSteward, text); }
  // The player picks an option of the page the server showed last.
  static std::vector<字节集> pick(const Player& p, std::string_view text) {
    EXPECT_TRUE(p.client->send_packet(world_test::option_request(kSteward, text)));
    return until_page(p);
  }
  // The way a client reaches the finance pages, no page given to it but the server's: the
  // community menu (D1 4C), VIP系统, back to the main menu, 理财系统; then the options
  // given, in turn. What the last pick brought.
  std::vector<字节集> finance(const Player& p, std::initializer_list<std::string_view> options) {
    EXPECT_TRUE(p.client->send_packet_hex("D1 4C"));
    std::vector<字节集> packets = until_page(p);
    for (std::string_view text : {"VIP系统", "管家主菜单", "理财系统"}) {
      EXPECT_EQ(commands_of(packets), packets.size() == 1 ? "2037" : "103B 2037") << "before " << text;
      packets = pick(p, text);
    }
    for (std::string_view text : options) {
      EXPECT_EQ(commands_of(packets), "103B 2037") << "before " << text;
      packets = pick(p, text);
    }
    return packets;
  }
  void expect_finance_page(const Player& p, std::initializer_list<std::string_view> options, std::string_view title,
                           std::string_view content) {
    const auto packets = finance(p, options);
    ASSERT_EQ(commands_of(packets), "103B 2037") << *std::prev(options.end());
    EXPECT_EQ(hex(packets[1]), page(title, content)) << *std::prev(options.end());
  }

  std::optional<Player> player_;
};

TEST_F(Steward, PagesAndTheDerivedVipLevel) {
  const struct {
    const char* members;
    const char* button;
    const char* title;
    const char* content;  // empty: no page at all
  } cases[] = {
      {"", "离开", "", ""},
      {"", "没有这页", "", ""},
      {"", "管家主菜单", "理财VIP管家", "我是理财VIP管家，我可以帮你查询购买理财或VIP。[理财系统][VIP系统][离开]"},
      {"", "VIP系统", "VIP管家", "我是VIP管家，我可以帮你查询购买VIP系统。[查询VIP][领取VIP福利][返回菜单/管家主菜单][离开]"},
      {"", "理财系统", "理财管家",
       "我是理财管家，我可以帮你查询购买理财系统。[查询理财][领取理财][购买理财][返回菜单/管家主菜单][离开]"},
      {"", "购买理财", "阴德理财管家",
       "#R一级理财：每天领取5000阴德值\r\n#R二级理财：每天领取1万阴德值\r\n#R三级理财：每天领取3万阴德值 "
       "[一级阴德#R五百万元宝/一级理财][二级阴德#R一千万元宝/二级理财][三级阴德#R两千万元宝/三级理财]"
       "[返回上页/理财系统][离开]"},
      {"", "金币系统", "金币系统",
       "#R可以在我这里购买大额金币哦。[购买1E金币（20万金元宝）/1E金币][购买5E金币（50万金元宝）/5E金币]"
       "[购买10E金币（100万金元宝）/10E金币][离开]"},
      {R"("理财领取":1,"理财等级":2,"理财天数":3,"悟道灵气":120)", "查询理财", "阴德理财管家",
       "#R理财领取状态：未领取\r\n#R理财当前等级：2级\r\n#R理财剩余天数：3天\r\n#R阴德总数：120点[返回上页/理财系统][离开]"},
      {R"("理财领取":0)", "查询理财", "阴德理财管家",
       "#R理财领取状态：已领取\r\n#R理财当前等级：0级\r\n#R理财剩余天数：0天\r\n#R阴德总数：0点[返回上页/理财系统][离开]"},
      // Below 30 the stored level stands, whatever it is.
      {R"("累计":29,"VIP等级":4,"VIP领取":1)", "查询VIP", "VIP管家",
       "#RVIP等级：4级\r\n#R累计充值：29元\r\n#RVIP领取状态：未满30元(无VIP状态)[返回上页/VIP系统][离开]"},
      {R"("累计":30,"VIP领取":1)", "查询VIP", "VIP管家",
       "#RVIP等级：1级\r\n#R累计充值：30元\r\n#RVIP领取状态：未领取[返回上页/VIP系统][离开]"},
      {R"("累计":97,"VIP等级":7)", "查询VIP", "VIP管家",
       "#RVIP等级：1级\r\n#R累计充值：97元\r\n#RVIP领取状态：已领取[返回上页/VIP系统][离开]"},
      {R"("累计":98)", "查询VIP", "VIP管家",
       "#RVIP等级：2级\r\n#R累计充值：98元\r\n#RVIP领取状态：已领取[返回上页/VIP系统][离开]"},
      {R"("累计":10000)", "查询VIP", "VIP管家",
       "#RVIP等级：9级\r\n#R累计充值：10000元\r\n#RVIP领取状态：已领取[返回上页/VIP系统][离开]"},
  };
  for (const auto& c : cases) {
    Player p = with(c.members);
    const std::string before = doc(p).dump();
    if (*c.content == 0) {
      EXPECT_EQ(commands_of(ask(p, c.button)), "103B") << c.button;
    } else {
      expect_page(p, c.button, c.title, c.content);
    }
    // Pages never write: the derived level stays in the steward's copy.
    EXPECT_EQ(doc(p).dump(), before) << c.button;
  }
}

TEST_F(Steward, GoldCoinsStopShortOfTheCapAndStoreTheDerivedLevel) {
  const std::string refused =
      "#R1.您身上携带金币数量即将满值无法购买\r\n#R2.您身上金元宝不足以支付购买[返回上页/金币系统][离开]";
  const struct {
    std::int32_t coins;
    std::int32_t ingots;
    const char* button;
    bool bought;
    std::int32_t ingots_after;
    std::int32_t coins_after;
  } cases[] = {
      {1'900'000'000, 300'000, "1E金币", false, 300'000, 1'900'000'000},
      {1'899'999'999, 300'000, "1E金币", true, 100'000, 1'999'999'999},
      {0, 200'000, "1E金币", true, 0, 100'000'000},
      {0, 199'999, "1E金币", false, 199'999, 0},
      {0, 999'999, "10E金币", false, 999'999, 0},
      {5, 1'000'000, "10E金币", true, 0, 1'000'000'005},
  };
  for (const auto& c : cases) {
    Player p = with(R"("游戏币":)" + std::to_string(c.coins) + R"(,"金元宝":)" + std::to_string(c.ingots) +
                    R"(,"累计":328,"VIP等级":0)");
    auto packets = ask(p, c.button);
    const 配置表 d = doc(p);
    EXPECT_EQ(d.integer("金元宝"), c.ingots_after) << c.coins << " " << c.button;
    EXPECT_EQ(d.integer("游戏币"), c.coins_after) << c.coins << " " << c.button;
    ASSERT_FALSE(packets.empty());
    if (c.bought) {
      EXPECT_EQ(d.integer("VIP等级"), 3);
      EXPECT_EQ(hex(packets.back()), page("金币系统", std::string("#R购买成功，您获得了") + c.button +
                                                         "[返回上页/金币系统][离开]"));
    } else {
      EXPECT_EQ(d.integer("VIP等级"), 0);
      EXPECT_EQ(commands_of(packets), "103B 2037");
      EXPECT_EQ(hex(packets.back()), page("金币系统", refused));
    }
  }
}

// The finance pages as a client reaches them: from the community menu through the main
// menu, every page and choice offered by the one before it.
TEST_F(Steward, FinancePagesAreReachedFromTheCommunityMenu) {
  Player p = with(R"("金元宝":5000000,"悟道灵气":7)");
  const auto packets = finance(p, {});
  ASSERT_EQ(commands_of(packets), "103B 2037");
  EXPECT_EQ(hex(packets[1]), page("理财管家", "我是理财管家，我可以帮你查询购买理财系统。"
                                              "[查询理财][领取理财][购买理财][返回菜单/管家主菜单][离开]"));
  const std::string back = "[返回上页/理财系统][离开]";
  expect_finance_page(p, {"购买理财", "一级理财"}, "理财管家", "#R成功购买一级阴德理财系统，感谢您的使用。" + back);
  // Back from the purchase page, the claim and the query.
  ASSERT_EQ(commands_of(pick(p, "理财系统")), "103B 2037");
  auto claimed = pick(p, "领取理财");
  ASSERT_FALSE(claimed.empty());
  EXPECT_EQ(hex(claimed.back()), page("理财管家", "#R领取成功，感谢您的使用，记得每天过来领取喔。\r\n领取阴德：5000" + back));
  ASSERT_EQ(commands_of(pick(p, "理财系统")), "103B 2037");
  auto query = pick(p, "查询理财");
  ASSERT_EQ(commands_of(query), "103B 2037");
  EXPECT_EQ(hex(query[1]), page("阴德理财管家", "#R理财领取状态：已领取\r\n#R理财当前等级：1级\r\n#R理财剩余天数：2天"
                                                "\r\n#R阴德总数：5007点" + back));
  // A choice of a page the player is no longer shown counts no more.
  EXPECT_EQ(commands_of(ask_unoffered(p, "一级理财")), "103B");
  EXPECT_EQ(doc(p).integer("理财1"), 1);
}

TEST_F(Steward, FinancePlansAtMostTwiceAndNeverBelowTheCurrent) {
  const std::string back = "[返回上页/理财系统][离开]";
  Player p = with(R"("金元宝":4999999)");
  // Short of the price: refused, and neither the count nor the plan moves.
  expect_finance_page(p, {"购买理财", "一级理财"}, "理财管家",
                      "#R购买失败，请查看你的现有积分是否满足一级阴德理财购买积分，或你已经购买更高级的理财，又或者"
                      "理财次数已经上限。 " + back);
  EXPECT_EQ(doc(p).integer("理财1"), 0);
  EXPECT_EQ(doc(p).integer("理财等级"), 0);

  character(id(0), R"("金元宝":80000000,"理财天数":1,"理财领取":0)");
  expect_finance_page(p, {"购买理财", "三级理财"}, "理财管家", "#R成功购买三级阴德理财系统，感谢您的使用。" + back);
  EXPECT_EQ(doc(p).integer("理财天数"), 3);
  EXPECT_EQ(doc(p).integer("理财领取"), 1);
  EXPECT_EQ(doc(p).integer("金元宝"), 60'000'000);
  // Below the current plan: refused, no blank before the links.
  expect_finance_page(p, {"购买理财", "二级理财"}, "理财管家",
                      "#R购买失败，请查看你的现有积分是否满足二级阴德理财购买积分，或你已经购买更高级的理财，又或者"
                      "理财次数已经上限。" + back);
  expect_finance_page(p, {"购买理财", "三级理财"}, "理财管家", "#R成功购买三级阴德理财系统，感谢您的使用。" + back);
  expect_finance_page(p, {"购买理财", "三级理财"}, "理财管家",
                      "#R购买失败，请查看你的现有积分是否满足三级阴德理财购买积分，或你已经购买更高级的理财，又或者"
                      "理财次数已经上限。" + back);
  const 配置表 d = doc(p);
  EXPECT_EQ(d.integer("理财3"), 2);
  EXPECT_EQ(d.integer("金元宝"), 40'000'000);
}

TEST_F(Steward, FinanceClaimPaysWhileDaysRemainOncePerDay) {
  const std::string back = "[返回上页/理财系统][离开]";
  const std::string failed =
      "#R领取失败，请检查您的失败问题\r\n1.您是否已经领取\r\n2.您是否已购买本理财\r\n3.您的理财日期是否已过期。" + back;
  Player p = with(R"("理财等级":2,"理财天数":1,"理财领取":1,"悟道灵气":7)");
  auto packets = finance(p, {"领取理财"});
  ASSERT_FALSE(packets.empty());
  EXPECT_EQ(hex(packets.back()),
            page("理财管家", "#R领取成功，感谢您的使用，记得每天过来领取喔。\r\n领取阴德：10000" + back));
  EXPECT_EQ(doc(p).integer("理财天数"), 0);
  EXPECT_EQ(doc(p).integer("理财领取"), 0);
  EXPECT_EQ(doc(p).integer("悟道灵气"), 10007);

  // Re-armed by the daily reset, but no day is left.
  character(id(0), R"("理财等级":2,"理财天数":0,"理财领取":1)");
  expect_finance_page(p, {"领取理财"}, "理财管家", failed);
  character(id(0), R"("理财等级":0,"理财天数":3,"理财领取":1)");
  expect_finance_page(p, {"领取理财"}, "理财管家", failed);
}

TEST_F(Steward, VipClaimPaysTheConfiguredPointsOnce) {
  const std::string back = "[返回上页/VIP系统][离开]";
  const std::string failed =
      "#R领取失败，请检查您的失败问题\r\n1.您是否已经领取\r\n2.您是否是VIP用户\r\n3.如有疑问请联系GM。" + back;
  const struct {
    std::int32_t total;
    std::int32_t level;  // 0: refused
    std::int32_t points;
  } cases[] = {{29, 0, 0}, {30, 1, 10}, {97, 1, 10}, {98, 2, 20}, {9999, 8, 200}, {10000, 9, 300}};
  for (const auto& c : cases) {
    Player p = with(R"("累计":)" + std::to_string(c.total) + R"(,"VIP领取":1,"积分":5)");
    auto packets = ask(p, "领取VIP福利");
    ASSERT_FALSE(packets.empty());
    const 配置表 d = doc(p);
    if (c.level == 0) {
      EXPECT_EQ(hex(packets.back()), page("VIP管家", failed)) << c.total;
      EXPECT_EQ(d.integer("VIP领取"), 1);
      continue;
    }
    EXPECT_EQ(hex(packets.back()), page("VIP管家", "#R领取成功，感谢您的使用，记得每天过来领取喔。\r\n领取积分：" +
                                                        std::to_string(c.points) + back))
        << c.total;
    EXPECT_EQ(d.integer("VIP等级"), c.level);
    EXPECT_EQ(d.integer("积分"), 5 + c.points);
    EXPECT_EQ(d.integer("VIP领取"), 0);
    // Once until the daily reset.
    expect_page(p, "领取VIP福利", "VIP管家", failed);
    EXPECT_EQ(doc(p).integer("积分"), 5 + c.points);
  }
}

TEST_F(Steward, VipThresholdsAboveTwentyThousandStillGiveLevelNine) {
  ASSERT_TRUE(test_support::set_table("VIP系统", R"({"VIP阶段对应充值":{"VIP9A":50000},"VIP每日积分":{"VIP9":7}})"));
  Player p = with(R"("累计":20000,"VIP领取":1)");
  ask(p, "领取VIP福利");
  EXPECT_EQ(doc(p).integer("VIP等级"), 9);
  EXPECT_EQ(doc(p).integer("积分"), 7);
}

TEST_F(Steward, WithoutAVipTableNobodyClaims) {
  test_support::unload_table("VIP系统");
  Player p = with(R"("累计":0,"VIP领取":1)");
  expect_page(p, "领取VIP福利", "VIP管家",
              "#R领取失败，请检查您的失败问题\r\n1.您是否已经领取\r\n2.您是否是VIP用户\r\n3.如有疑问请联系GM。"
              "[返回上页/VIP系统][离开]");
  EXPECT_EQ(doc(p).integer("VIP等级"), 0);
  EXPECT_EQ(doc(p).integer("VIP领取"), 1);
}

// The switch and the 积分 query answer with a combined tip (5001) and no page.
TEST_F(Steward, StallGrindingSwitchAndPointsQuery) {
  const struct {
    const char* members;
    const char* button;
    const char* tip;
    std::int32_t switched;  // "自道" afterwards
  } cases[] = {
      {R"("等级":119,"VIP等级":9,"自道":0)", "开启站街刷道", "等级达到120级才能开启站街刷道", 0},
      // The stored level counts, not the one the recharge would give.
      {R"("等级":120,"VIP等级":2,"累计":10000,"自道":0)", "开启站街刷道", "您的未达到#YVIP3级#n开启失败", 0},
      {R"("等级":120,"VIP等级":3,"自道":0)", "开启站街刷道",
       "#Y开启站街刷道成功，如需关闭请打开社区，关闭自动刷道", 1},
      {R"("等级":150,"自道":1)", "关闭站街刷道", "#Y关闭站街刷道成功，如需开启请打开社区，开启自动刷道", 0},
      {R"("积分":1234,"自道":1)", "查询积分", "您目前积分剩余#Y1234#n", 1},
  };
  at(2026, 5, 1, 12, 0, 0);
  for (const auto& c : cases) {
    Player p = with(c.members);
    expect_tip(p, c.button, c.tip, c.switched == 1 && std::string_view(c.button) == "开启站街刷道");
    EXPECT_EQ(doc(p).integer("自道"), c.switched) << c.members;
  }
}

// A missing "功能开关" asks the highest VIP level, never none.
TEST_F(Steward, WithoutTheSwitchTableOnlyTheTopVipLevelGrinds) {
  test_support::unload_table("功能开关");
  const struct {
    std::int32_t vip;
    const char* tip;
    std::int32_t switched;
  } cases[] = {
      {0, "您的未达到#YVIP9级#n开启失败", 0},
      {8, "您的未达到#YVIP9级#n开启失败", 0},
      {9, "#Y开启站街刷道成功，如需关闭请打开社区，关闭自动刷道", 1},
  };
  at(2026, 5, 1, 12, 0, 0);
  for (const auto& c : cases) {
    Player p = with(R"("等级":120,"自道":0,"VIP等级":)" + std::to_string(c.vip));
    expect_tip(p, "开启站街刷道", c.tip, c.switched == 1);
    EXPECT_EQ(doc(p).integer("自道"), c.switched) << c.vip;
  }
}

// The steward only asks; the answer to the box clears the carried slots.
TEST_F(Steward, ClearingTheBagAsksAndClearsOnlyOnYes) {
  const std::string bag = R"({"3":{"0":{"名称":"青岚袍"}},"41":{"0":{"名称":"回春散"}},"165":{"0":{"名称":"天星石"}},)"
                          R"("201":{"0":{"名称":"轮回石"}}})";
  const std::string box = "B0 B8 " +
                          world_test::text16("你是否确定#R清理#n全部背包，确定后背包所有物品将#R全部清理#n且#Y无法找回") +
                          " 00 00 01 2C 00 " + world_test::text8("清理背包") + " 00 00 03 00 00 00 00";
  auto answer = [](std::string_view text) {
    封包写入类 w;
    w.写短整数(0x5100, true);
    w.写文本(text);
    return w.取字节集();
  };
  for (const char* reply : {"0", "1"}) {
    Player p = with("");
    cache(p.id, "背包", bag);
    auto packets = ask(p, "清理背包");
    ASSERT_EQ(commands_of(packets), "103B B0B8");
    EXPECT_EQ(hex(std::span(packets[1]).subspan(10)), box);
    确定记录 pending;
    logic([&] {
      pending = 客户表().取确定(p.connection);
      确定记录 back = pending;
      客户表().置确定(p.connection, back, 300);
    });
    EXPECT_EQ(pending, (确定记录{p.id, 0, static_cast<std::int32_t>(p.connection), "清理背包"}));

    ASSERT_TRUE(p.client->send_packet(answer(reply)));
    received(p);
    const std::vector<std::string> left = *reply == '1' ? std::vector<std::string>{"3", "201"}
                                                        : std::vector<std::string>{"3", "41", "165", "201"};
    EXPECT_EQ(cached(p.id, "背包").member_names(), left) << reply;
  }
}

// 8093 after its 10-byte frame header.
std::string valuables(int kind, std::string_view list) {
  return "80 93 0" + std::to_string(kind) + " " + world_test::text8(list);
}

TEST_F(Steward, ValuablePetsListEveryPetInStoreOrder) {
  Player p = with("");
  cache(p.id, "宠物", R"({"30":{"ID":30,"名字":"甲"},"7":{"ID":7,"名字":"乙"},"1200":{"ID":1200,"名字":"丙"}})");
  auto packets = ask(p, "销毁贵重宠物");
  ASSERT_EQ(commands_of(packets), "103B 8093");
  EXPECT_EQ(hex(std::span(packets[1]).subspan(10)), valuables(1, "30|7|1200"));

  cache(p.id, "宠物", "{}");
  EXPECT_EQ(commands_of(ask(p, "销毁贵重宠物")), "103B 1FE5");
}

TEST_F(Steward, ValuableEquipmentOnlyFromCarriedSlotsWithAPosition) {
  const struct {
    const char* bag;
    const char* list;  // empty: the tip instead
  } cases[] = {
      // Document order, not slot order; worn (below 41) and stored (above 165) slots and
      // items without an equipment position are left out.
      {R"({"165":{"0":{"202":2}},"40":{"0":{"202":1}},"41":{"0":{"202":3}},"50":{"0":{"名称":"回春散"}},)"
       R"("166":{"0":{"202":1}},"90":{"0":{"202":5}}})",
       "165|41|90|"},
      {R"({"50":{"0":{"名称":"回春散"}}})", ""},
      {"{}", ""},
  };
  for (const auto& c : cases) {
    Player p = with("");
    cache(p.id, "背包", c.bag);
    logic([&] { 销毁贵重物品(p.connection); });
    auto packets = received(p);
    if (*c.list == 0) {
      EXPECT_EQ(commands_of(packets), "1FE5") << c.bag;
      continue;
    }
    ASSERT_EQ(commands_of(packets), "8093") << c.bag;
    EXPECT_EQ(hex(std::span(packets[0]).subspan(10)), valuables(2, c.list));
  }
}

}  // namespace
