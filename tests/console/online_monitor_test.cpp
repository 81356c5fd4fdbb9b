// The online monitor window against the test MariaDB: the refresh, the row menu and the
// copy of a name, and the six rights buttons on the name box.
#include "console/online_monitor.h"

#include <limits>

#include "character/pet_store.h"
#include "console/attribute_editor.h"
#include "console/gm_fixture.h"
#include "console/monitor_window.h"
#include "console/quick_delivery.h"
#include "console/windows.h"
#include "pets/computation.h"
#include "pets/panels/panel.h"

namespace {

using namespace gm_test;
using console::Effect;
using console::Outcome;
using console::PageValue;

// Drives the monitor, editor and delivery windows as a page would: clicks and menu answers go in
// through window_event and window_reply, and results are read from the shared ConsoleModel, the
// player's packets, the document cache or the database. Writes to the model run on the logic
// thread; the helpers that read it do so from the test thread once that work has ended.
class OnlineMonitor : public GmCommands {
 protected:
  void SetUp() override {
    GmCommands::SetUp();
    // A skip or a fatal failure in the base SetUp returns from that function only, so it has to be
    // asked for here before the windows are built on a fixture that is not ready.
    if (IsSkipped() || HasFatalFailure()) return;
    core::run_on_logic([] {
      // Clearing comes before the four windows are created, since a later clear would also drop
      // the handlers that belong to them.
      console::clear_handlers();
      console::创建启动窗口({.启动服务 = [] { return true; }, .请求停止 = [] {}});
      console::创建在线监控窗口();
      console::创建属性修改窗口();
      console::创建快速发货窗口();
      console::open_window(console::k在线监控窗口);
      // The model outlives a test: rows another test listed would come first.
      core::ConsoleModel::instance().list_clear("在线监控.超级列表框1");
    });
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the handlers go first, then the base fixture takes
    // down what they work on.
    core::run_on_logic([] { console::clear_handlers(); });
    GmCommands::TearDown();
  }

