// The online monitor window against the test MariaDB: the refresh, the row menu and the
// copy of a name, and the six rights buttons on the name box.
#include "console/online_monitor.h"

#include <future>

#include "console/gm_fixture.h"
#include "console/monitor_window.h"
#include "console/windows.h"

namespace {

using namespace gm_test;
using console::Effect;
using console::Outcome;
using console::PageValue;

class OnlineMonitor : public GmCommands {
 protected:
  void SetUp() override {
    GmCommands::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    core::run_on_logic([] {
      console::clear_handlers();
      console::创建启动窗口({.启动服务 = [] { return true; }, .请求停止 = [] {}});
      console::创建在线监控窗口();
    });
  }
  void TearDown() override {
    core::run_on_logic([] { console::clear_handlers(); });
    GmCommands::TearDown();
  }

  // The reply of an event or answer, once every chain it started has ended.
  static Outcome wait(std::function<void(console::Reply)> start) {
    auto done = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> reply = done->get_future();
    core::run_on_logic([&] { start([done](Outcome out) { done->set_value(std::move(out)); }); });
    EXPECT_EQ(reply.wait_for(10s), std::future_status::ready);
    Outcome out = reply.get();
    EXPECT_EQ(out.status, 200) << out.error;
    return out;
  }
  static Outcome event(const std::string& control, const std::string& name, PageValue value = {}) {
    return wait([&](console::Reply r) {
      console::run_event({std::string(console::k在线监控窗口), control, name, value}, std::move(r));
    });
  }
  static Outcome answer(std::uint64_t id, std::int64_t item) {
    return wait([&](console::Reply r) { console::run_answer(id, item, std::move(r)); });
  }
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
  static void set_box(const std::string& name, const std::string& text) {
    core::run_on_logic([&] {
      core::ConsoleModel::instance().set_edit(std::string(console::k在线监控窗口) + "." + name, text);
    });
  }
  static std::vector<std::vector<std::string>> rows() {
    return core::ConsoleModel::instance().list_rows("在线监控.超级列表框1");
  }
  std::string ban_of(int n) {
    auto r = account_sql_->query("SELECT ban FROM accounts WHERE sid = '" + std::to_string(sid(n)) + "'");
    return r.empty() ? "<none>" : r[0][0];
  }
};

TEST_F(OnlineMonitor, RefreshWritesTheStatusBarsAndOneRowPerCharacterInTheGame) {
  event("按钮1", "click");
  EXPECT_TRUE(rows().empty());
  auto& m = core::ConsoleModel::instance();
  EXPECT_EQ(m.status("在线监控.状态条1", 1), "客户连接数：0");
  EXPECT_EQ(m.status("在线监控.状态条2", 4).rfind("效验通讯组件：", 0), 0u);

  Player& p = in_game(1, "监" + tag_ + "乙");
  event("按钮1", "click");
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0][2], p.name);
  EXPECT_EQ(rows()[0][8], std::to_string(p.id));
  EXPECT_EQ(m.status("在线监控.状态条1", 1), "客户连接数：1");
}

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
  EXPECT_TRUE(event("超级列表框1", "rclick", std::int64_t{-1}).effects.empty());
  EXPECT_EQ(box("编辑框5"), "旧");

  Outcome menu = event("超级列表框1", "rclick", std::int64_t{0});
  ASSERT_EQ(kinds(menu), std::vector<std::string>{"menu"});
  std::vector<std::string> items;
  for (const console::MenuItem& item : menu.effects[0].items) items.push_back(item.text);
  EXPECT_EQ(items, (std::vector<std::string>{"复制名字", "属性修改", "快速发货"}));
  EXPECT_EQ(box("编辑框5"), std::to_string(id(1)));
  EXPECT_EQ(box("编辑框20"), "监" + tag_ + "甲");

  EXPECT_EQ(kinds(answer(menu.effects[0].id, 1)),
            (std::vector<std::string>{"clipboard:监" + tag_ + "甲", "message:复制成功"}));
  EXPECT_EQ(box("编辑框9"), "监" + tag_ + "甲");

  // A character no longer stored: nothing changes.
  menu = event("超级列表框1", "rclick", std::int64_t{1});
  EXPECT_EQ(kinds(answer(menu.effects.at(0).id, 1)), std::vector<std::string>{"message:没有这个角色"});
  EXPECT_EQ(box("编辑框9"), "监" + tag_ + "甲");

  // The tool windows that do not exist yet.
  menu = event("超级列表框1", "rclick", std::int64_t{0});
  EXPECT_EQ(kinds(answer(menu.effects.at(0).id, 3)), std::vector<std::string>{"message:载入失败"});
}

TEST_F(OnlineMonitor, RightsButtonsActOnTheNameBoxInItsMode) {
  account_row(1, account(1));
  character(1, "监" + tag_ + "甲");

  set_box("编辑框9", "监" + tag_ + "甲");
  EXPECT_TRUE(event("封角色按钮", "click").effects.empty());
  EXPECT_EQ(ban_of(1), "1");

  event("组合框1", "select", std::int64_t{1});
  set_box("编辑框9", std::to_string(id(1)));
  EXPECT_TRUE(event("解封角色按钮", "click").effects.empty());
  EXPECT_EQ(ban_of(1), "0");

  set_box("编辑框9", "无人" + tag_);
  event("组合框1", "select", std::int64_t{0});
  EXPECT_EQ(kinds(event("禁言", "click")), std::vector<std::string>{"message:没有这个角色"});
}

}  // namespace
