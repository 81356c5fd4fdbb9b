// A GM client generating equipment and jewellery for its own character through 3AE4,
// over the real socket against the test MariaDB and Memcached; the bag is read back.
#include "console/gm_items.h"

#include "character/bag_store.h"
#include "console/gm_fixture.h"
#include "core/config.h"
#include "items/generation/attribute_names.h"

namespace {

using namespace gm_test;

// SetUp loads these tables and TearDown unloads them from this same list, so a table added here is
// covered at both ends.
constexpr const char* kTables[] = {"装备配置", "共鸣", "武器", "帽子", "衣服", "鞋子"};

// The tests fill this by position, so the order of the fields is part of its use: kind, level,
// reform, then the six attribute texts. An attribute text is a list of "name:value" parted by "|",
// as in "气血:100|法力:50"; an empty text asks for nothing in that group.
struct ItemRequest {
  std::string kind;
  int level = 0;
  int reform = 0;
  std::string blue, pink, gold, green, eight, resonance;
};

class GmItems : public GmCommands {
 protected:
  void SetUp() override {
    GmCommands::SetUp();
    // A skip or a fatal failure in the base SetUp returns from that function alone, so it has to
    // be checked again before anything is loaded here.
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : kTables) ASSERT_TRUE(test_support::load_sample_table(table)) << table;
    for (const char* kind : {"武器", "帽子", "衣服", "鞋子", "项链", "玉佩", "手镯"}) {
      // The template is written under the same relative path it has among the samples, so code
      // that resolves it against the run directory finds it in the temporary one.
      const std::string relative = std::string("data/装备/白色/") + kind + ".json";
      run_dir_.write(relative, test_support::sample_file(relative));
    }
    // The old directory is kept before the switch. While it is still empty no switch was made, and
    // TearDown then leaves the run directory as it is.
    old_run_dir_ = core::run_directory();
    core::set_run_directory(run_dir_.path());
  }
  void TearDown() override {
    if (!old_run_dir_.empty()) core::set_run_directory(old_run_dir_);
    for (const char* table : kTables) test_support::unload_table(table);
    GmCommands::TearDown();
  }

  // Writes the fields in the order the 3AE4 handler reads them. The level goes as two bytes, high
  // byte first: 70 is sent as 0 and 70, and 300 would be sent as 1 and 44.
  static 字节集 request(const ItemRequest& r) {
    return Request(0x3AE4)
        .text(r.kind)
        .byte(r.level >> 8)
        .byte(r.level & 0xFF)
        .byte(r.reform)
        .text(r.blue)
        .text(r.pink)
        .text(r.gold)
        .text(r.green)
        .text(r.eight)
        .text(r.resonance)
        .bytes();
  }
  // The attribute's id as decimal text, which is the form of the member names inside an item's
  // groups.
  static std::string id_of(std::string_view word) { return std::to_string(属性名称取ID(word)); }

  test_support::TempDir run_dir_;
  std::string old_run_dir_;
};

