// The 元婴 over a character in the game: the NPC's two dialogs and what their answers do
// (called as the confirm router will call them), the form switch 5051 and the 仙魔
// points D14A sent by the client.
#include "character/nascent_soul.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "character/growth.h"
#include "session/client_table.h"
#include "request_fixture.h"

namespace {

using character_test::item_stack;
using character_test::RequestTest;

// Compared as raw bytes, because shown() leaves A08E frames as hex. The same frame is expected
// after a first coagulation, a repeated one, a conversion and a switch.
constexpr const char* kCoagulated = "4D 5A 00 00 00 00 00 00 00 03 A0 8E 01";

class NascentSoul : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    // A skip or a fatal failure in the base SetUp returns from that function only, so it has to be
    // checked here before the fixture is used further.
    if (IsSkipped() || HasFatalFailure()) return;
    at(2024, 5, 1, 12, 0, 0);
  }

  // What the client got: tips and panels in a few words, the A08E frame whole.
  static std::vector<std::string> shown(const std::vector<字节集>& packets) {
    // A08E frames are told apart by command code and kept byte for byte, so that a test can match
    // them against kCoagulated; the others are reduced to the short text of describe().
    std::vector<std::string> out;
    for (const 字节集& p : packets) {
      out.push_back(net_test::command_code(p) == 0xA08E ? net_test::hex(p) : describe(p));
    }
    return out;
  }
  static bool has(const std::vector<std::string>& packets, const std::string& packet) {
    // Matches a whole entry, not a part of one, and says nothing about order. Tests that care
    // about order compare packets.front() or the full list.
    return std::find(packets.begin(), packets.end(), packet) != packets.end();
  }
  // The dialog name the confirm box B0B8 carries.
  static std::string dialog_of(const 字节集& packet) {
    // Meant for a B0B8 packet only: the twelve bytes in front of the first field are skipped and
    // the dialog name is read with its short length prefix. Another packet would give a
    // meaningless name, so the command code is checked beside it.
    封包读取类 r(packet);
    r.跳过(12);
    return r.读文本_短长度();
  }
};

// 选择元婴 depends on the level of the true body, from 115 on. 遁入仙魔 needs three things at once: a 元婴类型
// other than 0, the true body being worn, and 元婴等级 of at least 120. Kinds 1 and 2 are still to be
// converted and kind 4 already is, which is why they get different dialogs.
TEST_F(NascentSoul, TheNpcOptionsOpenTheirDialogs) {
  // One text serves the three refusals of 遁入仙魔, so a failing row has to be identified by its trace
  // and not by the tip.
  const char* kConvertGate = "1FE5 需要凝结元婴后切换为真身状态且元婴等级必须达到#R120#n级";
  const struct {
    const char* what;
    const char* option;
    const char* members;
    const char* tip;     // the refusal, or nullptr
    const char* dialog;  // the confirm box's dialog otherwise
  } cases[] = {
      {"choosing at 114", "选择元婴", R"("等级":114)", "1FE5 选择元婴需要真身等级必须达到#R115#n级", nullptr},
      {"choosing at 115", "选择元婴", R"("等级":115)", nullptr, "CoagulationChildDlg"},
      {"converting in the 元婴 form", "遁入仙魔", R"("元婴类型":1,"元婴状态":1,"元婴等级":125)", kConvertGate,
       nullptr},
      {"converting without a 元婴", "遁入仙魔", R"("元婴等级":125)", kConvertGate, nullptr},
      {"converting a 元婴 of 119", "遁入仙魔", R"("元婴类型":2,"元婴等级":119)", kConvertGate, nullptr},
      {"converting kind 2", "遁入仙魔", R"("元婴类型":2,"元婴等级":120)", nullptr, "UserUpgradeDlg"},
      {"switching kind 4", "遁入仙魔", R"("元婴类型":4,"元婴等级":130)", nullptr, "UserChangeUpgradeDlg"},
  };
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    character(id(0), k.members);
    const auto packets = packets_of(client, c, [&] { 元婴选择包(c, k.option, 2001); });
    确定记录 pending;
    // Read after the packets have arrived, so it shows what the option left behind for the later
    // answer.
    logic([&] { pending = 客户表().取确定(c); });
    ASSERT_EQ(packets.size(), 1u);
    if (k.tip != nullptr) {
      EXPECT_EQ(describe(packets[0]), k.tip);
      // A refusal must leave the default record. Otherwise a later answer could be taken for a
      // dialog that the client was not shown.
      EXPECT_EQ(pending, 确定记录{});
      continue;
    }
    EXPECT_EQ(net_test::command_code(packets[0]), 0xB0B8);
    EXPECT_EQ(dialog_of(packets[0]), k.dialog);
    // The record ties the answer to this connection and to the option text that opened the dialog.
    EXPECT_EQ(pending, (确定记录{0, 0, static_cast<std::int32_t>(c), k.option}));
  }
  // An option of no dialog: nothing at all.
  character(id(0), R"("等级":130)");
  // Level 130 would pass the gate of 选择元婴, so the silence comes from the option and not from the
  // level.
  EXPECT_TRUE(packets_of(client, c, [&] { 元婴选择包(c, "离开", 2001); }).empty());
}

