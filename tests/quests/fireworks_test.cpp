// The firework event over the real socket: the event window (D3 68 → D3 5F), setting off
// (D3 62) and crafting (D3 64), with the burning window set from the monitor window's
// boxes as the operator edits them, and the server counters written behind into a
// "/data/全福利.json" of the test's own run directory.
#include "quests/activities/fireworks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console/monitor_window.h"
#include "console/windows.h"
#include "core/console_model.h"
#include "core/thread_pool.h"
#include "core/time_helpers.h"
#include "items/item_fixture.h"
#include "net/hex_bytes.h"
#include "net/packet_fields.h"
#include "support/concurrency.h"
#include "support/paths.h"
#include "world/frames.h"

namespace fireworks_test {

using items_test::stack_json;
using net_test::be32;
using world_test::text8;

constexpr const char* kWelfare = R"({
  "签到": {"1": "超级女娲石", "2": "天星石"},
  "烟花大会": {"全服燃放": 7, "全服收集": 3}
})";
const std::string kRefused = "#R烟花大会#n还未到燃放时间，无法燃放#R烟花";
constexpr const char* kBlossom = "人气烟花·盛世繁花";

std::string set_off(int kind, int flag) {
  return "D3 62 " + be32(kind).substr(9) + " " + be32(flag).substr(9);
}
std::string payload(const 字节集& packet) { return net_test::hex(std::span(packet).subspan(10)); }
std::vector<std::string> payloads(const std::vector<字节集>& packets) {
  std::vector<std::string> out;
  for (const 字节集& p : packets) out.push_back(payload(p));
  return out;
}
std::string tip(const std::string& text) { return "1F E5 " + world_test::text16(text) + " 00 00"; }

class Fireworks : public items_test::ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The counters' file is written on the worker pool.
    ASSERT_TRUE(core::线程池().创建(2, 2));
    pool_ = true;
    old_dir_ = core::run_directory();
    core::set_run_directory(dir_.path());
    dir_.write("/data/全福利.json", kWelfare);
    ASSERT_TRUE(test_support::set_table("全福利", kWelfare));
    载入烟花大会();
    core::ConsoleModel::instance().reset();
    console::clear_handlers();
    logic([] { console::创建启动窗口({}); });
    at(2026, 1, 1, 19, 0, 0);
  }
  void TearDown() override {
    // A write behind still under way goes to this directory, not the next test's.
    if (pool_) {
      EXPECT_TRUE(test_support::eventually([&] { return counters() == written(); }));
      core::线程池().停止(0);
    }
    logic([] { 置烟花燃放窗口("", ""); });
    console::clear_handlers();
    core::ConsoleModel::instance().reset();
    test_support::unload_table("全福利");
    if (!old_dir_.empty()) core::set_run_directory(old_dir_);
    ItemTest::TearDown();
  }

  // The operator edits a box of the monitor window.
  void type(const std::string& box, const std::string& text) {
    console::Outcome out;
    logic([&] { out = console::run_event({std::string(core::kMainWindow), box, "change", console::PageValue{text}}); });
    EXPECT_EQ(out.status, 200) << out.error;
  }
  void open_window(const std::string& from, const std::string& to) {
    type("编辑框4", from);
    type("编辑框7", to);
  }
  // Player 0 in town with the members and the bag; a later call starts the same player
  // afresh.
  Player in_town(const std::string& members, const std::string& bag = "{}") {
    if (!player_) player_ = player(0);
    const Player p = *player_;
    cache(p.id, "背包", bag);
    character(p.id, members);
    logic([&] {
      坐标记录 target;
      客户表().置坐标(p.connection, 坐标记录{30, 40, 0, 5000}, target, false);
    });
    received(p);
    return p;
  }
  std::vector<std::string> send(const Player& p, const std::string& hex) {
    EXPECT_TRUE(p.client->send_packet_hex(hex));
    return payloads(received(p));
  }
  配置表 file() { return 配置表::from_text(dir_.read("/data/全福利.json")); }
  std::string written() { return file().object("烟花大会").dump(); }
  // The counters as the event window shows them.
  std::string counters() {
    if (!watcher_) watcher_ = player(1);
    const std::vector<std::string> got = send(*watcher_, "D3 68");
    if (got.size() != 1) return "?";
    封包读取类 r(十六进制到字节集(got[0]));
    r.跳过(2 + 16);
    const std::int32_t made = r.读整数();
    const std::int32_t burnt = r.读整数();
    return R"({"全服燃放":)" + std::to_string(burnt) + R"(,"全服收集":)" + std::to_string(made) + "}";
  }
  static std::int32_t stamp(int y, int mo, int d, int h, int mi, int s) {
    at(y, mo, d, h, mi, s);
    return 取时间戳();
  }

  test_support::TempDir dir_;
  std::string old_dir_;
  std::optional<Player> player_;
  std::optional<Player> watcher_;
  bool pool_ = false;
};

