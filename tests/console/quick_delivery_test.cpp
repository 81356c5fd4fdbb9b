// The quick delivery window against the test MariaDB, with players in the game.
#include "console/quick_delivery.h"

#include "character/bag_store.h"
#include "items/item_grant.h"

#include "character/document.h"
#include "console/gm_fixture.h"
#include "console/online_monitor.h"
#include "console/windows.h"
#include "core/config.h"
#include "rankings/equipment_boards.h"
#include "support/paths.h"

namespace {

using namespace gm_test;
using console::Effect;
using console::Outcome;
using console::PageValue;

// The sample tables loaded for each test and unloaded after it. Tests that also need 道具配置 or 叠加配置
// load those themselves.
constexpr const char* kDeliveryTables[] = {"装备配置", "魂器配置", "宠物配置", "宠物类型", "武器", "帽子",
                                   "衣服",     "鞋子",     "绿装",     "套装",     "共鸣"};

// Adds to the GM fixture what a delivery reads: the sample tables and a run directory with the
// white equipment files. A test calls open_on first, sets boxes or sends events, and then looks at
// three places: the message to the GM, the packets drained from the player, and the bag or pet
// document.
class QuickDelivery : public GmCommands {
 protected:
  void SetUp() override {
    GmCommands::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : kDeliveryTables) ASSERT_TRUE(test_support::load_sample_table(table)) << table;
    for (const char* kind : {"武器", "帽子", "衣服", "鞋子", "项链", "玉佩", "手镯"}) {
      const std::string relative = std::string("data/装备/白色/") + kind + ".json";
      // The sample keeps its relative path, so it is found in the temporary directory just as in a
      // real run directory.
      run_dir_.write(relative, test_support::sample_file(relative));
    }
    // Also the mark that SetUp came this far: TearDown finds it empty after a skip or an early
    // failure and leaves the run directory alone.
    old_run_dir_ = core::run_directory();
    core::set_run_directory(run_dir_.path());
  }
  void TearDown() override {
    if (!old_run_dir_.empty()) core::set_run_directory(old_run_dir_);
    core::run_on_logic([] { console::clear_handlers(); });
    for (const char* table : kDeliveryTables) test_support::unload_table(table);
    GmCommands::TearDown();
  }

  // The window as the online monitor's menu opens it on the row (id, name).
  void open_on(int id, const std::string& name) {
    // Done in one piece of logic work. Of the monitor only its name and the two boxes that hand on
    // the row are defined, ID in 编辑框5 and name in 编辑框20. They must be filled before 打开快速发货 takes
    // them over.
    core::run_on_logic([&] {
      console::clear_handlers();
      auto& m = core::ConsoleModel::instance();
      m.define_window(console::k在线监控窗口, "在线监控");
      m.define(std::string(console::k在线监控窗口) + ".编辑框5", core::ControlKind::edit);
      m.define(std::string(console::k在线监控窗口) + ".编辑框20", core::ControlKind::edit);
      m.set_edit(std::string(console::k在线监控窗口) + ".编辑框5", std::to_string(id));
      m.set_edit(std::string(console::k在线监控窗口) + ".编辑框20", name);
      console::创建快速发货窗口();
      console::打开快速发货();
    });
  }

