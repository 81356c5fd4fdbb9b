// The NPC routers over the real socket, through the option dispatch: what each button
// sends back, byte for byte where the bytes are fixed, on 天墉城 (5000) of the sample,
// where 天机老人 16164, 活动大使 16293, 白帮忙 16286, 玉真子 15957 and 钧天君 14762 stand.
#include "world/service_menus.h"

#include <gtest/gtest.h>

#include <algorithm>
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
#include "net/panel_update.h"
#include "net/tips.h"
#include "support/sample_data.h"
#include "world/dialog_packets.h"

namespace {

using net_test::commands_of;
using net_test::hex;

// Map used when at_npc gets none. The soul options test passes 23000 instead, as its NPC stands on
// another map.
constexpr std::int32_t kMenuMap = 5000;

// The builder also records the options offered to the connection (none here) in the client
// table, which belongs to the logic executor: the expected bytes are built there.
std::string menu(std::int32_t npc, std::string_view title, std::int32_t portrait, std::string_view content) {
  发送缓冲 buffer;
  // The expected frame comes from the same builder the code under test has at hand, so a
  // comparison checks the NPC id, portrait, title and text that were chosen. Byte layout is pinned
  // only where a test spells the bytes out.
  EXPECT_TRUE(core::run_on_logic([&] { 取NPC对话包(0, buffer, npc, portrait, 对话框形式::菜单, content, title, 1); }));
  return hex(buffer.取内容());
}

// 玉真子's summoning page: NPC 15957, portrait 6053, int16 1, closing byte 00.
std::string summoning(std::string_view content) {
  发送缓冲 buffer;
  EXPECT_TRUE(core::run_on_logic([&] { 取NPC对话包(0, buffer, 15957, 6053, 对话框形式::对话, content, "玉真子", 0); }));
  return hex(buffer.取内容());
}

// The tip 5001 as sent now.
std::string combined_tip(std::string_view text) {
  // Builds on the calling thread, so the rebirth test wraps the call in logic() to run it on the
  // logic executor.
  发送缓冲 buffer;
  取组合提示(buffer, text);
  return hex(buffer.取内容());
}

// Fixture that keeps a single live session while a test goes through its table. State left in that
// session by one row, such as GM rights or an open question, is still there for the next row
// unless something replaces it.
class ServiceMenus : public world_test::DialogTest {
 protected:
  // Player 0 beside the NPC's spot on 天墉城.
  // One session for the whole test: each call rewrites the document and moves the player.
  Player at_npc(std::int32_t x, std::int32_t y, const std::string& members = "", std::int32_t map = kMenuMap) {
    // Callers get a copy of player_, which still refers to the same client and connection. A
    // Player from an earlier call therefore stays usable after a later at_npc.
    if (!player_) player_ = player(0);
    const Player p = *player_;
    character(id(0), members);
    logic([&] {
      坐标记录 target;
      客户表().置坐标(p.connection, 坐标记录{x, y, 0, map}, target, false);
    });
    return p;
  }
  void make_gm(const Player& p) {
    // Takes the connection offline and brings it back under an account with 权限 1000, then binds
    // the same character id again. The ASSERT lines return from the lambda only, so the drain
    // below runs even when one fails.
    logic([&] {
      客户表().掉线下线(p.connection);
      账号记录 account{.sid = "s", .账号 = "gm", .权限 = 1000, .代理 = ""};
      ASSERT_TRUE(客户表().客户上线(p.connection, account));
      ASSERT_TRUE(客户表().置ID(p.connection, p.id));
    });
    // Drops whatever the new login sent, so the next read starts with the answer to the test's own
    // request.
    received(p);
  }

  // The pending confirmation, taken.
  确定记录 take_pending(const Player& p) {
    确定记录 record;
    logic([&] { record = 客户表().取确定(p.connection); });
    return record;
  }

