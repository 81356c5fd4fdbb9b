// The agent and recharge-order windows against the test MariaDB: the account lists, an
// agent's orders and their emptying, and the recharge links reaching a player's client.
#include "console/agent_windows.h"

#include "console/gm_fixture.h"
#include "console/gm_request.h"
#include "core/config.h"
#include "core/text.h"
#include "support/paths.h"

namespace {

using namespace gm_test;
using console::Effect;
using console::Outcome;
using console::PageValue;

// 代理编号 takes only the exact spellings A1 to A20 and answers 0 for the rest. The strictness matters
// because each agent's orders sit in a table named after the code, as the TRUNCATE in SetUp shows.
// "A07" would be agent 7 by number, but it does not name the table A7, so it gives 0, as do "a7"
// and "A7 " with its trailing blank.
TEST(AgentWindowsText, AgentCodesAreA1ToA20Exactly) {
  const struct {
    const char* code;
    int n;
  } cases[] = {{"A1", 1}, {"A7", 7}, {"A20", 20}, {"A21", 0}, {"A0", 0}, {"a7", 0}, {"A07", 0}, {"", 0}, {"A", 0},
               {"A7 ", 0}, {"A1;DROP", 0}};
  for (const auto& c : cases) EXPECT_EQ(console::代理编号(c.code), c.n) << c.code;
}

// 金额文本 drops zeros only behind a decimal point, and the point with them when nothing is left:
// "10.50" becomes "10.5", "21.00" becomes "21", while "100" keeps its zeros. An empty sum reads
// "0".
TEST(AgentWindowsText, TotalsLoseTheirTrailingZeros) {
  const struct {
    const char *sum, *shown;
  } cases[] = {{"21.00", "21"}, {"10.50", "10.5"}, {"0.00", "0"}, {"", "0"}, {"100", "100"}, {"1234567.89", "1234567.89"}};
  for (const auto& c : cases) EXPECT_EQ(console::金额文本(c.sum), c.shown) << c.sum;
}

// Each test works like an operator at the page: it fills boxes, sends events with the static
// helpers, and then checks the effects that came back, the ConsoleModel and the database. The
// model and the handlers outlive a single test, so SetUp rebuilds them and TearDown clears the
// handlers.
class AgentWindows : public GmCommands {
 protected:
  void SetUp() override {
    GmCommands::SetUp();
    // A skip or a fatal failure in the base SetUp returns only from that function, so it has to be
    // asked about here before the database is used.
    if (IsSkipped() || HasFatalFailure()) return;
    core::run_on_logic([] {
      // Handlers left by an earlier test go first, so that those registered by 创建代理窗口 below are
      // the ones that answer.
      console::clear_handlers();
      auto& m = core::ConsoleModel::instance();
      m.define_window(core::kMainWindow, "启动窗口");
      m.define(std::string(core::kMainWindow) + ".编辑框1", core::ControlKind::edit);
      // The name typed into the main window is the text the agent system window is later expected
      // to show in its 标签4.
      m.set_edit(std::string(core::kMainWindow) + ".编辑框1", "值班员");
      // Defined here because the row menu's 修改 answers with an open effect for this window.
      m.define_window("在线监控", "在线监控");
      console::创建代理窗口();
      // Events reach open windows only.
      for (std::string_view window : {console::k代理系统窗口, console::k充值订单窗口, console::k代理连接窗口}) {
        m.set_window_open(window, true);
      }
    });
    // The order tests count rows exactly: A7 must hold just the two orders inserted there, and A8
    // must be empty.
    for (const char* agent : {"A7", "A8"}) ASSERT_TRUE(account_sql_->exec(std::string("TRUNCATE TABLE ") + agent));
  }
  void TearDown() override {
    // old_run_dir_ is filled only by the test that switches the run directory. The switch back
    // happens here, while run_dir_ still exists, since members are destroyed after TearDown.
    if (!old_run_dir_.empty()) core::set_run_directory(old_run_dir_);
    core::run_on_logic([] { console::clear_handlers(); });
    GmCommands::TearDown();
  }