// With false as the last argument the answer is the kind to coagulate: 2 gives 元婴类型 2, and the
// character comes out wearing form 2.
TEST_F(NascentSoul, FirstCoagulation) {
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  character(id(0), R"("等级":115,"经验":7)");
  // Two tasks, so that the removal is shown to be selective: the 飞升—引路人 task goes and 师门 stays.
  cache(id(0), "任务", R"({"飞升—引路人":{"名字":"飞升—引路人"},"师门":{"名字":"师门"}})");
  const auto packets = shown(packets_of(client, c, [&] { 凝结元婴(c, 2, false); }));

  const 配置表 after = cached(id(0), "角色");
  EXPECT_EQ(after.integer("元婴类型"), 2);
  EXPECT_EQ(after.integer("元婴状态"), 2);
  EXPECT_EQ(after.integer("人物飞升"), 1);
  // The new 元婴 starts at level 1 and takes the 521 points (enough for two levels);
  // the true body keeps its own.
  EXPECT_EQ(after.integer("元婴等级"), 3);
  // The sum avoids fixed table values: what levels 1 and 2 cost plus the remainder must give back
  // the 521 points. A remainder lost on the way up would break it.
  EXPECT_EQ(取满经验(1) + 取满经验(2) + after.integer("元婴经验"), 521);
  EXPECT_EQ(after.integer("经验"), 7);
  EXPECT_EQ(cached(id(0), "任务").member_names(), std::vector<std::string>{"师门"});

  EXPECT_TRUE(has(packets, "F071"));
  EXPECT_TRUE(has(packets, "1FE5 #Y元婴凝结成功，接下来请继续给元婴升级！！"));
  EXPECT_TRUE(has(packets, kCoagulated));
  EXPECT_TRUE(has(packets, "FFF9"));  // the character redrawn on its map
}