  static std::string q(const std::string& control) { return std::string(console::k快速发货窗口) + "." + control; }
  static Outcome event(const std::string& control, const std::string& name, PageValue value = {}) {
    return window_event(console::k快速发货窗口, control, name, std::move(value));
  }
  // Joins the texts of all messages, so "" means that none with a text was shown, and a message
  // shown twice fails the comparison.
  static std::string message(const Outcome& out) {
    std::string text;
    for (const Effect& e : out.effects) {
      if (e.kind == Effect::Kind::message) text += e.text;
    }
    return text;
  }
  static std::string box(const std::string& name) { return core::ConsoleModel::instance().edit(q(name)); }
  // Sets the text without a change event, so no handler reacts to it.
  static void set_box(const std::string& name, const std::string& text) {
    core::run_on_logic([&] { core::ConsoleModel::instance().set_edit(q(name), text); });
  }
  static std::vector<std::string> texts(const std::string& combo) {
    std::vector<std::string> out;
    for (const auto& item : core::ConsoleModel::instance().combo_items(q(combo))) out.push_back(item.text);
    return out;
  }
  static std::string chosen(const std::string& combo) {
    const auto items = core::ConsoleModel::instance().combo_items(q(combo));
    const int at = core::ConsoleModel::instance().combo_selected(q(combo));
    // Gives "" for no selection (-1) and for an index beyond the list, so a comparison fails
    // plainly instead of reading outside it.
    return at >= 0 && at < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(at)].text : "";
  }
  // Selects by event, as the page does, so the handlers run: lists that depend on the choice are
  // refilled and name boxes set. Of equal texts the first is taken. A text not in the list fails
  // the test but leaves only this helper.
  static void choose(const std::string& combo, const std::string& text) {
    const auto items = texts(combo);
    const auto at = std::find(items.begin(), items.end(), text);
    ASSERT_NE(at, items.end()) << combo << " " << text;
    event(combo, "select", std::int64_t{at - items.begin()});
  }
  // Templates of 装备配置 of that kind word, in table order.
  static std::vector<std::string> templates_of(const std::string& kind) {
    std::vector<std::string> out;
    const auto table = core::取数据表("装备配置");
    for (const std::string& name : table->member_names()) {
      // 装备配置 keeps a template's kind in its index member, the same word that the position and
      // jewellery combos show.
      if (table->text("//" + name + ".index") == kind) out.push_back(name);
    }
    return out;
  }
  static int count_of(const std::vector<字节集>& packets, std::uint16_t command) {
    int n = 0;
    for (const auto& p : packets) n += net_test::command_code(p) == command ? 1 : 0;
    return n;
  }
  // A character of sex 1 in the game, so that the level suits have pieces for it.
  Player& suit_wearer(int n, const std::string& name) {
    Player& p = in_game(n, name);
    core::run_on_logic([&] {
      // The sex is changed in the document after the player has entered the game, and put back
      // with 置角色 so that the delivery finds it.
      角色文档 d = 取角色(id(n));
      d.set_int("性别", 1);
      置角色(d);
    });
    return p;
  }

  // Selects the first item of the combo carrying that value.
  static void choose_value(const std::string& combo, std::int32_t value) {
    const auto items = core::ConsoleModel::instance().combo_items(q(combo));
    const auto at = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.value == value; });
    ASSERT_NE(at, items.end()) << combo << " " << value;
    event(combo, "select", std::int64_t{at - items.begin()});
  }
  // A combo with nothing selected and the text typed.
  static void type_into(const std::string& combo, const std::string& text) {
    core::run_on_logic([&] {
      // Without a selection the typed text alone names the template or item. No event is sent, so
      // neither the lists nor the name boxes follow the typing.
      core::ConsoleModel::instance().combo_select(q(combo), -1);
      core::ConsoleModel::instance().set_edit(q(combo), text);
    });
  }
  static std::vector<std::uint16_t> commands(const std::vector<字节集>& packets) {
    std::vector<std::uint16_t> out;
    for (const auto& p : packets) out.push_back(static_cast<std::uint16_t>(net_test::command_code(p)));
    return out;
  }

  test_support::TempDir run_dir_;
  std::string old_run_dir_;
};

TEST_F(QuickDelivery, OpensOnTheRowWithThePresets) {
  // No character is made for ID 100: opening the window only takes over the row's texts and looks
  // nobody up.
  open_on(100, "甲");
  EXPECT_TRUE(core::ConsoleModel::instance().window_exists(console::k快速发货窗口));
  EXPECT_EQ(box("法宝发送名1"), "甲");
  EXPECT_EQ(box("编辑框fszb1"), "甲");
  // The pets are listed in the order of the table, with the first one selected.
  EXPECT_EQ(texts("组合框宠物"), core::取数据表("宠物配置")->member_names());
  EXPECT_EQ(core::ConsoleModel::instance().combo_selected(q("组合框宠物")), 0);
  const struct {
    const char* control;
    const char* text;
  } boxes[] = {{"法宝等级", "1"},   {"法宝道法", "6666"},   {"魂器等级", "125"}, {"编辑框发送装备改造次数", "12"},
               {"道具名字", "超级女娲石"}, {"道具数量", "1"}, {"编辑框发送装备蓝属性数值1", "3200"},
               {"陌生定制4", "14"}};
  for (const auto& b : boxes) EXPECT_EQ(box(b.control), b.text) << b.control;
  const struct {
    const char* combo;
    const char* text;
  } combos[] = {{"套装等级", "130级"}, {"套装相性", "金"}, {"法宝门派", "土"}, {"组合框发送装备位置", "武器"},
                {"组合框发送装备颜色", "绿色"}, {"首饰类型", "手镯"}, {"组合框发送装备蓝属性3", "土相性"},
                {"陌生4", "敏捷"}};
  for (const auto& c : combos) EXPECT_EQ(chosen(c.combo), c.text) << c.combo;
  // The rows select their preset id, whatever name it shows.
  const auto green = core::ConsoleModel::instance().combo_items(q("组合框发送装备绿属性"));
  const int at = core::ConsoleModel::instance().combo_selected(q("组合框发送装备绿属性"));
  // The index is cast to an unsigned type next; a -1 would turn into a huge one.
  ASSERT_GE(at, 0);
  EXPECT_EQ(green[static_cast<std::size_t>(at)].value, 405);
  // Neither kind of suit is preset. The GM has to choose one, or 按钮1 refuses.
  EXPECT_FALSE(core::ConsoleModel::instance().check(q("单选框1")));
  EXPECT_FALSE(core::ConsoleModel::instance().check(q("单选框2")));
}