TEST_F(Fireworks, BoxTextsAreLocalDateTimes) {
  const std::int32_t eight_pm = stamp(2026, 1, 1, 20, 0, 0);
  const std::int32_t leap = stamp(2024, 2, 29, 23, 59, 59);
  const struct {
    const char* text;
    std::optional<std::int32_t> stamp;
  } cases[] = {
      {"2026年1月1日20时0分0秒", eight_pm},
      {"2024年2月29日23时59分59秒", leap},
      {"2026-01-01 20:00:00", std::nullopt},
      {"2025年2月29日0时0分0秒", std::nullopt},
      {"2026年1月1日24时0分0秒", std::nullopt},
      {"2026年1月1日20时0分0秒后", std::nullopt},
      {"2026年1月1日20时0分", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(烟花时间(c.text), c.stamp);
  }
}

// Start included, end not; a box that is no date-time closes the window.
TEST_F(Fireworks, TheWindowHoldsFromItsStartToBeforeItsEnd) {
  logic([] { 置烟花燃放窗口("2026年1月1日20时0分0秒", "2026年1月1日21时0分0秒"); });
  const struct {
    int hour, minute, second;
    bool open;
  } cases[] = {{19, 59, 59, false}, {20, 0, 0, true}, {20, 59, 59, true}, {21, 0, 0, false}};
  for (const auto& c : cases) {
    at(2026, 1, 1, c.hour, c.minute, c.second);
    bool open = false;
    logic([&] { open = 烟花时段(); });
    EXPECT_EQ(open, c.open) << c.hour << ":" << c.minute << ":" << c.second;
  }
  at(2026, 1, 1, 20, 30, 0);
  bool open = true;
  logic([&] {
    置烟花燃放窗口("2026年1月1日20时0分0秒", "明晚");
    open = 烟花时段();
  });
  EXPECT_FALSE(open);
}

// The boxes as the operator changes them, with no event window opened by anybody: the
// first firework goes up at the start, none at the end, and the file is untouched then.
TEST_F(Fireworks, SettingOffFollowsTheOperatorsBoxes) {
  const Player p = in_town(R"("人气烟花·盛世繁花":2)");
  open_window("2026年1月1日20时0分0秒", "2026年1月1日21时0分0秒");
  const std::string before = dir_.read("/data/全福利.json");

  at(2026, 1, 1, 21, 0, 0);
  EXPECT_EQ(send(p, set_off(1, 0)), (std::vector<std::string>{tip(kRefused)}));
  EXPECT_EQ(send(p, set_off(1, 1)), (std::vector<std::string>{tip(kRefused)}));
  EXPECT_EQ(cached(p.id, "角色").integer(kBlossom), 2);

  at(2026, 1, 1, 20, 0, 0);
  const std::vector<std::string> got = send(p, set_off(1, 0));
  EXPECT_EQ(got, (std::vector<std::string>{
                     "B2 5B " + be32(p.id) + " 00 00 05 51 00 00 00 00 00 00 00 1E 00 00 00 28 00 00 00 01 " +
                         "00 00 00 00 00 00 00 00",
                     "23 A9 00 62 " + text8(std::string("ItemInfoDlg=") + kBlossom), "23 A9 00 62 06 42 61 67 44 6C 67"}));
  EXPECT_EQ(cached(p.id, "角色").integer(kBlossom), 1);
  EXPECT_TRUE(test_support::eventually([&] { return file().integer("//烟花大会.全服燃放") == 8; }));
  EXPECT_EQ(dir_.read("/data/全福利.json") == before, false);
  EXPECT_EQ(file().object("签到").dump(), R"({"1":"超级女娲石","2":"天星石"})");
}

TEST_F(Fireworks, TheKindsAndTheirCounts) {
  const Player p = in_town(R"("人气烟花·盛世繁花":0,"人气烟花·满天星雨":-4,"人气礼花·万花争鸣":1,"人气烟花·绚丽彩焰":3)");
  open_window("2026年1月1日18时0分0秒", "2026年1月1日21时0分0秒");

  // None of the kind: nothing, even with other kinds held; a negative count becomes 0.
  EXPECT_TRUE(send(p, set_off(1, 0)).empty());
  EXPECT_TRUE(send(p, set_off(2, 0)).empty());
  EXPECT_EQ(cached(p.id, "角色").integer("人气烟花·满天星雨"), 0);
  EXPECT_TRUE(send(p, set_off(5, 0)).empty());
  // The dialog only.
  EXPECT_EQ(send(p, set_off(3, 1)), (std::vector<std::string>{"23 A9 00 61 " + text8("FireworksFunctionDlg")}));
  EXPECT_EQ(cached(p.id, "角色").integer("人气烟花·绚丽彩焰"), 3);

  const std::vector<std::string> big = send(p, set_off(4, 0));
  ASSERT_FALSE(big.empty());
  EXPECT_TRUE(big[0].starts_with("B2 5B " + be32(p.id) + " 00 00 07 F4"));
  EXPECT_TRUE(test_support::eventually([&] { return file().integer("//烟花大会.全服燃放") == 1007; }));
  EXPECT_EQ(cached(p.id, "角色").integer("人气礼花·万花争鸣"), 0);
}

// The event window: the times, the counters, the last stack of each material, the kinds.
TEST_F(Fireworks, TheEventWindowShowsWhatTheOperatorSet) {
  const std::string bag = "{" + std::string(R"("41":)") + stack_json("碳粉", 4) + R"(,"42":)" + stack_json("硫磺", 2) +
                          R"(,"60":)" + stack_json("碳粉", 9, 1) + "}";
  const Player p = in_town(R"("人气烟花·满天星雨":2,"人气礼花·万花争鸣":1)", bag);
  open_window("2026年1月1日20时0分0秒", "2026年1月1日21时0分0秒");
  const std::int32_t from = stamp(2026, 1, 1, 20, 0, 0);
  const std::int32_t to = stamp(2026, 1, 1, 21, 0, 0);
  const std::int32_t now = stamp(2026, 1, 1, 19, 0, 0);
  EXPECT_EQ(send(p, "D3 68"), (std::vector<std::string>{"D3 5F " + be32(now) + " " + be32(now + 888888) + " " +
                                                        be32(from) + " " + be32(to) + " " + be32(3) + " " + be32(7) +
                                                        " " + be32(2) + " " + be32(9) + " " + be32(0) + " " + be32(0) +
                                                        " " + be32(2) + " " + be32(0) + " " + be32(1) + " " +
                                                        be32(10) + " 0A 00"}));
}

// Unbound units first; only bound ones make a firework all the same; one unit of each
// goes; a missing material changes nothing.
TEST_F(Fireworks, CraftingTakesOneUnitOfEachMaterial) {
  const struct {
    const char* what;
    std::string bag;
    bool made;
    std::string left;
  } cases[] = {
      {"bound only",
       R"({"41":)" + stack_json("硫磺", 1, 1) + R"(,"42":)" + stack_json("碳粉", 2, 1) + R"(,"43":)" +
           stack_json("彩色石", 1, 1) + "}",
       true, R"({"42":)" + stack_json("碳粉", 1, 1) + "}"},
      {"one unbound 硫磺, a bound 碳粉, a 彩色石 in the second range",
       R"({"41":)" + stack_json("硫磺", 1) + R"(,"42":)" + stack_json("碳粉", 1, 1) + R"(,"150":)" +
           stack_json("彩色石", 3) + R"(,"201":)" + stack_json("硫磺", 5) + "}",
       true, R"({"150":)" + stack_json("彩色石", 2) + R"(,"201":)" + stack_json("硫磺", 5) + "}"},
      {"彩色石 only in the warehouse",
       R"({"41":)" + stack_json("硫磺", 1) + R"(,"42":)" + stack_json("碳粉", 1) + R"(,"201":)" +
           stack_json("彩色石", 3) + "}",
       false, ""},
  };
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Player p = in_town(R"("人气烟花·满天星雨":1)", c.bag);
    const std::string file_before = dir_.read("/data/全福利.json");
    core::random::script({2});
    const std::vector<std::string> got = send(p, "D3 64");
    if (!c.made) {
      EXPECT_EQ(got, (std::vector<std::string>{tip("#R材料不足#n，无法合成#R烟花")}));
      EXPECT_EQ(bag(p).dump(), 配置表::from_text(c.bag).dump());
      EXPECT_EQ(cached(p.id, "角色").integer("人气烟花·满天星雨"), 1);
      EXPECT_EQ(dir_.read("/data/全福利.json"), file_before);
      continue;
    }
    ++made;
    EXPECT_EQ(bag(p).dump(), 配置表::from_text(c.left).dump());
    EXPECT_EQ(cached(p.id, "角色").integer("人气烟花·满天星雨"), 2);
    EXPECT_TRUE(test_support::eventually([&] { return file().integer("//烟花大会.全服收集") == 3 + made; }));
  }
}