  static Outcome event(const std::string& control, const std::string& name, PageValue value = {}) {
    return window_event(console::k在线监控窗口, control, name, std::move(value));
  }
  // The id is the one carried by the menu effect of an earlier right click. Items count from 1: 1
  // copies the name, 2 opens the editor, 3 the quick delivery.
  static Outcome answer(std::uint64_t id, std::int64_t item) {
    return window_reply([&](console::Reply r) { console::run_answer(id, item, std::move(r)); });
  }
  // Flattens the effects to strings, so that one comparison checks their number, order and text.
  // An open effect comes out as "other"; a test that cares about it reads out.effects itself.
  static std::vector<std::string> kinds(const Outcome& out) {
    std::vector<std::string> k;
    for (const Effect& e : out.effects) {
      switch (e.kind) {
        case Effect::Kind::message: k.push_back("message:" + e.text); break;
        case Effect::Kind::clipboard: k.push_back("clipboard:" + e.text); break;
        case Effect::Kind::menu: k.push_back("menu"); break;
        default: k.push_back("other"); break;
      }
    }
    return k;
  }
  static std::string box(const std::string& name) {
    return core::ConsoleModel::instance().edit(std::string(console::k在线监控窗口) + "." + name);
  }
  // Writes the model without sending an event, so no change handler runs. The lambda may hold
  // references because run_on_logic has finished the work when it returns.
  static void set_box(const std::string& name, const std::string& text) {
    core::run_on_logic([&] {
      core::ConsoleModel::instance().set_edit(std::string(console::k在线监控窗口) + "." + name, text);
    });
  }
  // One vector of column texts per row. Counted from 0, the name stands in column 2 and the
  // character's ID in column 8.
  static std::vector<std::vector<std::string>> rows() {
    return core::ConsoleModel::instance().list_rows("在线监控.超级列表框1");
  }
  static Outcome editor(const std::string& control, const std::string& name, PageValue value = {}) {
    return window_event(console::k属性修改窗口, control, name, std::move(value));
  }
  static std::string editor_box(const std::string& name) {
    return core::ConsoleModel::instance().edit(std::string(console::k属性修改窗口) + "." + name);
  }
  static void set_editor_box(const std::string& name, const std::string& text) {
    core::run_on_logic([&] {
      core::ConsoleModel::instance().set_edit(std::string(console::k属性修改窗口) + "." + name, text);
    });
  }
  // Opens the editor from the menu on a row that carries the character's ID.
  void open_editor_on(int character_id) {
    // The list is cut down to one row so that index 0 is surely the wanted one. Its name column
    // holds only "x": the editor has to find the character by the ID in column 8.
    core::run_on_logic([&] {
      auto& m = core::ConsoleModel::instance();
      m.list_clear("在线监控.超级列表框1");
      m.list_add_row("在线监控.超级列表框1", {"a", "1", "x", "0", "0", "0", "0", "1", std::to_string(character_id)});
    });
    const Outcome menu = event("超级列表框1", "rclick", std::int64_t{0});
    // Guards the effects[0] below. A failed ASSERT leaves this helper only; the calling test runs
    // on and fails at its own checks.
    ASSERT_EQ(kinds(menu), std::vector<std::string>{"menu"});
    answer(menu.effects[0].id, 2);
  }
  // Gives the player in the game a fighting pet of level 10 with the three basic skills
  // of ranks 1, 2 and 4; its record as stored.
  static 宠物记录 give_fighting_pet(const Player& p, std::int32_t pet_id) {
    // All three skills start at level 0 and 亲密 is 0, so a test can see which skills a new level
    // unlocks and that a member at 0 stays out of the list.
    宠物记录 pet = 宠物记录::from_text(
        R"({"名字":"小青","原名":"青狐","等级":10,"类型":1,"门派":3,"位置":1,"气血":50,"法力":50,"亲密":0,)"
        R"("基础技能":{"110":{"ID":110,"类型":146,"等级":0,"耗蓝":0,"目标":1,"介数":1},)"
        R"("111":{"ID":111,"类型":146,"等级":0,"耗蓝":0,"目标":2,"介数":2},)"
        R"("113":{"ID":113,"类型":146,"等级":0,"耗蓝":0,"目标":1,"介数":4}}})");
    pet.set_int("ID", pet_id);
    pet.set_int("主人ID", p.id);
    core::run_on_logic([&] {
      // The computation fills in derived members such as 最大气血 before the pet is stored. As pet is
      // captured by reference, the returned record holds them too and can be compared with a later
      // one.
      计算宠物(pet, true);
      宠物仓库类 store;
      // ASSERT needs a function returning void, which this lambda is and the helper around it is
      // not. A failure leaves the lambda early, and the record is still returned.
      ASSERT_TRUE(store.打开宠物(p.id));
      store.置宠物(pet);
      ASSERT_TRUE(store.保存());
      角色文档 d = 取角色(p.id);
      // 参战 names the fighting pet by its ID. It is set once the store has saved that pet, so the
      // character does not point at a pet that is not there.
      d.set_int("参战", pet_id);
      置角色(d);
    });
    return pet;
  }
  // The character's pets form one cached document, keyed "<character id>宠物", with one object per
  // pet under the pet's ID.
  宠物记录 stored_pet(int n, std::int32_t pet_id) {
    return 配置表::from_text(文档缓存().get_text(std::to_string(id(n)) + "宠物")).object(std::to_string(pet_id));
  }
  std::string ban_of(int n) {
    auto r = account_sql_->query("SELECT ban FROM accounts WHERE sid = '" + std::to_string(sid(n)) + "'");
    return r.empty() ? "<none>" : r[0][0];
  }
};

TEST_F(OnlineMonitor, RefreshWritesTheStatusBarsAndOneRowPerCharacterInTheGame) {
  // With nobody in the game the refresh still has work to do: no rows, but both status bars
  // written.
  event("按钮1", "click");
  EXPECT_TRUE(rows().empty());
  auto& m = core::ConsoleModel::instance();
  EXPECT_EQ(m.status("在线监控.状态条1", 1), "客户连接数：0");
  // rfind at position 0 compares the start of the text only; what follows the label is left open.
  EXPECT_EQ(m.status("在线监控.状态条2", 4).rfind("效验通讯组件：", 0), 0u);

  Player& p = in_game(1, "监" + tag_ + "乙");
  event("按钮1", "click");
  // ASSERT, because rows()[0] is read next and would reach past the end of an empty list.
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0][2], p.name);
  EXPECT_EQ(rows()[0][8], std::to_string(p.id));
  EXPECT_EQ(m.status("在线监控.状态条1", 1), "客户连接数：1");
}