TEST_F(QuickDelivery, AttributeListsCarryTheIdsInTheirOrder) {
  open_on(100, "甲");
  const struct {
    const char* combo;
    std::size_t size;
    // The values of the first two items. The last list has one item, so its 0 is a filler that the
    // check below skips.
    std::int32_t first, second;
  } lists[] = {{"组合框发送装备蓝属性1", 93, 808, 221}, {"陌生", 93, 808, 221}, {"组合框发送装备绿属性", 45, 136, 137},
               {"组合框发送装备共鸣属性", 27, 3, 10}, {"组合框发送装备绿属性暗伤", 1, 808, 0}};
  for (const auto& l : lists) {
    const auto items = core::ConsoleModel::instance().combo_items(q(l.combo));
    ASSERT_EQ(items.size(), l.size) << l.combo;
    EXPECT_EQ(items[0].value, l.first) << l.combo;
    if (l.size > 1) {
      EXPECT_EQ(items[1].value, l.second) << l.combo;
    }
  }
  // 60 stands twice in a row in the general list, and shows twice.
  const auto general = core::ConsoleModel::instance().combo_items(q("组合框发送装备黄属性"));
  // Both entries have to stay: dropping one would move each later item up by one, and a page
  // selects by index.
  EXPECT_EQ(general[16].value, 60);
  EXPECT_EQ(general[17].value, 60);
  EXPECT_EQ(general[16].text, general[17].text);
}

TEST_F(QuickDelivery, TemplateListsFollowPositionAndTyping) {
  open_on(100, "甲");
  EXPECT_EQ(texts("组合框发送装备图标"), templates_of("武器"));
  choose("组合框发送装备位置", "帽子");
  EXPECT_EQ(texts("组合框发送装备图标"), templates_of("帽子"));
  // The jewellery list has its own type combo and does not follow the position 帽子.
  EXPECT_EQ(texts("首饰图标"), templates_of("手镯"));

  // Typing lists by the first reading, whatever the position, 魂器 names included.
  event("组合框发送装备图标", "change", std::string("HUN"));
  const auto hun = texts("组合框发送装备图标");
  EXPECT_NE(std::find(hun.begin(), hun.end(), "混元斩龙戟"), hun.end());
  EXPECT_NE(std::find(hun.begin(), hun.end(), "混天冠"), hun.end());
  // Nothing else may be listed: each name has to start with one of the two characters, rfind at 0
  // being a test of the start.
  for (const std::string& name : hun) EXPECT_TRUE(name.rfind("混", 0) == 0 || name.rfind("魂", 0) == 0) << name;
  choose("组合框发送装备图标", "混天冠");
  // Choosing a template writes its name into the name box, where it can still be changed before
  // sending.
  EXPECT_EQ(box("编辑框发送装备名称"), "混天冠");

  choose("首饰图标", "闭月双环");
  EXPECT_EQ(box("首饰名称"), "闭月双环");
}