// The counters' writes leave every other section as the file holds it, an operator's
// edit between them included.
TEST_F(Fireworks, AHundredChangesKeepTheOtherSections) {
  const Player p = in_town(R"("人气烟花·盛世繁花":100)");
  open_window("2026年1月1日18时0分0秒", "2026年1月1日21时0分0秒");
  for (int i = 0; i < 100; ++i) {
    EXPECT_TRUE(p.client->send_packet_hex(set_off(1, 0)));
    if (i == 49) {
      // The operator edits another section once the writes so far are on disk, and none is
      // still queued: a change made after the last write read the counters asked for one
      // more behind it.
      ASSERT_TRUE(test_support::eventually([&] { return file().integer("//烟花大会.全服燃放") == 57; }));
      ASSERT_TRUE(test_support::eventually([] { return core::线程池().是否空闲(); }));
      配置表 edited = file();
      edited.set_text("//签到.3", "轮回石");
      dir_.write("/data/全福利.json", edited.dump());
    }
  }
  EXPECT_TRUE(test_support::eventually([&] { return file().integer("//烟花大会.全服燃放") == 107; }));
  EXPECT_EQ(file().object("签到").dump(), R"({"1":"超级女娲石","2":"天星石","3":"轮回石"})");
  EXPECT_EQ(file().member_names(), (std::vector<std::string>{"签到", "烟花大会"}));
}

}  // namespace fireworks_test