// Asks the template choice directly, with no client. An empty name is the answer for a level
// without a template (剑 55) and for a kind that has none, which includes 帽 without its 男 or 女.
TEST_F(GmItems, TheLastTemplateOfKindAndLevelIsChosen) {
  const struct {
    const char* kind;
    int level;
    const char* name;
  } cases[] = {
      {"剑", 50, "澄心剑"},      // two level-50 水 weapons: the later one
      {"枪", 70, "暴雨梨花枪"},  // only 金 weapons, the later of two
      {"女帽", 70, "鱼尾冠"},    {"男帽", 70, "乾坤冠"}, {"男衣", 70, "八卦衣"}, {"女衣", 70, "狐皮袄"},
      {"鞋", 70, "疾风履"},      {"手镯", 70, "法文手轮"}, {"项链", 70, "翠玉项链"},
      {"剑", 55, ""},            {"魂器", 75, ""},        {"法宝", 1, ""},         {"帽", 70, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(console::GM生成装备(c.kind, c.level), c.name) << c.kind << c.level;
}

TEST_F(GmItems, EquipmentCarriesTheRequestedGroups) {
  Player& gm = in_game(0, "生" + tag_ + "甲", true);
  const std::size_t audited = audit_lines().size();
  配置表 before = bag(0);
  // 气血 comes twice in the blue list. For equipment the later value replaces the earlier one in
  // group "2", so 100 gives way to 120 while 法力 keeps its 50.
  auto replies = send(gm, request({"剑", 50, 0, "气血:100|法力:50|气血:120", "", "", "", "speed:20", ""}));
  ASSERT_EQ(replies.size(), 3u) << net_test::commands_of(replies);
  EXPECT_EQ(tip_of(replies[0]), "你获得了#R1#n柄#R澄心剑");
  EXPECT_EQ(net_test::command_code(replies[1]), 0xFFF5);
  EXPECT_EQ(net_test::command_code(replies[2]), 0xA004);
  // The new item is found as the slot that `before` did not hold, so the snapshot has to be taken
  // ahead of the request.
  配置表 item = new_item(0, before);
  // The vectors are compared element by element, so this fixes the order of the groups as well as
  // their presence.
  EXPECT_EQ(item.member_names(), (std::vector<std::string>{"0", "1", "2", "3", "4", "12", "8", "10"}));
  EXPECT_EQ(item.member_names("0"),
            (std::vector<std::string>{"1", "889", "205", "269", "74", "198", "202", "40", "207", "208", "306", "881",
                                      "209", "84", "197", "29", "203", "44", "270", "268"}));
  EXPECT_EQ(item.text("//0.1"), "澄心剑");
  EXPECT_EQ(item.integer("//0.205"), 50);
  EXPECT_EQ(item.integer("//0.202"), 1);
  EXPECT_EQ(item.integer("//0.44"), 3);
  EXPECT_EQ(item.integer("//0.270"), 2);
  EXPECT_EQ(item.integer("//0.268"), 4);
  EXPECT_EQ(item.text("//0.209"), "蓝色");
  // The value differs from what the test could know beforehand, so it is checked to be set and to
  // be the same in both members.
  EXPECT_NE(item.integer("//0.306"), 0);
  EXPECT_EQ(item.integer("//0.84"), item.integer("//0.306"));
  EXPECT_EQ(item.object("2").dump(), R"({"7":120,"12":50})");
  EXPECT_EQ(item.object("8").dump(), R"({"14":20})");
  // A group nothing was asked for is still written, with the placeholder {"0":0}, rather than left
  // out.
  for (const char* empty : {"3", "4", "12"}) EXPECT_EQ(item.object(empty).dump(), R"({"0":0})") << empty;
  EXPECT_EQ(audit_lines().size(), audited + 1);
  EXPECT_NE(audit_lines().back().find("GM生成物品"), std::string::npos) << audit_lines().back();

  // Reformed, with a resonance attribute: groups "10" and "27" follow, bound, green wins.
  before = bag(0);
  replies = send(gm, request({"枪", 70, 5, "气血:1", "", "", "伤害:3", "", "气血:0"}));
  ASSERT_EQ(replies.size(), 3u) << net_test::commands_of(replies);
  item = new_item(0, before);
  EXPECT_EQ(item.member_names(), (std::vector<std::string>{"0", "1", "2", "3", "4", "12", "8", "10", "27"}));
  EXPECT_EQ(item.integer("//0.208"), 5);
  EXPECT_EQ(item.text("//0.209"), "绿色");
  EXPECT_EQ(item.integer("//0.268"), 0);
  // The request gave 0 for 气血, so the 200 comes from the resonance table and not from the client.
  EXPECT_EQ(item.object("27").dump(), R"({"7":200})");  // 共鸣 70.7, entry 5 - 3
  EXPECT_GT(item.integer("//10.3"), 0);
}

TEST_F(GmItems, TheLastColouredFieldNamesTheColour) {
  Player& gm = in_game(0, "色" + tag_ + "甲", true);
  const struct {
    const char *blue, *pink, *gold, *green, *colour;
  } cases[] = {{"气血:1", "", "", "", "蓝色"},
               {"气血:1", "法力:1", "", "", "粉色"},
               {"", "法力:1", "气血:1", "", "金色"},
               {"气血:1", "", "", "法力:1", "绿色"},
               {"", "", "", "", ""}};
  // Filled fields count in the order blue, pink, gold, green, and gaps do not matter: blue with
  // green gives 绿色, pink with gold gives 金色, and four empty fields leave the colour empty.
  for (const auto& c : cases) {
    // Each round leaves another item in the bag, so the snapshot is taken anew every time.
    const 配置表 before = bag(0);
    ASSERT_EQ(send(gm, request({"锤", 60, 0, c.blue, c.pink, c.gold, c.green, "", ""})).size(), 3u) << c.colour;
    EXPECT_EQ(new_item(0, before).text("//0.209"), c.colour);
  }
}

TEST_F(GmItems, JewelleryPutsARepeatedBlueAttributeIntoGroupThree) {
  Player& gm = in_game(0, "镯" + tag_ + "甲", true);
  const 配置表 before = bag(0);
  // The first 力量:14 goes into group "2" beside 敏捷, and the repeated 力量:20 into group "3" instead
  // of replacing it as it would on equipment.
  auto replies = send(gm, request({"手镯", 70, 9, "力量:14|敏捷:5|力量:20", "法力:1", "", "", "", ""}));
  ASSERT_EQ(replies.size(), 3u) << net_test::commands_of(replies);
  EXPECT_EQ(tip_of(replies[0]), "你获得了#R1#n个#R法文手轮");
  const 配置表 item = new_item(0, before);
  EXPECT_EQ(item.member_names(), (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_EQ(item.member_names("0"),
            (std::vector<std::string>{"1", "889", "807", "276", "31", "202", "306", "271", "296", "881", "209", "268",
                                      "205", "34", "74", "269", "198", "40", "207", "208", "815", "197", "29", "44",
                                      "270", "84", "203"}));
  EXPECT_EQ(item.integer("//0.270"), 2);
  // The request also carried a pink attribute, yet jewellery stays blue.
  EXPECT_EQ(item.text("//0.209"), "蓝色");
  EXPECT_EQ(item.integer("//0.202"), 6);
  // The reform level of 9 that was sent is not taken over, while the spear above kept its 5.
  EXPECT_EQ(item.integer("//0.208"), 0);
  EXPECT_EQ(item.member_names("2"), (std::vector<std::string>{id_of("力量"), id_of("敏捷")}));
  EXPECT_EQ(item.integer("//2." + id_of("力量")), 14);
  EXPECT_EQ(item.object("3").dump(), "{\"" + id_of("力量") + "\":20}");
  EXPECT_TRUE(item.has("//1.3")) << "the bracelet's white damage";
}

TEST_F(GmItems, RefusalsStoreNothing) {
  Player& gm = in_game(0, "拒" + tag_ + "甲", true);
  Player& player = in_game(1, "拒" + tag_ + "乙");
  const struct {
    const char* kind;
    int level;
    const char* tip;
  } refused[] = {{"魂器", 75, "GM不能生成魂器"}, {"法宝", 1, "GM不能生成法宝"}, {"剑", 55, "没有55级的剑"}};
  for (const auto& r : refused) {
    // The whole bag is compared as text before and after, so a changed item would show as well as
    // an added one.
    const std::string was = bag(0).dump();
    EXPECT_EQ(tip_of(only_reply(gm, request({r.kind, r.level, 0, "气血:1", "", "", "", "", ""}))), r.tip) << r.kind;
    EXPECT_EQ(bag(0).dump(), was) << r.kind;
  }

  // A player's request never reaches the handler.
  const std::string players = bag(1).dump();
  // send() returns once the marker request behind this one has been answered, so an empty list
  // means no reply was sent, not that it was still on its way.
  EXPECT_TRUE(send(player, request({"剑", 50, 0, "气血:1", "", "", "", "", ""})).empty());
  EXPECT_EQ(bag(1).dump(), players);

  // A full bag.
  fill_bag(0);
  // One kind of equipment and one of jewellery, each at a level that has a template (50 and 70),
  // so the refusal can come from the full bag alone.
  for (const char* kind : {"剑", "手镯"}) {
    const std::string was = bag(0).dump();
    // The std::string makes this a comparison of text; two const char* would compare addresses.
    EXPECT_EQ(tip_of(only_reply(gm, request({kind, kind == std::string("剑") ? 50 : 70, 0, "气血:1", "", "", "", "", ""}))),
              "背包不足!")
        << kind;
    EXPECT_EQ(bag(0).dump(), was) << kind;
  }
}

}  // namespace