// Tells two refusals apart: a character that is stored but not in the game, and a name that nobody
// has.
TEST_F(QuickDelivery, TheRecipientMustBeInTheGame) {
  character(1, "快" + tag_ + "乙");
  open_on(id(1), "快" + tag_ + "乙");
  set_box("道具数量", "2");
  // A suit kind is ticked so that 按钮1 has no incomplete choice to complain of and gets to the
  // recipient.
  event("单选框1", "click", true);
  for (const char* button : {"按钮1", "按钮2", "按钮3"}) {
    EXPECT_EQ(message(event(button, "click")), "玩家不在线") << button;
  }
  set_box("法宝发送名1", "无人" + tag_);
  EXPECT_EQ(message(event("按钮2", "click")), "没有这个角色");
  // The typed text 角色id switches the recipient box to IDs even with nothing selected. The box
  // still holds the unknown name, yet the answer changes from 没有这个角色 to 玩家不在线.
  core::run_on_logic([] { core::ConsoleModel::instance().set_edit(q("法宝发送名"), "角色id"); });
  core::run_on_logic([] { core::ConsoleModel::instance().combo_select(q("法宝发送名"), -1); });
  EXPECT_EQ(message(event("按钮2", "click")), "玩家不在线");
}

TEST_F(QuickDelivery, ItemsAndPetsReachThePlayer) {
  Player& p = in_game(1, "快" + tag_ + "乙");
  // Sending an item needs this table, which the fixture does not load.
  ASSERT_TRUE(test_support::load_sample_table("道具配置"));
  open_on(id(1), p.name);
  const struct {
    const char* count;
    const char* message;
    bool given;
  } counts[] = {{"2", "", true}, {"0", "数量必须大于0的整数", false}, {"-3", "数量必须大于0的整数", false}};
  // The count must be above 0: "2" gives the item without a word to the GM, while "0" and "-3" are
  // refused with the same message and send no FFF5.
  for (const auto& c : counts) {
    set_box("道具数量", c.count);
    EXPECT_EQ(message(event("按钮2", "click")), c.message) << c.count;
    EXPECT_EQ(count_of(drain(p), 0xFFF5) > 0, c.given) << c.count;
  }

  // The first pet of the list (青岚灵狐, element 2), never fighting; 是否秒10 makes its
  // three basic skills target ten at level 0.
  ASSERT_EQ(chosen("组合框宠物"), "青岚灵狐");
  const struct {
    bool ticked;
    const char* skills;  // ID:等级/耗蓝/目标 of each basic skill
  } pets[] = {
      {false, "61:0/0/1 62:0/0/2 64:0/0/1"},
      {true, "61:0/0/10 62:0/0/10 64:0/0/10"},
  };
  for (const auto& c : pets) {
    // The new pet's ID is not known beforehand, so the pet document is kept from before the grant
    // and compared with the one after it.
    const 配置表 before = 配置表::from_text(文档缓存().get_text(std::to_string(id(1)) + "宠物"));
    event("选择框是否秒10", "click", c.ticked);
    EXPECT_EQ(message(event("按钮3", "click")), "") << c.ticked;
    EXPECT_FALSE(drain(p).empty()) << "the pet grant sends its packets";
    const 配置表 after = 配置表::from_text(文档缓存().get_text(std::to_string(id(1)) + "宠物"));
    配置表 pet;
    for (const std::string& key : after.member_names()) {
      // A key absent before is the pet just given. In the second round the first round's pet is
      // already in before and is passed over.
      if (!before.has(key)) pet = after.object(key);
    }
    // Also catches a grant that stored nothing, for then pet is still empty and has no 原名.
    ASSERT_EQ(pet.text("原名"), "青岚灵狐") << c.ticked;
    std::string skills;
    const 配置表 basic = pet.object("基础技能");
    for (const std::string& skill : basic.member_names()) {
      const std::string s = "//" + skill + ".";
      // Written as ID:等级/耗蓝/目标. "61:0/0/10" is skill 61 at level 0, costing nothing, with ten
      // targets; unticked, the same skill has one.
      skills += (skills.empty() ? "" : " ") + skill + ":" + std::to_string(basic.integer(s + "等级")) + "/" +
                std::to_string(basic.integer(s + "耗蓝")) + "/" + std::to_string(basic.integer(s + "目标"));
    }
    EXPECT_EQ(skills, c.skills) << c.ticked;
    // The grant must not make the new pet the fighting one.
    EXPECT_EQ(cached(1).integer("参战"), 0) << c.ticked;
  }
}