// The price is two 超级女娲石 and one 法文手轮, and it applies once 人物飞升 is 1 and a kind exists. Stones are
// checked before the wheel, and both before anything is taken: with two stones and no wheel, slot
// 41 stays.
TEST_F(NascentSoul, CoagulatingAgainCostsStonesAndAWheel) {
  const struct {
    const char* what;
    std::string bag;
    const char* tip;  // nullptr: coagulated anew
    std::vector<std::string> slots_left;
  } cases[] = {
      {"one stone", "{\"41\":" + item_stack("超级女娲石", 1) + ",\"42\":" + item_stack("法文手轮", 1) + "}",
       "1FE5 你携带的超级女娲石数量不足#R2块#n,无法转换。", {"41", "42"}},
      {"stones without a wheel", "{\"41\":" + item_stack("超级女娲石", 2) + "}",
       "1FE5 你携带的法文手轮数量不足#R1个#n,无法转换。", {"41"}},
      {"bound units count when the unbound are too few",
       "{\"41\":" + item_stack("超级女娲石", 1) + ",\"42\":" + item_stack("超级女娲石", 1, 1) + ",\"43\":" +
           item_stack("法文手轮", 1, 1) + "}",
       nullptr, {}},
      {"unbound units go first",
       "{\"41\":" + item_stack("超级女娲石", 2, 1) + ",\"42\":" + item_stack("超级女娲石", 2) + ",\"43\":" +
           item_stack("法文手轮", 1) + "}",
       nullptr, {"41"}},
  };
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // The document is kept so that a refusal can be compared with it in full.
    const 角色文档 before = character(id(0), R"("等级":130,"人物飞升":1,"元婴类型":2,"元婴状态":0,"元婴等级":125)");
    cache(id(0), "背包", k.bag);
    const auto packets = shown(packets_of(client, c, [&] { 凝结元婴(c, 1, false); }));
    // Checked for refusals as well, so a price taken in part would show. A slot whose stack is
    // used up disappears from the bag instead of staying with a count of 0.
    EXPECT_EQ(cached(id(0), "背包").member_names(), k.slots_left);
    const 配置表 after = cached(id(0), "角色");
    if (k.tip != nullptr) {
      EXPECT_EQ(packets, std::vector<std::string>{k.tip});
      // Comparing the whole text catches a change to any field, not only to the kind.
      EXPECT_EQ(文档缓存().get(key(id(0), "角色")).value_or(""), before.dump());
      continue;
    }
    // The kind chosen anew, the 元婴 keeps its level.
    EXPECT_EQ(after.integer("元婴类型"), 1);
    EXPECT_EQ(after.integer("元婴状态"), 1);
    EXPECT_EQ(after.integer("元婴等级"), 125);
    EXPECT_TRUE(has(packets, "FFF5"));
    EXPECT_TRUE(has(packets, kCoagulated));
  }
}

// With true as the last argument the answer comes from the 遁入仙魔 dialogs. Answer 1 converts without
// stones, 1 to 3 and 2 to 4. Answers 3 and 4 switch between the converted kinds for three 天星石, and
// in both successful rows the answer equals the new kind.
TEST_F(NascentSoul, ConversionAndSwitch) {
  const struct {
    const char* what;
    int answer, kind, stones;
    int new_kind, stones_left;
    // A null tip on a successful row means that the first packet is not checked, not that no tip
    // was sent.
    const char* tip;
    bool coagulated;  // panels, A08E and experience follow
  } cases[] = {
      {"kind 1 enters 仙", 1, 1, 0, 3, 0, "1FE5 #Y成功入仙", true},
      {"kind 2 enters 魔", 1, 2, 0, 4, 0, "1FE5 #Y成功入魔", true},
      {"kind 4 switches to 仙 for 3 stones", 3, 4, 5, 3, 2, nullptr, true},
      {"kind 3 switches to 魔 by the other answer", 4, 3, 3, 4, 0, nullptr, true},
      {"two stones are too few", 3, 4, 2, 4, 2, "1FE5 你携带的天星石数量不足#R3块#n,无法转换。", false},
      // Answers the character's dialog does not offer change nothing and take nothing.
      {"a converted kind is not converted again", 1, 3, 5, 3, 5, nullptr, false},
      {"an unconverted kind does not switch", 3, 1, 5, 1, 5, nullptr, false},
      {"the cancel", 0, 4, 5, 4, 5, nullptr, false},
  };
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // The kind comes last so that its number can simply be appended to the member text.
    character(id(0), R"("等级":130,"人物飞升":1,"元婴等级":125,"元婴类型":)" + std::to_string(k.kind));
    cache(id(0), "背包", k.stones == 0 ? "{}" : "{\"41\":" + item_stack("天星石", k.stones) + "}");
    const auto packets = shown(packets_of(client, c, [&] { 凝结元婴(c, k.answer, true); }));
    EXPECT_EQ(cached(id(0), "角色").integer("元婴类型"), k.new_kind);
    // Key 203 of the item holds the stack's count. A missing slot reads as 0, which covers both
    // the empty bag and a stack of three that was used up.
    EXPECT_EQ(cached(id(0), "背包").integer("//41.0.203"), k.stones_left);
    if (k.tip != nullptr) {
      ASSERT_FALSE(packets.empty());
      EXPECT_EQ(packets.front(), k.tip);
    }
    EXPECT_EQ(has(packets, kCoagulated), k.coagulated);
    if (!k.coagulated) {
      // At most the refusal tip may arrive; a second packet would mean that part of the change was
      // carried out.
      EXPECT_LE(packets.size(), 1u);
    }
  }
}

