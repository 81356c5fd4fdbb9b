// The compensation mail window against the test MariaDB, with players in the game.
#include "console/compensation_mail.h"

#include "console/gm_fixture.h"
#include "console/windows.h"
#include "support/wait_limits.h"

namespace {

using namespace gm_test;
using console::Effect;
using console::Outcome;
using console::PageValue;

// The reward text is one entry of the form #Ikind|name#rcount#I. The last argument is a suffix set
// straight after the name and before the count, and an entry without a name repeats its kind
// there, so the part after the bar is filled in either way.
TEST(RewardText, EntriesNameTheKindWhenTheyHaveNoName) {
  EXPECT_EQ(console::生成奖励文本_Vey("金元宝", "", 100, ""), "#I金元宝|金元宝#r100#I");
  EXPECT_EQ(console::生成奖励文本_Vey("物品", "九尾狐", 1, "·金相性·24级"), "#I物品|九尾狐·金相性·24级#r1#I");
  EXPECT_EQ(console::生成奖励文本_Vey("宠物", "玄武", 1, "(神兽)"), "#I宠物|玄武(神兽)#r1#I");
}

// Each test starts with freshly registered handlers, an open window and an empty reward list. The
// boxes live in the process-wide ConsoleModel under the key window name, dot, control name, so the
// helpers below read and write them there rather than through the page.
class CompensationMail : public GmCommands {
 protected:
  void SetUp() override {
    GmCommands::SetUp();
    // A skip or a fatal failure inside the base SetUp leaves only that function, so it has to be
    // checked here before anything more is built on it.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("宠物类型"));
    core::run_on_logic([] {
      console::clear_handlers();
      console::创建邮件系统窗口();
      console::open_window(console::k邮件系统窗口);
      // The model outlives a test: the list another test built would be sent too.
      core::ConsoleModel::instance().set_edit(std::string(console::k邮件系统窗口) + ".编辑框1", "");
    });
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when SetUp skipped or failed. The steps run in the reverse
    // order of SetUp: the handlers go first, then the table, then the base fixture.
    core::run_on_logic([] { console::clear_handlers(); });
    test_support::unload_table("宠物类型");
    GmCommands::TearDown();
  }

  static Outcome event(const std::string& control, const std::string& name, PageValue value = {}) {
    return window_event(console::k邮件系统窗口, control, name, std::move(value));
  }
  static Outcome click(const std::string& control) { return event(control, "click"); }
  // Joins the texts of all message effects without a separator, so comparing with one exact text
  // also fails when a second message came along.
  static std::string message(const Outcome& out) {
    std::string text;
    for (const Effect& e : out.effects) {
      if (e.kind == Effect::Kind::message) text += e.text;
    }
    return text;
  }
  // Returns the id of the first question in the reply, or 0 when nothing was asked.
  static std::uint64_t question(const Outcome& out) {
    for (const Effect& e : out.effects) {
      if (e.kind == Effect::Kind::question) return e.id;
    }
    return 0;
  }
  static std::string box(const std::string& name) {
    return core::ConsoleModel::instance().edit(std::string(console::k邮件系统窗口) + "." + name);
  }
  // Writes the model directly and raises no change event, so no handler sees the new text until a
  // later click. The lambda borrows its arguments by reference, which relies on run_on_logic
  // returning only after it has run.
  static void set_box(const std::string& name, const std::string& text) {
    core::run_on_logic([&] {
      core::ConsoleModel::instance().set_edit(std::string(console::k邮件系统窗口) + "." + name, text);
    });
  }
  static bool visible(const std::string& name) {
    return core::ConsoleModel::instance().visible(std::string(console::k邮件系统窗口) + "." + name);
  }
  static bool send_enabled() { return core::ConsoleModel::instance().enabled("邮件系统.发送补偿按钮"); }
  // The select event carries a position, not a text, so the type is looked up in the combo box's
  // own items. This keeps the tests independent of the order of the types.
  static void choose(const std::string& type) {
    const auto items = core::ConsoleModel::instance().combo_items("邮件系统.发送类型_组合框");
    int index = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].text == type) index = static_cast<int>(i);
    }
    // A fatal assertion here leaves only this helper; the calling test goes on with the type that
    // was selected before.
    ASSERT_GE(index, 0) << type;
    event("发送类型_组合框", "select", std::int64_t{index});
  }
};