// Goes through the refusals first, no kind, then no element, then no level, and only then sends a
// full suit and a single piece.
TEST_F(QuickDelivery, SuitsRefuseIncompleteChoicesAndGiveFourPieces) {
  Player& p = suit_wearer(1, "快" + tag_ + "乙");
  open_on(id(1), p.name);
  // Nothing is ticked when the window opens, so the kind of suit is the first thing asked for.
  EXPECT_EQ(message(event("按钮1", "click")), "请选择套装类型");
  choose("套装相性", "无");
  event("单选框1", "click", true);
  EXPECT_EQ(message(event("按钮1", "click")), "清选择套装相性和等级");
  choose("套装相性", "土");
  choose("套装等级", "无");
  EXPECT_EQ(message(event("按钮1", "click")), "清选择套装相性和等级");
  // One check for all three refusals: none of them sent the player anything. It also leaves the
  // queue empty for the count below.
  EXPECT_TRUE(drain(p).empty());

  choose("套装等级", "130级");
  EXPECT_EQ(message(event("按钮1", "click")), "成功发送一套130级土相性装备");
  // One FFF5 for each piece: weapon, hat, clothes and shoes.
  EXPECT_EQ(count_of(drain(p), 0xFFF5), 4);
  // The set's shoes are green with twelve reforms: the shoe boards count them, as they
  // count its weapon, hat and clothes.
  rankings::装备排行列表 boards;
  rankings::收入装备(boards, bag(1).root(), id(1), p.name);
  for (const rankings::装备种类& kind : rankings::k装备种类) {
    // The boards lie in the order of k装备种类, so the distance of kind from the array's start is its
    // board's index. One entry in each shows that the suit held one piece of every kind.
    EXPECT_EQ(boards[static_cast<std::size_t>(&kind - rankings::k装备种类.data())].size(), 1u) << kind.名;
  }

  event("单选框2", "click", true);
  // Unticked by the test itself, which leaves the second kind as the only one chosen.
  core::run_on_logic([] { core::ConsoleModel::instance().set_check(q("单选框1"), false); });
  EXPECT_EQ(message(event("按钮1", "click")), "成功发送随机一件130级土相性装备");
  // Which piece it is depends on chance, so only the number is checked.
  EXPECT_EQ(count_of(drain(p), 0xFFF5), 1);
}

TEST_F(QuickDelivery, CustomEquipmentTakesTheRowsOfTheWindow) {
  Player& p = in_game(1, "装" + tag_ + "乙");
  open_on(id(1), p.name);
  // Row 3 names row 1's attribute: the later value stays.
  choose_value("组合框发送装备蓝属性3", 808);
  set_box("编辑框发送装备蓝属性数值3", "4000");
  // new_item compares the bag with this copy to find the item, so the copy has to be taken before
  // the click.
  配置表 before = bag(1);
  EXPECT_EQ(message(event("按钮fszb", "click")), "发送完毕");
  auto packets = drain(p);
  // The tip comes first, then the item, then A004. The treasure button sends the same three with
  // the tip at the end.
  ASSERT_EQ(commands(packets), (std::vector<std::uint16_t>{0x5001, 0xFFF5, 0xA004}));
  EXPECT_EQ(tip_of(packets[0]), "你获得了#R1#n把#R混元斩龙戟");
  配置表 item = new_item(1, before);
  // Names are compared with their order, which the stored document keeps; a reordered write fails
  // here even if every value is right.
  EXPECT_EQ(item.member_names(), (std::vector<std::string>{"0", "1", "2", "3", "4", "12"}));
  EXPECT_EQ(item.member_names("0"),
            (std::vector<std::string>{"1", "889", "205", "269", "268", "74", "198", "202", "40", "207", "208", "306",
                                      "881", "209", "84", "197", "29", "203", "44", "270"}));
  const struct {
    const char* path;
    std::int64_t value;
  } fields[] = {{"//0.205", 120}, {"//0.269", 5}, {"//0.268", 5}, {"//0.202", 1},
                {"//0.208", 12},  {"//0.44", 5},  {"//0.270", 0}, {"//0.203", 1}};
  for (const auto& f : fields) EXPECT_EQ(item.integer(f.path), f.value) << f.path;
  EXPECT_EQ(item.text("//0.209"), "绿色");
  // The value is new for each item, so the two fields can only be compared with each other.
  EXPECT_EQ(item.integer("//0.84"), item.integer("//0.306"));
  EXPECT_EQ(item.object("2").dump(), R"({"808":4000,"221":5})");
  EXPECT_EQ(item.object("3").dump(), R"({"221":5})");  // yellow
  EXPECT_EQ(item.object("4").dump(), R"({"2":30})");   // pink
  // Green attribute and dark damage share group 12: the preset 405 with 10 and then 808 with 3200.
  EXPECT_EQ(item.object("12").dump(), R"({"405":10,"808":3200})");

  // Level 9 or below: the coloured groups stay empty.
  type_into("组合框发送装备图标", "木剑");
  before = bag(1);
  EXPECT_EQ(message(event("按钮fszb", "click")), "发送完毕");
  drain(p);
  item = new_item(1, before);
  // "{}" and not a missing member: the groups are written but hold nothing, although the window's
  // rows are still filled in.
  for (const char* group : {"2", "3", "4", "12"}) EXPECT_EQ(item.object(group).dump(), "{}") << group;

  // An unknown template and a full bag store nothing.
  type_into("组合框发送装备图标", "无此装备");
  // The GM is told which template was not found; the player hears nothing.
  EXPECT_EQ(message(event("按钮fszb", "click")), "没有装备配置:无此装备");
  EXPECT_TRUE(drain(p).empty());
  type_into("组合框发送装备图标", "混元斩龙戟");
  fill_bag(1);
  // The whole bag as text, so that any change made before the refusal would show, not only an
  // added item.
  const std::string full = bag(1).dump();
  EXPECT_EQ(message(event("按钮fszb", "click")), "背包不足");
  packets = drain(p);
  ASSERT_EQ(packets.size(), 1u);
  // A full bag is reported twice, to the GM as a message and to the player as a tip.
  EXPECT_EQ(tip_text(packets[0]), "#G【提示】#n背包不足!");
  EXPECT_EQ(bag(1).dump(), full);
}