// The rows are put in by hand and the character is only stored, not in the game. Row 1 carries ID
// 77, for which this test stores no character, to reach the refusal.
TEST_F(OnlineMonitor, RowMenuHandsTheRowOnAndCopiesItsName) {
  account_row(1, account(1));
  character(1, "监" + tag_ + "甲");
  core::run_on_logic([&] {
    core::ConsoleModel::instance().list_add_row(
        "在线监控.超级列表框1", {"a", "1", "监" + tag_ + "甲", "0", "0", "0", "0", "1", std::to_string(id(1))});
    core::ConsoleModel::instance().list_add_row("在线监控.超级列表框1",
                                                 {"b", "2", "监" + tag_ + "删", "0", "0", "0", "0", "1", "77"});
  });

  // Beside the rows: no menu, the boxes kept.
  set_box("编辑框5", "旧");
  // Index -1 stands for a right click that hit no row.
  EXPECT_TRUE(event("超级列表框1", "rclick", std::int64_t{-1}).effects.empty());
  EXPECT_EQ(box("编辑框5"), "旧");

  Outcome menu = event("超级列表框1", "rclick", std::int64_t{0});
  ASSERT_EQ(kinds(menu), std::vector<std::string>{"menu"});
  std::vector<std::string> items;
  for (const console::MenuItem& item : menu.effects[0].items) items.push_back(item.text);
  EXPECT_EQ(items, (std::vector<std::string>{"复制名字", "属性修改", "快速发货"}));
  // The boxes are filled by the right click itself, before any item of the menu is chosen: ID in
  // 编辑框5, name in 编辑框20.
  EXPECT_EQ(box("编辑框5"), std::to_string(id(1)));
  EXPECT_EQ(box("编辑框20"), "监" + tag_ + "甲");

  // The copy also fills 编辑框9, the box from which the rights buttons take their character.
  EXPECT_EQ(kinds(answer(menu.effects[0].id, 1)),
            (std::vector<std::string>{"clipboard:监" + tag_ + "甲", "message:复制成功"}));
  EXPECT_EQ(box("编辑框9"), "监" + tag_ + "甲");

  // A character no longer stored: nothing changes.
  menu = event("超级列表框1", "rclick", std::int64_t{1});
  // The answer carries the id of the menu just opened, not that of the first one. at(0) throws if
  // no menu came, which fails the test instead of reading past the end.
  EXPECT_EQ(kinds(answer(menu.effects.at(0).id, 1)), std::vector<std::string>{"message:没有这个角色"});
  EXPECT_EQ(box("编辑框9"), "监" + tag_ + "甲");

  // The quick delivery window opens modal on the row's name.
  menu = event("超级列表框1", "rclick", std::int64_t{0});
  const Outcome opened = answer(menu.effects.at(0).id, 3);
  ASSERT_EQ(opened.effects.size(), 1u);
  // kinds() would show this effect as "other", so its kind and the modal flag are read directly.
  EXPECT_EQ(opened.effects[0].kind, Effect::Kind::open);
  EXPECT_TRUE(opened.effects[0].modal);
  EXPECT_EQ(core::ConsoleModel::instance().edit("快速发货.法宝发送名1"), box("编辑框20"));
}