TEST_F(CompensationMail, TheTypeShowsTheGroupsItNeeds) {
  const struct {
    const char* type;
    bool affinity, level, name;
  } cases[] = {
      {"法宝", true, true, true}, {"宠物", false, false, true}, {"物品", false, false, true},
      {"首饰", false, false, true}, {"经验", false, false, false},
  };
  for (const auto& c : cases) {
    choose(c.type);
    EXPECT_EQ(visible("分组框_法宝相性"), c.affinity) << c.type;
    EXPECT_EQ(visible("分组框_等级"), c.level) << c.type;
    EXPECT_EQ(visible("分组框_邮件法宝装备宠物名"), c.name) << c.type;
  }
  // Read after the whole loop, so the types chosen after 宠物 must also have left the count at 1.
  EXPECT_EQ(box("编辑框2"), "1") << "宠物 sets the count to 1";
  // 法宝 comes first because it shows all three groups. After 经验 the name group is hidden already,
  // and 金元宝 would have nothing to hide.
  choose("法宝");
  choose("金元宝");
  EXPECT_FALSE(visible("分组框_邮件法宝装备宠物名"));
  EXPECT_TRUE(visible("分组框_等级"));
}

TEST_F(CompensationMail, AddBuildsTheListAndClearEmptiesIt) {
  EXPECT_FALSE(send_enabled());
  // The rows run in order against one growing list. 法宝 is written under the kind 物品, and its
  // affinity and level are what the window supplies, as the test sets neither. A count is read
  // from its leading digits, so 12abc gives 12, while 0 and -5 are refused.
  const struct {
    const char* type;
    const char* name;
    const char* count;
    const char* entry;  // "" refused
  } cases[] = {
      {"金元宝", "", "100", "#I金元宝|金元宝#r100#I"},
      {"法宝", "九尾狐", "1", "#I物品|九尾狐·随机相性·24级#r1#I"},
      {"宠物", "金翅鸢", "1", "#I宠物|金翅鸢(变异)#r1#I"},
      {"宠物", "仙阳剑", "1", "#I宠物|仙阳剑(精怪)#r1#I"},
      {"宠物", "玄武", "1", "#I宠物|玄武(神兽)#r1#I"},
      {"宠物", "无名兽", "1", "#I宠物|无名兽(野生)#r1#I"},
      {"物品", "回春散", "12abc", "#I物品|回春散#r12#I"},
      {"物品", "回春散", "0", ""},
      {"物品", "回春散", "-5", ""},
  };
  std::string list;
  for (const auto& c : cases) {
    choose(c.type);
    set_box("编辑框4", c.name);
    set_box("编辑框2", c.count);
    const Outcome out = click("添加补偿");
    if (*c.entry == '\0') {
      EXPECT_EQ(message(out), "数量必须大于0的整数") << c.count;
    } else {
      list += std::string(c.entry) + "\r\n";
      EXPECT_TRUE(send_enabled());
    }
    // The whole box is compared after every row: an accepted entry must be appended to the earlier
    // ones, and a refused one must leave them as they were.
    EXPECT_EQ(box("编辑框1"), list) << c.type << " " << c.name;
  }
  click("清空补偿");
  EXPECT_EQ(box("编辑框1"), "");
  EXPECT_FALSE(send_enabled());
}

TEST_F(CompensationMail, MailToOneCharacterInTheGame) {
  Player& p = in_game(1, "补" + tag_ + "乙");
  // This character exists only in the database, which separates the offline answer from the one
  // for an unknown name.
  character(2, "补" + tag_ + "丙");
  set_box("编辑框1", "#I金元宝|金元宝#r100#I\r\n#I银元宝|银元宝#r5#I\r\n");
  set_box("编辑框_邮件标题", "维护补偿");
  set_box("编辑框_邮件内容", "感谢耐心");

  set_box("发货接受人", p.name);
  EXPECT_EQ(message(click("单人发送补偿")), "发送完毕");
  const std::vector<字节集> got = drain(p);
  ASSERT_EQ(net_test::commands_of(got), "A001");
  // The online player's mailbox is read from the document cache, under the id followed by 邮件; the
  // offline character's is checked through stored_mailbox below.
  const 配置表 mailbox = 配置表::from_text(文档缓存().get_text(std::to_string(id(1)) + "邮件"));
  ASSERT_EQ(mailbox.member_names().size(), 1u);
  const std::string mail = "//" + mailbox.member_names()[0];
  EXPECT_EQ(mailbox.text(mail + ".title"), "维护补偿");
  EXPECT_EQ(mailbox.text(mail + ".msg"), "感谢耐心");
  // The line breaks between the entries of the box are gone in the attachment.
  EXPECT_EQ(mailbox.text(mail + ".attachment"), "#I金元宝|金元宝#r100#I#I银元宝|银元宝#r5#I");
  // A mail lives three days: 3 * 86400 = 259200 seconds.
  EXPECT_EQ(mailbox.integer64(mail + ".expired_time") - mailbox.integer64(mail + ".create_time"), 3 * 86400);

  set_box("发货接受人", "补" + tag_ + "丙");
  EXPECT_EQ(message(click("单人发送补偿")), "有这个人。但他不在线");
  set_box("发货接受人", "无人" + tag_);
  EXPECT_EQ(message(click("单人发送补偿")), "没有这个角色");
  EXPECT_TRUE(stored_mailbox(2).member_names().empty());
}