// The white group takes half of the template's upper value, without the remainder: 51 gives 25,
// 290 gives 145 and 300 gives 150. The coloured rows are the same for all three types.
TEST_F(QuickDelivery, CustomJewelleryHalvesTheRefiningMaximum) {
  Player& p = in_game(1, "饰" + tag_ + "乙");
  open_on(id(1), p.name);
  set_box("陌生定制1", "0");  // skipped
  set_box("陌生定制3", "");   // written as 0
  set_box("首饰名称", "自定名");
  const struct {
    const char* type;
    const char* template_name;
    const char* white;  // group "1" after the refining maximum
  } cases[] = {
      {"手镯", "闭月双环", R"({"3":25,"10":25})"},  // 武器 80.10 "…,51"
      {"项链", "天机锁链", R"({"12":145})"},         // 衣服 80.12 "…,290"
      {"玉佩", "七龙珠", R"({"7":150})"},            // 帽子 80.7 "…,300"
  };
  for (const auto& c : cases) {
    choose("首饰类型", c.type);
    type_into("首饰图标", c.template_name);
    // Set again in each round, after the type was chosen by event, so that the custom name is
    // surely the one in the box at the click.
    set_box("首饰名称", "自定名");
    const 配置表 before = bag(1);
    EXPECT_EQ(message(event("陌生定制工具", "click")), "发送成功") << c.type;
    const auto packets = drain(p);
    ASSERT_EQ(commands(packets), (std::vector<std::uint16_t>{0x5001, 0xFFF5, 0xA004})) << c.type;
    // Between #n and #R an equipment tip has a unit such as 把; here there is none.
    EXPECT_EQ(tip_of(packets[0]), "你获得了#R1#n#R自定名");
    const 配置表 item = new_item(1, before);
    EXPECT_EQ(item.member_names(), (std::vector<std::string>{"0", "1", "2", "3"})) << c.type;
    // The item bears the name from the box, while its values come from the template typed into
    // 首饰图标.
    EXPECT_EQ(item.text("//0.1"), "自定名");
    EXPECT_EQ(item.text("//0.209"), "蓝色");
    EXPECT_EQ(item.integer("//0.205"), 80);
    EXPECT_EQ(item.integer("//0.270"), 0);
    EXPECT_EQ(item.object("1").dump(), c.white) << c.type;
    // The row set to "0" is missing here, whereas the emptied row stands in group 3 as "221":0: a
    // zero and an empty box are not the same.
    EXPECT_EQ(item.object("2").dump(), R"({"221":5})") << c.type;
    EXPECT_EQ(item.object("3").dump(), R"({"2":14,"221":0,"13":14})") << c.type;
  }

  type_into("首饰图标", "无此首饰");
  EXPECT_EQ(message(event("陌生定制工具", "click")), "没有装备配置:无此首饰");
  EXPECT_TRUE(drain(p).empty());
}