// Only zero or non-zero matters in the four flag bytes. The form worn follows from the kind: 3
// gives form 1 and 4 gives form 2, while kind 0 has no form to take and stays at 0.
TEST_F(NascentSoul, FormSwitch) {
  const struct {
    const char* what;
    int kind, state;
    const char* flag;
    int new_state;
  } cases[] = {
      {"no 元婴 stays in the true body", 0, 0, "00 00 00 01", 0},
      {"kind 3 takes form 1", 3, 0, "00 00 00 01", 1},
      {"kind 4 takes form 2 for any non-zero flag", 4, 0, "80 00 00 00", 2},
      {"back to the true body", 2, 2, "00 00 00 00", 0},
      {"the form already worn", 1, 1, "00 00 00 01", 1},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Switches are limited to one a second and the rows share one client, so without this step the
    // next row would be held back by the previous one.
    core::clock::advance(std::chrono::seconds(1));
    character(id(0), R"("等级":120,"人物飞升":1,"经验":5,"元婴等级":20,"元婴类型":)" + std::to_string(k.kind) +
                         R"(,"元婴状态":)" + std::to_string(k.state));
    const auto packets = described(replies(client, std::string("50 51 ") + k.flag));
    ASSERT_FALSE(packets.empty());
    // The success tip comes even where the form stays the same, so the stored state has to be
    // checked separately.
    EXPECT_EQ(packets.front(), "1FE5 切换成功");
    const 配置表 after = cached(id(0), "角色");
    EXPECT_EQ(after.integer("元婴状态"), k.new_state);
    // The closing point of experience goes to whichever body is now active, and only
    // when the form changed.
    const bool changed = k.new_state != k.state;
    EXPECT_EQ(after.integer("元婴经验"), changed && k.new_state != 0 ? 1 : 0);
    EXPECT_EQ(after.integer("经验"), changed && k.new_state == 0 ? 6 : 5);
  }
}

// A client that pipelines switches gets one a second, and nothing at all for the form it
// already wears: no experience, no redraw for the map.
TEST_F(NascentSoul, AFloodOfSwitchesPaysOnlyForOneChangeASecond) {
  const struct {
    const char* what;
    int state;
    bool alternate;  // flags 1, 0, 1, 0 … rather than 1 each time
    int new_state;
    int soul_experience;
  } cases[] = {
      {"3000 for the form worn", 1, false, 1, 0},
      {"3000 back and forth", 0, true, 1, 1},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Opens a new second for this row. The clock is not moved again during the flood, so the 3000
    // requests fall under one allowance.
    core::clock::advance(std::chrono::seconds(1));
    character(id(0), R"("等级":120,"人物飞升":1,"经验":5,"元婴等级":1,"元婴类型":1,"元婴状态":)" +
                         std::to_string(k.state));
    字节集 flood;
    for (int i = 0; i < 3000; ++i) {
      // The flag is the last byte. When alternating, i = 0 sends 1 and i = 1 sends 0, so the first
      // request is a real change from state 0.
      const 字节集 one = test_support::ProtocolClient::frame(
          std::vector<std::uint8_t>{0x50, 0x51, 0, 0, 0, static_cast<std::uint8_t>(k.alternate ? (i + 1) % 2 : 1)});
      flood.insert(flood.end(), one.begin(), one.end());
    }
    // Sent in one write, so the requests queue up instead of each waiting for a reply.
    ASSERT_TRUE(client.send_raw(flood));
    // The request here is itself a marker, so two marker replies come back. The one left over is
    // read next, or it would turn up among the packets of the following row.
    const auto packets = described(replies(client, "B1 02"));
    ASSERT_TRUE(client.read_packet().has_value());  // the second marker's reply
    EXPECT_EQ(std::count(packets.begin(), packets.end(), "1FE5 切换成功"), 1);
    const 配置表 after = cached(id(0), "角色");
    EXPECT_EQ(after.integer("元婴状态"), k.new_state);
    // In the alternating row only the first switch counts: the state ends at 1 with one point, and
    // the true body keeps its 5 because no switch back went through.
    EXPECT_EQ(after.integer("元婴经验"), k.soul_experience);
    EXPECT_EQ(after.integer("元婴等级"), 1);
    EXPECT_EQ(after.integer("经验"), 5);
  }
}