// Four characters cover the cases: 1 is in the game, 2 is offline, 3 has a stored mailbox that
// does not parse, and 4 has a good stored mailbox but a broken cached copy. The first two must get
// the mail, the last two must keep exactly what they had.
TEST_F(CompensationMail, SendToAllReachesEveryRowButNeverAnUnreadableMailbox) {
  Player& p = in_game(1, "补" + tag_ + "乙");
  character(2, "补" + tag_ + "丙");
  ASSERT_TRUE(game_sql_->exec("INSERT INTO `数据` (id, `邮件json`) VALUES (" + std::to_string(id(2)) + ", '')"));
  character(3, "补" + tag_ + "丁");
  const std::string broken = "{not json";
  ASSERT_TRUE(game_sql_->exec("INSERT INTO `数据` (id, `邮件json`) VALUES (" + std::to_string(id(3)) + ", '" +
                              broken + "')"));
  // Its stored mailbox is fine, but the copy the cache still holds does not open: saved
  // with the mail alone, it would replace the stored mails at the next save job.
  character(4, "补" + tag_ + "戊");
  const std::string old_box = R"({"5":{"id":5,"title":"旧信","expired_time":2000000000}})";
  ASSERT_TRUE(game_sql_->exec("INSERT INTO `数据` (id, `邮件json`) VALUES (" + std::to_string(id(4)) + ", '" +
                              old_box + "')"));
  const std::string cached_key = std::to_string(id(4)) + "邮件";
  ASSERT_TRUE(文档缓存().set(cached_key, broken));
  choose("金元宝");
  set_box("编辑框2", "100");
  click("添加补偿");

  // The send button checks the count box too, even though the list already holds a valid entry.
  set_box("编辑框2", "0");
  EXPECT_EQ(message(click("发送补偿按钮")), "数量必须大于0的整数");
  // With 2 in the box the offline character still gets a single mail, and its attachment keeps the
  // 100 from the list.
  set_box("编辑框2", "2");
  Outcome asked = click("发送补偿按钮");
  ASSERT_NE(question(asked), 0u);
  // Cancel must send nothing. The later click asks again, so the ok answers a question of its own.
  window_reply([&](console::Reply r) { console::run_answer(question(asked), std::string("cancel"), std::move(r)); });
  EXPECT_TRUE(drain(p).empty());

  asked = click("发送补偿按钮");
  const Outcome done =
      window_reply([&](console::Reply r) { console::run_answer(question(asked), std::string("ok"), std::move(r)); });
  // rfind from position 0 that returns 0 means "starts with"; the totals after it are left open.
  EXPECT_EQ(message(done).rfind("在线发送补偿完毕。总共", 0), 0u) << message(done);
  EXPECT_EQ(net_test::commands_of(drain(p)), "A001");
  const 配置表 offline = stored_mailbox(2);
  ASSERT_EQ(offline.member_names().size(), 1u);
  EXPECT_EQ(offline.text("//" + offline.member_names()[0] + ".title"), "全服补偿");
  EXPECT_EQ(offline.text("//" + offline.member_names()[0] + ".attachment"), "#I金元宝|金元宝#r100#I");
  // Read as the raw column, because the text must survive unchanged and cannot be compared as a
  // parsed mailbox.
  const auto rows = game_sql_->query("SELECT `邮件json` FROM `数据` WHERE id = " + std::to_string(id(3)));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], broken);
  // The save job is run by hand and waited for, since a wrongly changed cache entry would reach
  // the row only now.
  core::run_on_logic([] { _定时存档_周期事件(); });
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  EXPECT_EQ(titles(stored_mailbox(4)), std::vector<std::string>{"旧信"});
  EXPECT_EQ(文档缓存().get_text(cached_key), broken);
}

}  // namespace