// 组合框1 sets how 编辑框9 is read: index 0 as a name, index 1 as an ID. The first ban selects nothing
// and so relies on the name mode being the one at opening.
TEST_F(OnlineMonitor, RightsButtonsActOnTheNameBoxInItsMode) {
  account_row(1, account(1));
  character(1, "监" + tag_ + "甲");

  set_box("编辑框9", "监" + tag_ + "甲");
  EXPECT_TRUE(event("封角色按钮", "click").effects.empty());
  EXPECT_EQ(ban_of(1), "1");

  // From here the box is read as an ID, so it gets the number of the same character; the unban
  // must reach the account that was banned by name.
  event("组合框1", "select", std::int64_t{1});
  set_box("编辑框9", std::to_string(id(1)));
  EXPECT_TRUE(event("解封角色按钮", "click").effects.empty());
  EXPECT_EQ(ban_of(1), "0");

  set_box("编辑框9", "无人" + tag_);
  // Back to names after the box was filled, the other order than above: the mode in force at the
  // click counts.
  event("组合框1", "select", std::int64_t{0});
  EXPECT_EQ(kinds(event("禁言", "click")), std::vector<std::string>{"message:没有这个角色"});
}

// A year is 366 days. "1.5" gives 1.5 × 366 = 549, and "1.9x" gives 695.4, stored as 695. Text
// after the leading number is dropped, text without one counts as 0, and values beyond 32 bits
// stop at the limits.
TEST(AttributeInput, LeadingNumbersSaturateAndYearsRoundToDays) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const struct {
    const char* text;
    std::int32_t whole, days;
  } cases[] = {
      {"80", 80, 29280},       {"12abc", 12, 4392}, {"abc", 0, 0},         {"", 0, 0},
      {" -5", -5, -1830},      {"1.5", 1, 549},     {"1.9x", 1, 695},      {"99999999999", kMax, kMax},
      {"-99999999999", kMin, kMin},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(console::输入整数(c.text), c.whole) << c.text;
    EXPECT_EQ(console::输入道行天数(c.text), c.days) << c.text;
  }
  // The way back: 549 / 366 = 1.5, and a whole year is written without a decimal part.
  EXPECT_EQ(console::道行年文本(549), "1.5");
  EXPECT_EQ(console::道行年文本(366), "1");
  EXPECT_EQ(console::道行年文本(0), "0");
}

TEST_F(OnlineMonitor, EditorChangesAPlayerInTheGameAndTellsHim) {
  Player& p = in_game(1, "监" + tag_ + "乙");
  core::run_on_logic([&] {
    角色文档 d = 取角色(p.id);
    // 549 days must show as 1.5 years, and 潜能 at 0 must be missing from the member list.
    d.set_int("道行", 549);
    d.set_int("潜能", 0);
    置角色(d);
  });
  open_editor_on(p.id);
  EXPECT_EQ(editor_box("编辑框查询到名字"), p.name);
  EXPECT_EQ(editor_box("编辑框查询到道行"), "1.5");
  EXPECT_EQ(editor_box("编辑框查询到等级"), "10");
  std::vector<std::string> members;
  for (const auto& item : core::ConsoleModel::instance().combo_items("属性修改.组合框1")) members.push_back(item.text);
  // The identity is not offered in the raw editor, which can therefore not select it.
  EXPECT_EQ(std::count(members.begin(), members.end(), "ID"), 0);
  EXPECT_EQ(std::count(members.begin(), members.end(), "潜能"), 0) << "a member at 0 is not listed";
  EXPECT_EQ(std::count(members.begin(), members.end(), "等级"), 1);

  const std::string notice = "#Y【提示】#n介于某种原因，GM已施法将你的#Y等级#n修改为#R80级";
  set_editor_box("编辑框查询到等级", "80");
  editor("按钮修改等级", "click");
  std::vector<字节集> got = drain(p);
  // ASSERT, as got[0] is read next. The order matters: the tip is the first packet and the panel
  // FFF7 the last.
  ASSERT_EQ(net_test::commands_of(got), "1FE5 5000 FFF7") << "the panel goes out once";
  EXPECT_EQ(tip_text(got[0]), notice);
  EXPECT_EQ(cached(1).integer("等级"), 80);

  const struct {
    const char* box;
    const char* button;
    const char* typed;
    const char* field;
    // The value expected in the document after parsing: "12abc" is kept as 12, "abc" as 0, and
    // "1.5" years as 549 days.
    std::int32_t stored;
  } rows[] = {
      {"编辑框查询到金元宝", "按钮金元宝", "12abc", "金元宝", 12},
      {"编辑框查询到银元宝", "按钮银元宝", "abc", "银元宝", 0},
      {"编辑框查询到道行", "按钮道行", "1.5", "道行", 549},
  };
  for (const auto& r : rows) {
    set_editor_box(r.box, r.typed);
    editor(r.button, "click");
    got = drain(p);
    ASSERT_EQ(net_test::commands_of(got), "5001 FFF7") << r.button << ": the tip and the panel once";
    // The tip repeats the text as typed, not the parsed number: for "12abc" its bytes must hold
    // all five characters.
    EXPECT_NE(hex(got[0]).find(hex(std::span(reinterpret_cast<const std::uint8_t*>(r.typed), std::strlen(r.typed)))),
              std::string::npos)
        << r.button;
    EXPECT_EQ(cached(1).integer(r.field), r.stored) << r.button;
  }

  set_editor_box("编辑框查询到底座", "7");
  editor("按钮底座", "click");
  // Unlike the buttons above, this one sends a single packet, neither tip nor panel.
  EXPECT_EQ(net_test::commands_of(drain(p)), "F0DD");
  EXPECT_EQ(cached(1).integer("底座"), 7);

  // The raw editor: the chosen member, the panel, no notice.
  const auto items = core::ConsoleModel::instance().combo_items("属性修改.组合框1");
  // The position is looked up because the list depends on which members of the document are not 0.
  const auto level = std::find_if(items.begin(), items.end(), [](const auto& i) { return i.text == "等级"; });
  ASSERT_NE(level, items.end());
  editor("组合框1", "select", std::int64_t{level - items.begin()});
  // The level is already 80 in the document. The buttons do not refill the list, so the box shows
  // the 10 of the opening.
  EXPECT_EQ(editor_box("编辑框2"), "10") << "the value when the list was filled";
  set_editor_box("编辑框2", "55");
  editor("按钮1", "click");
  const std::vector<字节集> panel = drain(p);
  EXPECT_EQ(net_test::commands_of(panel), "FFF7") << "the panel alone, once";
  EXPECT_EQ(cached(1).integer("等级"), 55);
}