TEST_F(QuickDelivery, SoulWeaponCarriesTheFiveStages) {
  Player& p = in_game(1, "魂" + tag_ + "乙");
  open_on(id(1), p.name);
  // The preset is a soul weapon of the sample; a name its table lacks is refused.
  EXPECT_EQ(message(event("按钮8", "click")), "发送魂器成功");
  const auto preset = drain(p);
  ASSERT_FALSE(preset.empty());
  EXPECT_EQ(tip_of(preset[0]), "你获得了#R1#n件#R魂器·双极");
  choose("组合框cz1", "魂器·灵咒");
  // The combo offers more names than the sample table describes, so a listed name can still be
  // refused.
  EXPECT_EQ(message(event("按钮8", "click")), "没有魂器配置:魂器·灵咒");
  EXPECT_TRUE(drain(p).empty());

  choose("组合框cz1", "魂器·锋芒");
  // The preset weapon is already in the bag; taken now, the copy makes new_item find the second
  // one.
  const 配置表 before = bag(1);
  EXPECT_EQ(message(event("按钮8", "click")), "发送魂器成功");
  const auto packets = drain(p);
  ASSERT_EQ(commands(packets), (std::vector<std::uint16_t>{0x5001, 0xFFF5, 0xA004}));
  EXPECT_EQ(tip_of(packets[0]), "你获得了#R1#n件#R魂器·锋芒");
  const 配置表 item = new_item(1, before);
  // Where equipment has its coloured groups, a soul weapon has the single group 99 with its five
  // stages.
  EXPECT_EQ(item.member_names(), (std::vector<std::string>{"0", "99"}));
  EXPECT_EQ(item.member_names("0"),
            (std::vector<std::string>{"1", "889", "205", "269", "74", "198", "202", "40", "207", "208", "306", "881",
                                      "209", "84", "197", "29", "44", "203", "270", "268", "965", "966"}));
  EXPECT_EQ(item.integer("//0.205"), 125);
  EXPECT_EQ(item.integer("//0.74"), 30);
  EXPECT_EQ(item.integer("//0.202"), 8);
  EXPECT_EQ(item.integer("//0.40"), 4201);
  EXPECT_EQ(item.text("//0.209"), "金色");
  EXPECT_EQ(item.integer("//0.965"), 1);
  EXPECT_EQ(item.integer("//0.966"), 0);
  // Builds one stage as the stored text has it. The result is compared as a string, so the order
  // of the members and the spelling ying_prop have to match exactly.
  const auto stage = [](const char* yang, int yang_value, const char* yin, int yin_value) {
    return std::string(R"({"chaos_value":100,"yang_percent":100,"yang_prop":")") + yang +
           R"(","yang_prop_value":)" + std::to_string(yang_value) + R"(,"ying_prop":")" + yin +
           R"(","ying_prop_value":)" + std::to_string(yin_value) + "}";
  };
  // Two attributes for each stage, keyed "1" to "5": stage 3, for instance, is speed 500 with
  // max_mana 1000.
  EXPECT_EQ(item.object("99").dump(),
            "{\"1\":" + stage("phy_power", 1000, "def", 1000) + ",\"2\":" + stage("mag_power", 1000, "max_life", 1000) +
                ",\"3\":" + stage("speed", 500, "max_mana", 1000) + ",\"4\":" + stage("str", 88, "con", 99) +
                ",\"5\":" + stage("wiz", 88, "damage_sel", 1000) + "}");

  // An empty item of a list stores an empty key.
  EXPECT_EQ(texts("组合框cz2").size(), 23u);
  EXPECT_EQ(texts("组合框cz7").size(), 23u);
  // Index 21, the last but one of the 23, is the item without an attribute.
  event("组合框cz2", "select", std::int64_t{21});
  const 配置表 again = bag(1);
  EXPECT_EQ(message(event("按钮8", "click")), "发送魂器成功");
  drain(p);
  const 配置表 second = new_item(1, again);
  EXPECT_EQ(second.text("//99.1.yang_prop"), "");
  // The value stays at 1000 although its attribute is empty; the one is not cleared along with the
  // other.
  EXPECT_EQ(second.integer("//99.1.yang_prop_value"), 1000);
  // Two weapons with the same settings still differ in field 306, which marks the single item.
  EXPECT_NE(second.integer("//0.306"), item.integer("//0.306"));
}

