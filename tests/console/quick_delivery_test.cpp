// The quick delivery window against the test MariaDB, with players in the game.
#include "console/quick_delivery.h"

#include "character/document.h"
#include "console/gm_fixture.h"
#include "console/online_monitor.h"
#include "console/windows.h"
#include "core/config.h"
#include "support/paths.h"

namespace {

using namespace gm_test;
using console::Effect;
using console::Outcome;
using console::PageValue;

constexpr const char* kTables[] = {"装备配置", "宠物配置", "宠物类型", "武器", "帽子", "衣服", "鞋子", "绿装", "套装", "共鸣"};

class QuickDelivery : public GmCommands {
 protected:
  void SetUp() override {
    GmCommands::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : kTables) ASSERT_TRUE(test_support::load_sample_table(table)) << table;
    for (const char* kind : {"武器", "帽子", "衣服", "鞋子"}) {
      const std::string relative = std::string("data/装备/白色/") + kind + ".json";
      run_dir_.write(relative, test_support::sample_file(relative));
    }
    old_run_dir_ = core::run_directory();
    core::set_run_directory(run_dir_.path());
  }
  void TearDown() override {
    if (!old_run_dir_.empty()) core::set_run_directory(old_run_dir_);
    core::run_on_logic([] { console::clear_handlers(); });
    for (const char* table : kTables) test_support::unload_table(table);
    GmCommands::TearDown();
  }

  // The window as the online monitor's menu opens it on the row (id, name).
  void open_on(int id, const std::string& name) {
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
  static std::string message(const Outcome& out) {
    std::string text;
    for (const Effect& e : out.effects) {
      if (e.kind == Effect::Kind::message) text += e.text;
    }
    return text;
  }
  static std::string box(const std::string& name) { return core::ConsoleModel::instance().edit(q(name)); }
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
    return at >= 0 && at < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(at)].text : "";
  }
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
      角色文档 d = 取角色(id(n));
      d.set_int("性别", 1);
      置角色(d);
    });
    return p;
  }

  test_support::TempDir run_dir_;
  std::string old_run_dir_;
};

TEST_F(QuickDelivery, OpensOnTheRowWithThePresets) {
  open_on(100, "甲");
  EXPECT_TRUE(core::ConsoleModel::instance().window_exists(console::k快速发货窗口));
  EXPECT_EQ(box("法宝发送名1"), "甲");
  EXPECT_EQ(box("编辑框fszb1"), "甲");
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
  ASSERT_GE(at, 0);
  EXPECT_EQ(green[static_cast<std::size_t>(at)].value, 405);
  EXPECT_FALSE(core::ConsoleModel::instance().check(q("单选框1")));
  EXPECT_FALSE(core::ConsoleModel::instance().check(q("单选框2")));
}

TEST_F(QuickDelivery, AttributeListsCarryTheIdsInTheirOrder) {
  open_on(100, "甲");
  const struct {
    const char* combo;
    std::size_t size;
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
  EXPECT_EQ(general[16].value, 60);
  EXPECT_EQ(general[17].value, 60);
  EXPECT_EQ(general[16].text, general[17].text);
}

TEST_F(QuickDelivery, TemplateListsFollowPositionAndTyping) {
  open_on(100, "甲");
  EXPECT_EQ(texts("组合框发送装备图标"), templates_of("武器"));
  choose("组合框发送装备位置", "帽子");
  EXPECT_EQ(texts("组合框发送装备图标"), templates_of("帽子"));
  EXPECT_EQ(texts("首饰图标"), templates_of("手镯"));

  // Typing lists by the first reading, whatever the position, 魂器 names included.
  event("组合框发送装备图标", "change", std::string("HUN"));
  const auto hun = texts("组合框发送装备图标");
  EXPECT_NE(std::find(hun.begin(), hun.end(), "混元斩龙戟"), hun.end());
  EXPECT_NE(std::find(hun.begin(), hun.end(), "混天冠"), hun.end());
  for (const std::string& name : hun) EXPECT_TRUE(name.rfind("混", 0) == 0 || name.rfind("魂", 0) == 0) << name;
  choose("组合框发送装备图标", "混天冠");
  EXPECT_EQ(box("编辑框发送装备名称"), "混天冠");

  choose("首饰图标", "闭月双环");
  EXPECT_EQ(box("首饰名称"), "闭月双环");
}

TEST_F(QuickDelivery, TheRecipientMustBeInTheGame) {
  character(1, "快" + tag_ + "乙");
  open_on(id(1), "快" + tag_ + "乙");
  set_box("道具数量", "2");
  event("单选框1", "click", true);
  for (const char* button : {"按钮1", "按钮2", "按钮3"}) {
    EXPECT_EQ(message(event(button, "click")), "玩家不在线") << button;
  }
  set_box("法宝发送名1", "无人" + tag_);
  EXPECT_EQ(message(event("按钮2", "click")), "没有这个角色");
  core::run_on_logic([] { core::ConsoleModel::instance().set_edit(q("法宝发送名"), "角色id"); });
  core::run_on_logic([] { core::ConsoleModel::instance().combo_select(q("法宝发送名"), -1); });
  EXPECT_EQ(message(event("按钮2", "click")), "玩家不在线");
}

TEST_F(QuickDelivery, ItemsAndPetsReachThePlayer) {
  Player& p = in_game(1, "快" + tag_ + "乙");
  ASSERT_TRUE(test_support::load_sample_table("道具配置"));
  open_on(id(1), p.name);
  const struct {
    const char* count;
    const char* message;
    bool given;
  } counts[] = {{"2", "", true}, {"0", "数量必须大于0的整数", false}, {"-3", "数量必须大于0的整数", false}};
  for (const auto& c : counts) {
    set_box("道具数量", c.count);
    EXPECT_EQ(message(event("按钮2", "click")), c.message) << c.count;
    EXPECT_EQ(count_of(drain(p), 0xFFF5) > 0, c.given) << c.count;
  }

  EXPECT_EQ(message(event("按钮3", "click")), "");
  EXPECT_FALSE(drain(p).empty()) << "the pet grant sends its packets";
}

TEST_F(QuickDelivery, SuitsRefuseIncompleteChoicesAndGiveFourPieces) {
  Player& p = suit_wearer(1, "快" + tag_ + "乙");
  open_on(id(1), p.name);
  EXPECT_EQ(message(event("按钮1", "click")), "请选择套装类型");
  choose("套装相性", "无");
  event("单选框1", "click", true);
  EXPECT_EQ(message(event("按钮1", "click")), "清选择套装相性和等级");
  choose("套装相性", "土");
  choose("套装等级", "无");
  EXPECT_EQ(message(event("按钮1", "click")), "清选择套装相性和等级");
  EXPECT_TRUE(drain(p).empty());

  choose("套装等级", "130级");
  EXPECT_EQ(message(event("按钮1", "click")), "成功发送一套130级土相性装备");
  EXPECT_EQ(count_of(drain(p), 0xFFF5), 4);

  event("单选框2", "click", true);
  core::run_on_logic([] { core::ConsoleModel::instance().set_check(q("单选框1"), false); });
  EXPECT_EQ(message(event("按钮1", "click")), "成功发送随机一件130级土相性装备");
  EXPECT_EQ(count_of(drain(p), 0xFFF5), 1);
}

}  // namespace