  // Empty until the first at_npc. A test whose session the server closes must reset it, or the
  // next at_npc would write to a dead connection.
  std::optional<Player> player_;
};

TEST_F(ServiceMenus, ButtonsThatAnswerWithCommandsOnly) {
  const struct {
    std::int32_t npc;
    const char* offered;  // empty: the NPC's own dialog, or none for the close
    const char* text;
    const char* commands;
  } cases[] = {
      {16164, "", "离开", "103B 103B"},
      {16164, "[【七杀】七杀挑战][离开]", "【七杀】七杀挑战", "103B 23A9"},
      {16164, "", "不认识的按钮", "103B"},
      {16293, "", "金换银", "103B"},
      {16293, "[银元兑积分][兑换卷换法宝][离开]", "银元兑积分", "103B"},
      {16293, "[银元兑积分][兑换卷换法宝][离开]", "兑换卷换法宝", "103B"},
      {16294, "[更换奖励类型][离开]", "更换奖励类型", "103B"},
      {16349, "[【副本】领取奖励][离开]", "【副本】领取奖励", "103B"},
      {0, "[冥海引魂][离开]", "冥海引魂", "103B 5303"},
      {0, "[系统补偿][离开]", "系统补偿", "103B"},
      {0, "[五行生肖乐][离开]", "五行生肖乐", "103B 1FE5"},
  };
  for (const auto& c : cases) {
    Player p = at_npc(109, 75);
    // A row opens its options in one of three ways: offer() lays the given list, 16293 without a
    // list is clicked for its own dialog, and the other rows send the text with nothing opened.
    if (*c.offered) {
      offer(p, c.npc, c.offered);
    } else if (c.npc == 16293) {
      click(p, c.npc);
    }
    EXPECT_EQ(commands_of(ask(p, c.npc, c.text)), c.commands) << c.npc << " " << c.text;
  }
}

TEST_F(ServiceMenus, FixedFramesAndPanels) {
  Player p = at_npc(120, 40, R"("九天真君挑战次数":255)");
  offer(p, 16164, "[【七杀】七杀挑战][离开]");
  auto seven = ask(p, 16164, "【七杀】七杀挑战");
  // Checked with ASSERT because the next line indexes the second packet; a short answer must stop
  // the test there.
  ASSERT_EQ(seven.size(), 2u);
  // The 0D is the length of what follows it: two command bytes, 00 61, the text length 08 and
  // eight bytes of text make 13.
  EXPECT_EQ(hex(seven[1]), "4D 5A 00 00 00 00 00 00 00 0D 23 A9 00 61 08 51 69 53 68 61 44 6C 67");

  click(p, 15957);
  auto summon = ask(p, 15957, "召唤精怪");
  ASSERT_EQ(summon.size(), 2u);
  字节集 page1;
  logic([&] { page1 = 召唤对话(p.connection, 1); });
  // Equality with the builder alone would miss a wrong layout, so the fields behind the 12 bytes
  // of header and command are pinned too: 3E 55 is 15957, the NPC, and 17 A5 is 6053, the
  // portrait.
  EXPECT_EQ(hex(summon[1]), hex(page1));
  // int16 1 behind the portrait, closing byte 00.
  EXPECT_EQ(hex(std::span(summon[1]).subspan(12, 10)), "00 00 3E 55 00 00 17 A5 00 01");
  EXPECT_EQ(summon[1].back(), 0);
  auto ready = ask(p, 15957, "准备抓精怪");
  ASSERT_EQ(ready.size(), 2u);
  EXPECT_EQ(hex(ready[1]), "4D 5A 00 00 00 00 00 00 00 0F 23 A9 00 61 0A 50 65 74 43 61 6C 6C 44 6C 67");
  // Clicked again because the summoning page replaced the options of the NPC's first dialog, and
  // 驯化精怪 is picked from that dialog.
  click(p, 15957);
  auto tame = ask(p, 15957, "驯化精怪");
  ASSERT_EQ(tame.size(), 2u);
  EXPECT_EQ(hex(tame[1]), "4D 5A 00 00 00 00 00 00 00 05 A0 51 02 00 00");

  // q is the same session as p; just the document and the position have changed.
  Player q = at_npc(150, 60, R"("九天真君挑战次数":255)");
  click(q, 14762);
  auto nine = ask(q, 14762, "九天真君挑战");
  ASSERT_EQ(commands_of(nine), "103B 8229");
  // FF is the 255 written into the document above, the largest count one byte can hold.
  EXPECT_EQ(hex(std::span(nine[1]).subspan(12)), "FF 00 01");

  offer(q, 0, "[冥海引魂][离开]");
  auto underworld = ask(q, 0, "冥海引魂");
  ASSERT_EQ(underworld.size(), 2u);
  // Offset 10 keeps the command in the comparison, while offset 12 above starts behind it.
  EXPECT_EQ(hex(std::span(underworld[1]).subspan(10)), "53 03 01 05 02");
}

TEST_F(ServiceMenus, PagesOfTheHelperAndTheEventEnvoy) {
  // Left open in the middle of a button on purpose: the two pages differ only from here on, and
  // each expectation appends its own ending. In a button, the text before the slash is shown and
  // the text after it is sent back.
  const std::string helper =
      "天墉城里的百姓有了麻烦事都爱找我帮忙，忙不过来啊，你能来帮帮忙吗？[【助人】我要经验奖励/助人";
  Player p = at_npc(82, 54);
  offer(p, 16286, "[捐助穷人领取额外奖励][我想领取原有奖励][离开]");
  auto a = ask(p, 16286, "捐助穷人领取额外奖励");
  ASSERT_EQ(commands_of(a), "103B 103B 2037");
  EXPECT_EQ(hex(a[2]), menu(16286, "白帮忙", 6010,
                            helper + "额外经验][【助人】我要道行奖励/助人额外道行][【助人】我要潜能奖励/助人额外潜能][离开]"));
  offer(p, 16286, "[捐助穷人领取额外奖励][我想领取原有奖励][离开]");
  auto b = ask(p, 16286, "我想领取原有奖励");
  ASSERT_EQ(commands_of(b), "103B 103B 2037");
  EXPECT_EQ(hex(b[2]), menu(16286, "白帮忙", 6010,
                            helper + "经验][【助人】我要道行奖励/助人道行][【助人】我要潜能奖励/助人潜能][离开]"));

  Player e = at_npc(109, 75, R"("游戏币":0,"金元宝":200000)");
  click(e, 16293);
  auto school = ask(e, 16293, "门派转换");
  ASSERT_EQ(commands_of(school), "103B 2037");
  EXPECT_EQ(hex(school[1]),
            menu(16293, "活动大使", 6236,
                 "门派转换一次需要1000积分，转换请卸下所有装首饰，转换后所有技能会被清零，需要重新学习![确认转换#R【金】/金]"
                 "[确认转换#R【木】/木][确认转换#R【水】/水][确认转换#R【火】/火][确认转换#R【土】/土][离开]"));
  click(e, 16293);
  auto coins = ask(e, 16293, "元宝兑金币");
  ASSERT_EQ(commands_of(coins), "103B 2037");
  // This page carries NPC 888888, not the envoy's 16293, so its buttons must be sent back under
  // 888888.
  EXPECT_EQ(hex(coins[1]), menu(888888, "金币系统", 6052,
                                "#R可以在我这里购买大额金币哦。[购买1E金币（20万金元宝）/1E金币][购买5E金币（50万金元宝）/"
                                "5E金币][购买10E金币（100万金元宝）/10E金币][离开]"));
  // The page's buttons come back to the steward's purchase.
  ask(e, 888888, "1E金币");
  // The player held exactly the price, 200,000 金元宝, so the purchase leaves 0 and adds 100,000,000
  // to a purse of 0.
  EXPECT_EQ(cached(e.id, "角色").integer("游戏币"), 100'000'000);
  EXPECT_EQ(cached(e.id, "角色").integer("金元宝"), 0);
}

TEST_F(ServiceMenus, UnlimitedIngotsOnlyForAGm) {
  // Already at the target amount. Together with the row of 5, 6 and 7 it shows that the claim sets
  // the balances: adding to them would give 4,000,000,000 here, beyond a signed 32-bit integer.
  const std::string full = R"("金元宝":2000000000,"银元宝":2000000000,"游戏币":2000000000)";
  const struct {
    bool gm;
    const char* members;
  } cases[] = {{false, R"("金元宝":5,"银元宝":6,"游戏币":7)"}, {true, R"("金元宝":5,"银元宝":6,"游戏币":7)"}, {true, full.c_str()}};
  // The row without GM rights has to come first: make_gm changes the shared session, and nothing
  // here takes the rights back.
  for (const auto& c : cases) {
    Player p = at_npc(109, 75, c.members);
    if (c.gm) {
      make_gm(p);
      at_npc(109, 75, c.members);  // a new session starts nowhere
    }
    // The option is shown to a GM alone.
    ASSERT_TRUE(p.client->send_packet(world_test::click_request(16293)));
    // The click is sent by hand so that the dialog's own options can be examined before one is
    // picked.
    const std::vector<字节集> shown = received(p);
    ASSERT_EQ(commands_of(shown), "2037");
    const std::vector<std::string> options = world_test::shown_dialog(shown[0])->options;
    EXPECT_EQ(std::ranges::count(options, "领取无限金银元宝"), c.gm ? 1 : 0);
    EXPECT_EQ(std::ranges::count(options, "离开"), 1);
    const std::string before = cached(p.id, "角色").dump();
    auto packets = ask(p, 16293, "领取无限金银元宝");
    const 配置表 d = cached(p.id, "角色");
    // The option was not shown to this player but is sent anyway, as a client could do; the whole
    // document must come out unchanged.
    if (!c.gm) {
      EXPECT_EQ(commands_of(packets), "103B");
      EXPECT_EQ(d.dump(), before);
        continue;
    }
    ASSERT_EQ(commands_of(packets), "103B 1FE5 FFF7 FFF7 FFF7") << c.members;
    // The three updates are appended to one buffer, so the comparison with the joined packets also
    // fixes their order.
    发送缓冲 panel;
    更新角色面板包_整数型(panel, p.id, "007803", 2'000'000'000);
    更新角色面板包_整数型(panel, p.id, "007703", 2'000'000'000);
    更新角色面板包_整数型(panel, p.id, "001B03", 2'000'000'000);
    EXPECT_EQ(hex(packets[2]) + " " + hex(packets[3]) + " " + hex(packets[4]), hex(panel.取内容()));
    for (const char* key : {"金元宝", "银元宝", "游戏币"}) EXPECT_EQ(d.integer(key), 2'000'000'000) << key;
  }
}

TEST_F(ServiceMenus, SummoningPagesOfferEachOther) {
  const std::string summon =
      "道友想要了解哪些内容？[如何召唤精怪][如何驯化精怪][离开]";
  const std::string how_summon =
      "精怪乃天地灵气所聚，由于长期受到灵气的淬炼，所以精怪不仅可以像宠物一样战斗，还有成为坐骑的潜质。贫道的千兽图内"
      "气象万千，精怪无穷，道友若想获得精怪，可携带一袋#R精怪诱饵#n与#cBA55DC5,000,000#n文钱#n前来，贫道自会帮助道友"
      "施法召唤精怪，不过召唤到是何种精怪，就要看道友的造化了。[如何驯化精怪][离开]";
  const std::string how_tame =
      "精怪野性未除，桀骜不驯，并不适合骑乘。道友可携带#R拘首环#n、#R困灵砂#n、#R驱力刺#n、#R定鞍石#n、#R控心玉#n各1个，"
      "待贫道施展手段，必能将精怪驯化，使精怪变为可骑乘的#R御灵#n，还能增加#R30天#n风灵丸时间。[如何召唤精怪][离开]";
  Player p = at_npc(120, 40);
  click(p, 15957);
  // Each page's options are the next request's: only an offered option is answered.
  const struct {
    const char* button;
    const std::string& page;
  } steps[] = {{"精怪介绍", summon}, {"如何召唤精怪", how_summon}, {"如何驯化精怪", how_tame}, {"如何召唤精怪", how_summon}};
  // One click serves all four steps. The first page offers both explanations, and each explanation
  // offers the other but not itself, so the last step returns from taming to summoning.
  for (const auto& step : steps) {
    auto packets = ask(p, 15957, step.button);
    ASSERT_EQ(commands_of(packets), "103B 2037") << step.button;
    EXPECT_EQ(hex(packets[1]), summoning(step.page)) << step.button;
  }
}

TEST_F(ServiceMenus, SouthernSageHandsSoulOptionsToTheSoulChoice) {
  // The rows sit on both sides of a condition: level 114 gets a tip and 115 a question, and 元婴状态 1
  // turns the question of 遁入仙魔 into a tip.
  const struct {
    const char* members;
    const char* text;
    const char* commands;
    const char* pending;  // the confirmation left, empty for none
  } cases[] = {
      {R"("等级":114)", "选择元婴", "103B 1FE5", ""},
      {R"("等级":115)", "选择元婴", "103B B0B8", "选择元婴"},
      {R"("等级":130,"元婴类型":1,"元婴等级":120,"元婴状态":1)", "遁入仙魔", "103B 1FE5", ""},
      {R"("等级":130,"元婴类型":1,"元婴等级":120)", "遁入仙魔", "103B B0B8", "遁入仙魔"},
      // The 地劫 fights: no question and no tip, whatever the level.
      {R"("等级":115)", "挑战地劫三", "103B", ""},
      {R"("等级":115)", "开启地劫", "103B", ""},
  };
  for (const auto& c : cases) {
    Player p = at_npc(9, 21, c.members, 23000);  // beside him on 无名小镇
    offer(p, 15830, "[选择元婴][遁入仙魔][挑战地劫三][开启地劫][离开]");
    EXPECT_EQ(commands_of(ask(p, 15830, c.text)), c.commands) << c.text << " " << c.members;
    // A question left over from the row before would show up here: the third row expects none
    // right after the second has left 选择元婴.
    EXPECT_EQ(take_pending(p).类型, c.pending) << c.text;
  }
}

TEST_F(ServiceMenus, HeavenlyElderStoryAndRebirth) {
  ASSERT_TRUE(test_support::load_sample_table("转生配置"));
  at(2026, 5, 1, 12, 0, 0);
  Player p = at_npc(194, 52, R"("名字":"甲")");
  offer(p, 16164, "[了解飞升][离开]");
  auto story = ask(p, 16164, "了解飞升");
  ASSERT_EQ(commands_of(story), "103B 103B B000");
  // The first ten bytes, which include the length, are skipped. The frame ends with the text of
  // the option that opened the story.
  EXPECT_EQ(hex(std::span(story[2]).subspan(10)),
            "B0 00 00 00 00 00 " + world_test::text8("天机老人") + " 17 7C 00 01 " +
                world_test::text16("修行至#R元婴#n圆满，再历#Y九重天劫#n，方可飞升。") + " 00 00 00 00 14 " +
                world_test::text8("了解飞升"));

  // The sample's rebirth asks level 130 and allows three.
  const struct {
    const char* members;
    const char* tip;
  } cases[] = {
      {R"("转生":3,"等级":150)", "#Y【提示】#n道友的转生次数已达3转#n，无法继续转生"},
      {R"("转生":0,"等级":129)", "#Y【提示】#n等级不足#R130级，转生失败"},
  };
  // Each row breaks one rule alone: level 150 is high enough but three rebirths are used up, and
  // level 129 is one short with none used.
  for (const auto& c : cases) {
    at_npc(194, 52, c.members);
    offer(p, 16164, "[轮回转生][离开]");
    auto packets = ask(p, 16164, "轮回转生");
    ASSERT_EQ(commands_of(packets), "103B 5001") << c.members;
    std::string tip;
    logic([&] { tip = combined_tip(c.tip); });
    EXPECT_EQ(hex(packets[1]), tip);
  }
  test_support::unload_table("转生配置");
}

TEST_F(ServiceMenus, EventEnvoyTeleportsAndChangesSchool) {
  Player p = at_npc(109, 75);
  click(p, 16293);
  ask(p, 16293, "传送灵霄宝殿");
  坐标记录 where;
  logic([&] { where = 客户表().取坐标(p.connection); });
  EXPECT_EQ(where.地图, 50003);
  EXPECT_EQ(where.x, 10);
  EXPECT_EQ(where.y, 47);

  // Each element reaches the school change, which refuses short of 1000 积分.
  for (const char* element : {"金", "木", "水", "火", "土"}) {
    // Brings the player back from 灵霄宝殿 to the envoy, with 积分 one short of the price.
    at_npc(109, 75, R"("门派":2,"积分":999)");
    offer(p, 16293, "[金][木][水][火][土][离开]");
    auto packets = ask(p, 16293, element);
    ASSERT_EQ(commands_of(packets), "103B 1FE5") << element;
    发送缓冲 tip;
    取文本提示(tip, "#Y积分不足无法转换门派");
    EXPECT_EQ(hex(packets[1]), hex(tip.取内容())) << element;
    EXPECT_EQ(cached(p.id, "角色").integer("积分"), 999);
  }

  // "土" is school 5; the change ends the session.
  at_npc(109, 75, R"("门派":2,"性别":1,"积分":1000)");
  offer(p, 16293, "[金][木][水][火][土][离开]");
  std::vector<std::string> seen;
  ASSERT_TRUE(p.client->send_packet(world_test::option_request(16293, "土")));
  // Reads until no packet comes, since this answer ends with the server closing the connection.
  // Only 5293 is kept in full, because its last byte, 05, is the new school.
  while (auto packet = p.client->read_packet()) {
    seen.push_back(world_test::commands(*packet) == "5293" ? hex(*packet) : world_test::commands(*packet));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"103B", "103B", "4D 5A 00 00 00 00 00 00 00 04 52 93 02 05", "1FE5"}));
  EXPECT_TRUE(p.client->closed_within());
  // The connection is gone, so the fixture must not hand it out again.
  player_.reset();
}

// 灵宠仙使 (16301) opens the ascension window for a fighting pet of level 115 or more.
TEST_F(ServiceMenus, PetEnvoyOpensTheAscensionWindow) {
  // 参战 names the fighting pet by its key, so the pet laid below uses 7 as both key and ID.
  Player p = at_npc(96, 66, R"("参战":7)");
  for (const auto& [level, commands] : {std::pair{114, "103B 1FE5"}, std::pair{115, "103B 5001 B0FC"}}) {
    cache(id(0), "宠物", R"({"7":{"ID":7,"原名":"灵鹤","等级":)" + std::to_string(level) + "}}");
    click(p, 16301);
    EXPECT_EQ(commands_of(ask(p, 16301, "宠物飞升")), commands) << level;
  }
}

}  // namespace