TEST_F(QuickDelivery, TreasuresAndStacks) {
  Player& p = in_game(1, "宝" + tag_ + "乙");
  ASSERT_TRUE(test_support::load_sample_table("道具配置"));
  ASSERT_TRUE(test_support::load_sample_table("叠加配置"));
  open_on(id(1), p.name);
  // Taken anew before each delivery that looks at the new item, because new_item works by
  // comparison.
  配置表 before = bag(1);
  EXPECT_EQ(message(event("按钮法宝发送", "click")), "发送成功");
  auto packets = drain(p);
  // The order differs from the equipment buttons: item first, then A004, and the tip at the end,
  // hence packets[2] below.
  ASSERT_EQ(commands(packets), (std::vector<std::uint16_t>{0xFFF5, 0xA004, 0x5001}));
  EXPECT_EQ(tip_of(packets[2]), "你获得了#R1#n个#R混元金斗");
  配置表 item = new_item(1, before);
  EXPECT_EQ(item.member_names(), std::vector<std::string>{"0"});
  const struct {
    const char* field;
    // The 6666 in field 25 is the preset of 法宝道法; the test changes no box before this first click.
    std::int64_t value;
  } fields[] = {{"205", 0}, {"202", 9},   {"63", 2000}, {"25", 6666}, {"55", 1830}, {"31", 1},  {"899", 5},
                {"34", 0},  {"928", 0},   {"271", 0},   {"270", 0},   {"207", 500}, {"203", 1}, {"40", 4005}};
  for (const auto& f : fields) EXPECT_EQ(item.integer(std::string("//0.") + f.field), f.value) << f.field;
  // The unit is used for the tip, 个 here, and is not stored with the item.
  EXPECT_FALSE(item.has("//0.单位"));
  EXPECT_EQ(item.integer("//0.84"), item.integer("//0.306"));

  // Not a treasure: its own 205, no treasure fields; 彩凤之魂 is bound.
  type_into("法宝名", "彩凤之魂");
  before = bag(1);
  EXPECT_EQ(message(event("按钮法宝发送", "click")), "发送成功");
  drain(p);
  item = new_item(1, before);
  EXPECT_EQ(item.integer("//0.205"), 1);
  EXPECT_EQ(item.integer("//0.270"), 2);
  // The treasure fields must be absent, not 0, so has is asked and not the value.
  EXPECT_FALSE(item.has("//0.63"));
  EXPECT_FALSE(item.has("//0.202"));

  // A stack of 999 takes the unit.
  core::run_on_logic([&] { 获得道具(客户表().ID取客户(id(1)), "回春散", 999); });
  drain(p);
  type_into("法宝名", "回春散");
  before = bag(1);
  EXPECT_EQ(message(event("按钮法宝发送", "click")), "发送成功");
  drain(p);
  const 配置表 after = bag(1);
  int stacks = 0;
  for (const std::string& slot : after.member_names()) {
    // Other slots still hold the items sent earlier in this test.
    if (after.text("//" + slot + ".0.1") != "回春散") continue;
    ++stacks;
    // 999 + 1 = 1000 in the same slot. Together with the count of stacks below this rules out a
    // second stack of one.
    EXPECT_EQ(after.integer("//" + slot + ".0.203"), 1000);
  }
  EXPECT_EQ(stacks, 1);

  // An unknown name tells the player only.
  type_into("法宝名", "无此宝");
  // The GM gets neither success nor error here; only the tip to the player tells that the name is
  // not in 道具配置.
  EXPECT_EQ(message(event("按钮法宝发送", "click")), "");
  packets = drain(p);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(tip_text(packets[0]), "没有道具配置:无此宝");

  // A full bag: nothing placed, no success.
  type_into("法宝名", "番天印");
  // Filled with a treasure's name set, so that the lack of room is the only reason to refuse.
  fill_bag(1);
  const std::string full = bag(1).dump();
  EXPECT_EQ(message(event("按钮法宝发送", "click")), "背包不足");
  packets = drain(p);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(tip_text(packets[0]), "背包不足");
  // Nothing was placed and nothing moved: the bag reads the same, character for character, as
  // before the click.
  EXPECT_EQ(bag(1).dump(), full);
}

}  // namespace