TEST_F(OnlineMonitor, PetEditorChangesTheFightingPetAndShowsItBeforeAndAfterTheRecomputation) {
  Player& p = in_game(1, "监" + tag_ + "乙");
  constexpr std::int32_t kPet = 7001;
  // Holds the values computed at level 10, the base for the comparison at level 40.
  const 宠物记录 before = give_fighting_pet(p, kPet);
  open_editor_on(p.id);
  std::vector<std::string> members;
  for (const auto& item : core::ConsoleModel::instance().combo_items("属性修改.组合框2")) members.push_back(item.text);
  EXPECT_EQ(std::count(members.begin(), members.end(), "ID"), 0);
  EXPECT_EQ(std::count(members.begin(), members.end(), "主人ID"), 0);
  EXPECT_EQ(std::count(members.begin(), members.end(), "亲密"), 0) << "a member at 0 is not listed";
  const auto level = std::find(members.begin(), members.end(), "等级");
  ASSERT_NE(level, members.end());
  editor("组合框2", "select", std::int64_t{level - members.begin()});
  EXPECT_EQ(editor_box("编辑框1"), "10");

  // Level 40 unlocks the skills of ranks 1 and 2, at 1.6 × 40 = 64.
  set_editor_box("编辑框1", "40");
  EXPECT_TRUE(editor("按钮2", "click").effects.empty());
  const std::vector<字节集> got = drain(p);
  // At least three: the two packets read by index below and one or more for the panel.
  ASSERT_GE(got.size(), 3u) << net_test::commands_of(got);
  EXPECT_EQ(net_test::command_code(got[0]), 0xFFE7);
  // The pet's ID stands at offset 12 in big-endian order; 7001 is 00 00 1B 59.
  EXPECT_EQ(hex(std::span(got[0]).subspan(12, 4)), net_test::be32(kPet));
  ASSERT_EQ(net_test::command_code(got[1]), 0x7FEB);
  // Each pair gives a field and its width in bytes, read one after the other from offset 12: the
  // pet's ID in four bytes, then the number of skills and the first skill in two bytes each.
  const net_test::PacketFields skills = net_test::read_fields(got[1], 12, {{1, 4}, {2, 2}, {3, 2}, {4, 2}, {5, 2}});
  EXPECT_EQ(skills.number.at(1), kPet);
  EXPECT_EQ(skills.number.at(2), 2) << "skills listed";
  EXPECT_EQ(skills.number.at(3), 110);
  EXPECT_EQ(skills.number.at(5), 64);

  // The store holds the pet as set and recomputed; the panel that closes the batch shows it.
  const 宠物记录 after = stored_pet(1, kPet);
  EXPECT_EQ(after.integer("等级"), 40);
  // Four points for each level above the first: (40 - 1) × 4 = 156.
  EXPECT_EQ(after.integer("剩余属性"), 39 * 4);
  EXPECT_GT(after.integer("最大气血"), before.integer("最大气血"));
  EXPECT_EQ(after.integer("//基础技能.111.等级"), 64);
  发送缓冲 panel;
  // The expected panel is built by the same function from the stored record, so equal bytes mean
  // that the player saw the pet as saved.
  core::run_on_logic([&] { 快速_宠物面板(panel, after); });
  std::string rest;
  // The packets from index 2 on are joined with spaces, to match the dump of a buffer that holds
  // them all in one piece.
  for (std::size_t i = 2; i < got.size(); ++i) rest += (rest.empty() ? "" : " ") + hex(got[i]);
  EXPECT_EQ(rest, hex(panel.取内容()));
  EXPECT_EQ(net_test::command_code(got.back()), 0xFFE3);
}