  static std::string w(std::string_view window, const std::string& control) {
    return std::string(window) + "." + control;
  }
  static Outcome event(std::string_view window, const std::string& control, const std::string& name,
                       PageValue value = {}) {
    return window_event(window, control, name, std::move(value));
  }
  // Joins the texts of the message effects and ignores other kinds. The tests read an empty result
  // as an event that had nothing to complain about.
  static std::string message(const Outcome& out) {
    std::string text;
    for (const Effect& e : out.effects) {
      if (e.kind == Effect::Kind::message) text += e.text;
    }
    return text;
  }
  // The model hands out a label's text through the same edit() call as an edit box's, so this
  // reads both.
  static std::string label(std::string_view window, const std::string& control) {
    return core::ConsoleModel::instance().edit(w(window, control));
  }
  static std::vector<std::vector<std::string>> rows(std::string_view window) {
    return core::ConsoleModel::instance().list_rows(w(window, "超级列表框1"));
  }
  static void set_box(std::string_view window, const std::string& control, const std::string& text) {
    core::run_on_logic([&] { core::ConsoleModel::instance().set_edit(w(window, control), text); });
  }
  // The select event carries a position counted from 0, so agent 7 is sent as 6.
  static void choose_agent(std::string_view window, int n) { event(window, "代理列表", "select", std::int64_t{n - 1}); }

  // Account n with the agent window's columns.
  void agent_account(int n, const std::string& name, const std::string& agent, const std::string& cookie = "") {
    // Names, cookies and codes go through sql_quoted because the tests use names with an
    // apostrophe and outer blanks. The day is n % 9 + 1, which stays one digit behind the fixed 0:
    // account 1 gets 2026-01-02, account 8 gets 2026-01-09 and account 9 gets 2026-01-01.
    ASSERT_TRUE(account_sql_->exec(
        "INSERT INTO accounts (account, sid, safe, cookie, yaoqingma, regist_time, quanxian, ban, mac, pwds) VALUES (" +
        sql_quoted(name) + ", '" + std::to_string(sid(n)) + "', 's" + std::to_string(n) + "', " + sql_quoted(cookie) +
        ", " + sql_quoted(agent) + ", '2026-01-0" + std::to_string(n % 9 + 1) + "', '0', '0', 'mac" +
        std::to_string(n) + "', '3')"))
        << account_sql_->error();
  }
  // Gives the first cell as text. A query without rows gives "", which fails the comparison in the
  // caller instead of indexing an empty result.
  std::string count_of(const std::string& sql) {
    auto r = account_sql_->query(sql);
    return r.empty() ? "" : r[0][0];
  }
  // The row of the list whose account is the name; empty when none.
  static std::vector<std::string> row_of(const std::vector<std::vector<std::string>>& list, const std::string& name) {
    for (const auto& row : list) {
      if (row.size() > 1 && row[1] == name) return row;
    }
    return {};
  }