// The request carries two signed 16-bit changes, 仙 first, so FF FF is -1: 10 becomes 9 and the
// unspent 33 become 34. The three reset rows give each pool 元婴等级 minus 119, for example 11 at
// level 130 and 20 at 139.
TEST_F(NascentSoul, ImmortalAndDemonPoints) {
  const char* kReset = "1FE5 #Y仙魔点异常，已重置你的仙魔点数";
  const struct {
    const char* what;
    int level, immortal, demon;
    const char* changes;
    int new_immortal, new_demon, unspent;
    const char* tip;
  } cases[] = {
      {"both from nothing", 120, 0, 0, "00 0A 00 05", 10, 5, 33, nullptr},
      {"a point taken back", 130, 10, 5, "FF FF 00 00", 9, 5, 34, nullptr},
      {"all 48 spent", 130, 40, 0, "00 08 00 00", 48, 0, 0, nullptr},
      {"one pool past 48 resets all three", 130, 40, 0, "00 0A 00 00", 11, 11, 11, kReset},
      {"the sum past 48 resets", 139, 30, 10, "00 00 00 09", 20, 20, 20, kReset},
      {"below nothing resets", 125, 0, 0, "FF FF 00 00", 6, 6, 6, kReset},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    角色文档 d = character(id(0), R"("等级":120,"人物飞升":1,"元婴类型":3)");
    d.set_int("元婴等级", k.level);
    d.set_int("元婴仙点", k.immortal);
    d.set_int("元婴魔点", k.demon);
    // Each row starts with the three pools adding up to 48, so a reset comes from the requested
    // change and not from the starting values.
    d.set_int("元婴仙魔点", 48 - k.immortal - k.demon);
    cache(id(0), "角色", d.dump());
    std::vector<std::string> expected;
    // The reset tip precedes the panel, and the panel follows in either case, so the client sees
    // the stored points.
    if (k.tip != nullptr) expected.push_back(k.tip);
    expected.push_back("FFF7 panel");
    EXPECT_EQ(described(replies(client, std::string("D1 4A ") + k.changes)), expected);
    const 配置表 after = cached(id(0), "角色");
    EXPECT_EQ(after.integer("元婴仙点"), k.new_immortal);
    EXPECT_EQ(after.integer("元婴魔点"), k.new_demon);
    EXPECT_EQ(after.integer("元婴仙魔点"), k.unspent);
  }

  // Below 元婴 level 120: the tip, nothing stored.
  const 角色文档 d = character(id(0), R"("元婴类型":3,"元婴等级":119,"元婴仙点":3)");
  EXPECT_EQ(described(replies(client, "D1 4A 00 01 00 00")),
            std::vector<std::string>{"1FE5 元婴等级未到达#R120级，#n无法加减仙魔点，升级#R120级#n后再来加点吧！"});
  // The whole document is compared, so the existing 3 points and every other field must be
  // untouched.
  EXPECT_EQ(文档缓存().get(key(id(0), "角色")).value_or(""), d.dump());
}

}  // namespace