TEST_F(OnlineMonitor, PetEditorWithoutAFightingPetDoesNothing) {
  Player& with_pet = in_game(1, "监" + tag_ + "乙");
  give_fighting_pet(with_pet, 7002);
  Player& p = in_game(2, "监" + tag_ + "丁");
  open_editor_on(with_pet.id);
  // The list must be filled first, or its being empty after the second opening would prove
  // nothing.
  ASSERT_FALSE(core::ConsoleModel::instance().combo_items("属性修改.组合框2").empty());

  // The editor opened on a player without a fighting pet forgets the other's members.
  open_editor_on(p.id);
  EXPECT_TRUE(core::ConsoleModel::instance().combo_items("属性修改.组合框2").empty());
  set_editor_box("编辑框1", "99");
  EXPECT_TRUE(editor("按钮2", "click").effects.empty());
  EXPECT_TRUE(drain(p).empty());
  EXPECT_TRUE(drain(with_pet).empty());
  // The 99 must not have reached the pet of the player opened before, which is what a kept
  // selection would cause.
  EXPECT_EQ(stored_pet(1, 7002).integer("等级"), 10);
}

TEST_F(OnlineMonitor, EditorChangesTheRowOfACharacterOutOfTheGameAndSendsNothing) {
  // Someone in the game is needed to notice a packet sent by mistake; the edited character has no
  // connection to watch.
  Player& watcher = in_game(0, "监" + tag_ + "甲");
  character(1, "监" + tag_ + "丙");
  open_editor_on(id(1));
  EXPECT_EQ(editor_box("编辑框查询到名字"), "监" + tag_ + "丙");
  set_editor_box("编辑框查询到潜能", "321");
  EXPECT_TRUE(editor("按钮潜能", "click").effects.empty());
  EXPECT_EQ(stored(1).integer("潜能"), 321);
  set_editor_box("编辑框查询到等级", "50");
  editor("按钮修改等级", "click");
  EXPECT_EQ(stored(1).integer("等级"), 50);
  // The edit goes to the stored row alone. A cached document left behind would be a second copy of
  // a character who is not in the game.
  EXPECT_FALSE(文档缓存().exists(std::to_string(id(1)) + "角色"));
  EXPECT_TRUE(drain(watcher).empty());
  // No fighting pet out of the game: the pet list is empty.
  EXPECT_TRUE(core::ConsoleModel::instance().combo_items("属性修改.组合框2").empty());
}

}  // namespace