  test_support::TempDir run_dir_;
  std::string old_run_dir_;
};

TEST_F(AgentWindows, TheSystemWindowOpensTheOtherThree) {
  core::run_on_logic([] {
    // SetUp opened this window directly. Closing it first means that the button clicks below get
    // through only if 打开代理系统 opened it again.
    core::ConsoleModel::instance().set_window_open(console::k代理系统窗口, false);
    console::打开代理系统();
  });
  EXPECT_TRUE(core::ConsoleModel::instance().windows().size() > 0);
  auto& m = core::ConsoleModel::instance();
  EXPECT_TRUE(m.window_exists(console::k代理系统窗口));
  // Before the first read the label carries no number; a read replaces it with 总数： and the count.
  EXPECT_EQ(label(console::k代理系统窗口, "标签1"), "注册总数：");
  EXPECT_EQ(label(console::k代理系统窗口, "标签4"), "值班员");
  const auto agents = m.combo_items(w(console::k代理系统窗口, "代理列表"));
  ASSERT_EQ(agents.size(), 20u);
  EXPECT_EQ(agents.front().text, "A1");
  EXPECT_EQ(agents.back().text, "A20");
  const struct {
    const char* button;
    std::string_view window;
  } buttons[] = {{"按钮2", console::k充值订单窗口}, {"按钮3", console::k代理连接窗口}, {"按钮4", console::k代理教程窗口}};
  for (const auto& b : buttons) {
    const Outcome out = event(console::k代理系统窗口, b.button, "click");
    // Fatal, because the next lines index effects[0].
    ASSERT_EQ(out.effects.size(), 1u) << b.button;
    EXPECT_EQ(out.effects[0].kind, Effect::Kind::open);
    EXPECT_EQ(out.effects[0].window, b.window);
    EXPECT_FALSE(out.effects[0].modal);
  }
  // The two invite-code boxes show their hints on hover.
  EXPECT_EQ(m.hint(w(console::k代理系统窗口, "编辑框3")), "输入要查询代理的的邀请码");
  EXPECT_EQ(m.hint(w(console::k充值订单窗口, "编辑框2")), "输入要查询的邀请码");
}

TEST_F(AgentWindows, AccountSearchByNameOrEveryAccount) {
  // The last two names differ only in their outer blanks, so a search that trimmed the typed text
  // would find the wrong account.
  const std::string quoted = "o'代" + tag_, blank = " 空" + tag_ + " ", plain = "空" + tag_;
  agent_account(1, quoted, "A7", "https://pay.example/x");
  agent_account(2, blank, "A7");
  agent_account(3, plain, "A8");

  // A blank box lists every account, without passwords.
  set_box(console::k代理系统窗口, "编辑框1", "  ");
  EXPECT_EQ(message(event(console::k代理系统窗口, "按钮_读取数据", "click")), "");
  // The expected total is asked of the database rather than fixed at 3, so accounts from elsewhere
  // in the table do no harm.
  const std::string total = count_of("SELECT COUNT(*) FROM accounts");
  EXPECT_EQ(label(console::k代理系统窗口, "标签1"), "总数：" + total);
  const auto all = rows(console::k代理系统窗口);
  EXPECT_EQ(std::to_string(all.size()), total);
  // The cells follow the list's column order, which is not the INSERT's: sid comes first and the
  // account name second. This is why row_of and the checks below look at index 1.
  EXPECT_EQ(row_of(all, quoted), (std::vector<std::string>{std::to_string(sid(1)), quoted, "s1", "https://pay.example/x",
                                                           "A7", "2026-01-02", "0", "0", "mac1", "3"}));

  // A name, blanks and quotes included, finds that account only.
  const struct {
    std::string typed;
    std::string found;
  } names[] = {{quoted, quoted}, {blank, blank}, {plain, plain}};
  for (const auto& n : names) {
    set_box(console::k代理系统窗口, "编辑框1", n.typed);
    EXPECT_EQ(message(event(console::k代理系统窗口, "按钮_读取数据", "click")), "") << n.typed;
    const auto found = rows(console::k代理系统窗口);
    ASSERT_EQ(found.size(), 1u) << n.typed;
    EXPECT_EQ(found[0][1], n.found);
    EXPECT_EQ(label(console::k代理系统窗口, "标签1"), "总数：1");
  }

  // Nobody: the message, and the list stays.
  set_box(console::k代理系统窗口, "编辑框1", "无此号" + tag_);
  EXPECT_EQ(message(event(console::k代理系统窗口, "按钮_读取数据", "click")), "没有注册记录！");
  // The one row still listed is that of the loop's last search, the name without blanks.
  ASSERT_EQ(rows(console::k代理系统窗口).size(), 1u);
  EXPECT_EQ(rows(console::k代理系统窗口)[0][1], plain);
}

TEST_F(AgentWindows, AgentRegistrationsAndTheRowMenu) {
  agent_account(1, "代一" + tag_, "A7", "https://pay.example/a");
  agent_account(2, "代二" + tag_, "A7", "javascript:alert(1)");
  agent_account(3, "代三" + tag_, "A8");
  choose_agent(console::k代理系统窗口, 7);
  EXPECT_EQ(message(event(console::k代理系统窗口, "按钮1", "click")), "");
  const auto listed = rows(console::k代理系统窗口);
  EXPECT_FALSE(row_of(listed, "代一" + tag_).empty());
  EXPECT_FALSE(row_of(listed, "代二" + tag_).empty());
  EXPECT_TRUE(row_of(listed, "代三" + tag_).empty());
  // Cell 4 is the invite code. The test looks for its own accounts and checks this cell, rather
  // than counting rows, so other A7 accounts may be present.
  for (const auto& row : listed) EXPECT_EQ(row[4], "A7");

  // A19 stands for an agent without players; the test relies on no account carrying that code.
  choose_agent(console::k代理系统窗口, 19);
  EXPECT_EQ(message(event(console::k代理系统窗口, "按钮1", "click")), "您当前代理名下还没有注册玩家！");
  EXPECT_EQ(rows(console::k代理系统窗口), listed);

  // A double-click shows the cookie and hands it to the page, which opens only http(s).
  int first = 0;
  // The list events name a row by its position, so the position of the first account is searched
  // for here.
  for (; first < static_cast<int>(listed.size()) && listed[first][1] != "代一" + tag_; ++first) {
  }
  Outcome out = event(console::k代理系统窗口, "超级列表框1", "dblclick", std::int64_t{first});
  ASSERT_EQ(out.effects.size(), 2u);
  EXPECT_EQ(out.effects[0].kind, Effect::Kind::message);
  EXPECT_EQ(out.effects[0].text, "https://pay.example/a");
  EXPECT_EQ(out.effects[1].kind, Effect::Kind::url);

  // The row menu: 删除 never, 修改 with a row, and 修改 opens the online monitor modal.
  out = event(console::k代理系统窗口, "超级列表框1", "rclick", std::int64_t{first});
  ASSERT_EQ(out.effects.size(), 1u);
  ASSERT_EQ(out.effects[0].kind, Effect::Kind::menu);
  ASSERT_EQ(out.effects[0].items.size(), 2u);
  EXPECT_FALSE(out.effects[0].items[0].enabled);
  EXPECT_TRUE(out.effects[0].items[1].enabled);
  // The answer goes back with the id of the menu effect, and the value 2 picks the second entry,
  // items[1], which is 修改.
  const Outcome chosen =
      window_reply([&](console::Reply r) { console::run_answer(out.effects[0].id, std::int64_t{2}, std::move(r)); });
  ASSERT_EQ(chosen.effects.size(), 1u);
  EXPECT_EQ(chosen.effects[0].kind, Effect::Kind::open);
  EXPECT_EQ(chosen.effects[0].window, "在线监控");
  EXPECT_TRUE(chosen.effects[0].modal);
}

TEST_F(AgentWindows, OrdersAreListedTotalledAndEmptiedAfterAQuestion) {
  // Two orders of 10.5 make 21.00, so the total label also shows the trimming: "21", while a row
  // keeps its "10.50". The orders differ in shifoulingqu, which is read back in cell 3.
  ASSERT_TRUE(account_sql_->exec("INSERT INTO A7 (zhanghao, rmb, shifoulingqu) VALUES ('甲" + tag_ + "', 10.5, 0), ('乙" +
                                 tag_ + "', 10.5, 1)"));
  choose_agent(console::k充值订单窗口, 7);
  EXPECT_EQ(message(event(console::k充值订单窗口, "按钮1", "click")), "");
  const auto orders = rows(console::k充值订单窗口);
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(orders[0][0], "10.50");
  EXPECT_EQ(orders[0][1], "甲" + tag_);
  EXPECT_EQ(orders[1][3], "1");
  EXPECT_EQ(label(console::k充值订单窗口, "标签1"), "订单总数：2");
  EXPECT_EQ(label(console::k充值订单窗口, "标签4"), "总金额：21");

  choose_agent(console::k充值订单窗口, 8);
  EXPECT_EQ(message(event(console::k充值订单窗口, "按钮1", "click")), "没有充值记录");
  // As with the account list, a read that finds nothing leaves the earlier rows standing.
  EXPECT_EQ(rows(console::k充值订单窗口), orders);

  // Emptying asks first: No keeps the table, Yes empties it and leaves an audit line.
  choose_agent(console::k充值订单窗口, 7);
  // Each call clicks the button anew and returns the id of the question it raised. The checks are
  // EXPECT because a fatal assertion cannot stand in a lambda that returns a value; the empty case
  // therefore yields id 0 instead of reading effects[0].
  const auto ask = [&] {
    const Outcome out = event(console::k充值订单窗口, "按钮2", "click");
    EXPECT_EQ(out.effects.size(), 1u);
    EXPECT_EQ(out.effects.empty() ? "" : out.effects[0].text, "确定清空代理A7所有充值订单？");
    return out.effects.empty() ? std::uint64_t{0} : out.effects[0].id;
  };
  Outcome answered = window_reply([&](console::Reply r) { console::run_answer(ask(), std::string("no"), std::move(r)); });
  EXPECT_EQ(message(answered), "");
  EXPECT_EQ(count_of("SELECT COUNT(*) FROM A7"), "2");
  // Taken before the Yes, so that only audit lines written from here on count. The line sought
  // names the 2 rows that were removed.
  const std::size_t audited = audit_lines().size();
  answered = window_reply([&](console::Reply r) { console::run_answer(ask(), std::string("yes"), std::move(r)); });
  ASSERT_EQ(answered.effects.size(), 1u);
  EXPECT_EQ(answered.effects[0].text, "清除代理A7所有充值订单成功");
  EXPECT_EQ(answered.effects[0].title, "温馨提示：");
  EXPECT_EQ(count_of("SELECT COUNT(*) FROM A7"), "0");
  bool logged = false;
  for (std::size_t i = audited; i < audit_lines().size(); ++i) {
    logged = logged || audit_lines()[i].find("清空代理订单 代理:\"A7\" 行数:\"2\" 成功") != std::string::npos;
  }
  EXPECT_TRUE(logged);

  // A code outside A1-A20, typed, is neither listed nor emptied.
  core::run_on_logic([] {
    auto& m = core::ConsoleModel::instance();
    // The selection is dropped first so that the typed text is what the box holds. accounts is a
    // real table in the same database, so a name passed unchecked into the SQL would list or empty
    // the players' accounts.
    m.combo_select(std::string(console::k充值订单窗口) + ".代理列表", -1);
    m.set_edit(std::string(console::k充值订单窗口) + ".代理列表", "accounts");
  });
  EXPECT_EQ(message(event(console::k充值订单窗口, "按钮1", "click")), "没有充值记录");
  EXPECT_EQ(message(event(console::k充值订单窗口, "按钮2", "click")), "只能清空代理A1到A20的充值订单");
}

TEST_F(AgentWindows, SavedLinksReachThePlayerWithoutARestart) {
  // Both files are copied into the temporary directory, so the save below changes the copy and
  // leaves the samples alone. The directory is switched before 初始化存取 and before the player enters.
  run_dir_.write("/墨川配置/充值连接.json", test_support::sample_file("墨川配置/充值连接.json"));
  run_dir_.write("/配置.json", test_support::sample_file("配置.json"));
  old_run_dir_ = core::run_directory();
  core::set_run_directory(run_dir_.path());
  core::初始化存取();
  // The last argument puts the player under agent A7, whose link is the one changed below.
  Player& p = in_game(1, "链" + tag_ + "乙", false, 1000, "A7");

  // The click opens the link window with its boxes filled from the file: 连接1 has a link and 连接7 is
  // still empty.
  EXPECT_EQ(event(console::k代理系统窗口, "按钮3", "click").effects.size(), 1u);
  EXPECT_EQ(label(console::k代理连接窗口, "连接1"), "http://127.0.0.1/pay/a1");
  EXPECT_EQ(label(console::k代理连接窗口, "连接7"), "");
  set_box(console::k代理连接窗口, "连接7", "https://pay.example/a7");
  EXPECT_EQ(message(event(console::k代理连接窗口, "按钮1", "click")), "保存成功");
  配置表 file;
  std::string text;
  // Read back from disk, not from the model, to show that the save reached the file. The A1 link
  // must survive a save that changed only A7.
  ASSERT_TRUE(core::read_text_file(core::run_path("/墨川配置/充值连接.json"), text));
  ASSERT_TRUE(file.parse(text));
  EXPECT_EQ(file.text("//充值连接.代理A7充值连接"), "https://pay.example/a7");
  EXPECT_EQ(file.text("//充值连接.代理A1充值连接"), "http://127.0.0.1/pay/a1");

  ASSERT_TRUE(p.client->send_packet_hex("F9 08 75 3F"));
  const auto packets = drain(p);
  ASSERT_FALSE(packets.empty());
  封包写入类 link;
  // The expected bytes are built with the game's own packet writer, so the text has the form it
  // has in a packet. They are searched for inside the first answer, since other fields may
  // surround them.
  link.写文本("https://pay.example/a7");
  EXPECT_NE(net_test::hex(packets[0]).find(net_test::hex(link.取字节集())), std::string::npos) << net_test::hex(packets[0]);
}

}  // namespace
