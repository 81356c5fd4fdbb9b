// 重置任务 and maintenance with players in the game over the real socket, against the test
// MariaDB and Memcached: the reset of both windows on the documents the server holds,
// nothing sent to the players; maintenance closes every connection, saves each player and
// refuses logins until it is released.
#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "console/config_window.h"
#include "console/gm_request.h"
#include "console/monitor_window.h"
#include "console/windows.h"
#include "core/console_model.h"
#include "net/session_fixture.h"
#include "support/wait_limits.h"

namespace {

using namespace std::chrono_literals;
using console::Outcome;
using console::PageEvent;
using console::PageValue;
using net_test::hex;
using test_support::ProtocolClient;

// The hundred fields both windows clear.
const char* const kCleared[] = {
    "帮派任务", "修法任务", "超级", "英雄会", "悬赏任务", "挑战掌门", "挑战官府", "刷道积分", "刷道积分1",
    "刷道积分2", "刷道积分3", "刷道积分4", "刷道积分5", "刷道积分6", "刷道积分7", "刷道积分8", "刷道积分9",
    "刷道积分10", "会员福利", "活跃抽奖", "阎罗是否签到", "八仙通关", "师门任务", "证道殿", "副本", "修行任务",
    "除暴任务", "助人为乐", "通天塔", "帮派挑战", "帮派日常", "统计经验", "统计道天", "统计道点", "统计潜能",
    "统计阵亡", "统计道次", "统计耗双", "统计耗宠双", "统计耗急急", "统计耗鸿蒙", "离线购买次数",
    "九天真君挑战次数", "冥炎", "七杀阵次数", "八仙次数", "上古次数", "万年次数", "天地星次数", "海盗次数",
    "超级BOSS次数", "魔化BOSS次数", "师门活跃度", "助人为乐活跃度", "除暴活跃度", "帮派任务活跃度", "副本活跃度",
    "修行活跃度", "十绝阵活跃度", "九天真君活跃度", "超级BOSS活跃度", "竞技场活跃度", "帮派日常挑战活跃度",
    "刷道活跃度", "武学历练活跃度", "通天塔活跃度", "斗宠大会活跃度", "八仙梦境活跃度", "修法任务活跃度",
    "镖行万里活跃度", "悬赏任务活跃度", "海盗入侵活跃度", "试道大会活跃度", "大乱斗活跃度", "材料收集活跃度",
    "宠物探索活跃度", "地狱深渊活跃度", "名人膜拜活跃度", "探案任务活跃度", "强帮之道活跃度", "地星", "天星",
    "天罡星活跃度", "地煞星活跃度", "文曲星活跃度", "上古万年", "上古妖王活跃度", "同甘共苦活跃度",
    "夫妻任务活跃度", "挑战掌门活跃度", "证道殿活跃度", "英雄会活跃度", "地图守护神活跃度", "擂台争霸活跃度",
    "法宝任务活跃度", "百年BOSS", "铲除妖王活跃度", "灵宠幻境活跃度", "世界BOSS活跃度", "十绝阵"};

constexpr const char* kMarkerReply = "4D 5A 00 00 00 00 00 00 00 06 B1 03 00 00 00 00";

class OnlineReset : public net_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    first_ = 1'640'000'000 + static_cast<int>(getpid() % 100000) * 4;
    remove_characters(first_, 4);
    ASSERT_TRUE(core::run_on_logic([] {
      console::clear_handlers();
      console::创建启动窗口({});
      console::创建配置窗口();
    }));
    core::ConsoleModel::instance().set_window_open("json配置窗口", true);
    ready_ = true;
  }
  void TearDown() override {
    if (ready_) {
      for (auto& c : clients_) c->close();
      wait_for_logouts();
      remove_characters(first_, 4);
      core::run_on_logic([] { console::clear_handlers(); });
      core::ConsoleModel::instance().reset();
    }
    SessionTest::TearDown();
  }

  int id(int n) const { return first_ + n; }
  int sid(int n) const { return 710'000'000 + (first_ - 1'640'000'000) + n; }

  // Character n with every counter of the reset at 7, in the game.
  ProtocolClient& in_game(int n) {
    const std::string name = "重置" + std::to_string(n) + "_" + std::to_string(getpid() % 100000);
    store_character(id(n), name, sid(n), 取时间戳(), [](角色文档& d) {
      for (const char* field : kCleared) d.set_int(field, 7);
      for (int i = 1; i <= 10; ++i) d.set_int("diy" + std::to_string(i), 2);
      d.set_int("战神挑战", 0);
      d.set_int("今日签到", 0);
      d.set_int("每日exp心得数", 0);
      d.set_int("每日tao心得数", 0);
      d.set_int("镇魔次数", 3);
      d.set_int("引魂位置", 9);
      d.set_int("引魂蟠次数", 2);
      d.set_text("今日引魂", "旧");
    });
    clients_.push_back(std::make_unique<ProtocolClient>(server_.port()));
    ProtocolClient& client = *clients_.back();
    login_ok(client, sid(n), "重置号" + std::to_string(n));
    封包写入类 enter;
    enter.写短整数(0x1060, true);
    enter.写文本(name);
    EXPECT_TRUE(client.send_packet(enter.取字节集()));
    quiet(client);
    return client;
  }
  // Reads what the client was sent up to now: B102 is answered B103 after it.
  static void quiet(ProtocolClient& client) {
    EXPECT_TRUE(client.send_packet_hex("B1 02"));
    while (auto packet = client.read_packet()) {
      if (hex(*packet) == kMarkerReply) return;
    }
    ADD_FAILURE() << "the marker reply never came";
  }
  // Nothing but the marker's reply: the reset sent the player nothing.
  static bool sent_nothing(ProtocolClient& client) {
    EXPECT_TRUE(client.send_packet_hex("B1 02"));
    auto packet = client.read_packet();
    return packet && hex(*packet) == kMarkerReply;
  }

  // A click and its reply, which waits for the work the click started.
  Outcome click(const std::string& window, const std::string& control, PageValue value = {}) {
    auto promise = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> reply = promise->get_future();
    EXPECT_TRUE(core::run_on_logic([&] {
      console::run_event(PageEvent{window, control, "click", value},
                         [promise](Outcome out) { promise->set_value(std::move(out)); });
    }));
    EXPECT_EQ(reply.wait_for(test_support::kWaitLimit), std::future_status::ready);
    Outcome out = reply.get();
    EXPECT_EQ(out.status, 200) << out.error;
    return out;
  }

  // The document the server holds for the character.
  角色文档 held(int n) {
    角色文档 d;
    core::run_on_logic([&] { d = 取角色(id(n)); });
    return d;
  }
  角色文档 stored(int n) {
    auto rows = game_sql_->query("SELECT `角色` FROM `角色` WHERE id = " + std::to_string(id(n)));
    return 角色文档::from_text(rows.empty() ? "" : rows[0][0]);
  }

  // The fields of the reset both windows share, and the soul-leading board laid anew.
  static void expect_reset(const 角色文档& d) {
    EXPECT_EQ(d.integer("战神挑战"), 5);
    EXPECT_EQ(d.integer("今日签到"), 1);
    EXPECT_EQ(d.integer("每日exp心得数"), 4);
    EXPECT_EQ(d.integer("每日tao心得数"), 4);
    for (const char* field : kCleared) {
      EXPECT_TRUE(d.has(field)) << field;
      EXPECT_EQ(d.integer(field), 0) << field;
    }
    EXPECT_TRUE(d.is_object("今日引魂"));
    EXPECT_EQ(d.integer("引魂位置"), 0);
    EXPECT_EQ(d.integer("引魂蟠次数"), 30);
  }

  bool ready_ = false;
  int first_ = 0;
  std::vector<std::unique_ptr<ProtocolClient>> clients_;
};

TEST_F(OnlineReset, TheMonitorsButtonResetsEveryoneInTheGameAndSendsNothing) {
  // Nobody in the game: the click changes nothing.
  click("启动窗口", "超级按钮12");
  ProtocolClient& first = in_game(0);
  ProtocolClient& second = in_game(1);
  quiet(first);  // the second's arrival
  const std::int32_t renewed = held(0).integer("刷新时间");

  click("启动窗口", "超级按钮12");
  for (int n : {0, 1}) {
    SCOPED_TRACE(n);
    const 角色文档 d = held(n);
    expect_reset(d);
    EXPECT_EQ(d.integer("竞技场剩余次数"), 5);  // absent before
    EXPECT_EQ(d.integer("镇魔次数"), 0);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(d.integer("diy" + std::to_string(i)), 2);
    EXPECT_EQ(d.integer("刷新时间"), renewed);
  }
  EXPECT_TRUE(sent_nothing(first));
  EXPECT_TRUE(sent_nothing(second));
  // Each click leaves its audit line.
  std::size_t audited = 0;
  for (const std::string& line : core::ConsoleModel::instance().log_lines(console::kGmAuditChannel)) {
    audited += line.find("控制台 启动窗口.超级按钮12 click") != std::string::npos;
  }
  EXPECT_EQ(audited, 2u);
}

TEST_F(OnlineReset, TheTwinClearsTheBossCountersAndLeavesTheArena) {
  in_game(0);
  click("json配置窗口", "超级按钮12");
  const 角色文档 d = held(0);
  expect_reset(d);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(d.integer("diy" + std::to_string(i)), 0);
  EXPECT_FALSE(d.has("竞技场剩余次数"));
  EXPECT_EQ(d.integer("镇魔次数"), 3);
}

TEST_F(OnlineReset, MaintenanceClosesEveryConnectionSavesEachPlayerAndRefusesLogins) {
  ProtocolClient& first = in_game(0);
  ProtocolClient& second = in_game(1);
  ProtocolClient waiting(server_.port());  // connected, not logged in
  ASSERT_TRUE(waiting.connected());
  click("启动窗口", "超级按钮12");  // changed in memory only

  click("启动窗口", "超级按钮6", true);
  EXPECT_TRUE(first.closed_within());
  EXPECT_TRUE(second.closed_within());
  EXPECT_TRUE(waiting.closed_within());
  wait_for_logouts();
  // Each player left through the logout: saved with what the server held.
  for (int n : {0, 1}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(stored(n).integer("战神挑战"), 5);
    EXPECT_FALSE(文档缓存().exists(std::to_string(id(n)) + "角色"));
  }

  ProtocolClient late(server_.port());
  put_entry(sid(2), "迟到", 0, "");
  auto refused = login(late, token_of(sid(2)));
  ASSERT_TRUE(refused);
  EXPECT_EQ(notice_text(*refused), "服务器维护中! ");
  EXPECT_TRUE(entry_exists(sid(2))) << "the entry is kept for the login after maintenance";

  click("启动窗口", "超级按钮6", false);
  ProtocolClient after(server_.port());
  login_ok(after, sid(2), "迟到");
}

}  // namespace
