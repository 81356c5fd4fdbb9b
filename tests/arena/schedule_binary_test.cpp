// The tournament's schedule in the real server process on a copy of the sample, started
// and timed through the console's events as the operator's page sends them, watched by two
// players over the real socket: one on the field (a GM who said "进入试道"), one in the
// capital. Both hear the five notices on channel 19; the field's player gets its stage
// packet every second from registration on, and again after the end once it stands on
// the field (the end sends the field's players away); the capital's only at the three
// stage changes. The stage timers keep their real intervals, so the run lasts the
// notice's 60 seconds and the short boxes after them.
//
// The characters have positive ids: the six-second job disconnects a session bound to an
// id of 0 or below.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "character/document.h"
#include "console/console_http.h"
#include "core/cache_client.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "support/game_entry.h"
#include "support/paths.h"
#include "support/protocol_client.h"
#include "support/server_process.h"
#include "support/services.h"
#include "support/web_client.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using console_test::Console;
using test_support::ProtocolClient;

constexpr const char* kSuffixes[] = {"角色", "宠物", "背包", "技能", "守护", "任务", "邮件", "hy"};

const std::vector<std::string> kNotices = {
    "#Y试道大会#n即将开始#R报名#n,请各位道友做好准备,报名时间#R10分钟#n,报名结束后队伍#R禁止调整#n,队伍不足#R3人#n的"
    "队伍将被清出试道场!",
    "#Y试道大会#n已进入报名阶段,报名时间#R10分钟#n,报名结束后队伍#R禁止调整#n,队伍不足#R3人#n的队伍将被清出试道场!"
    "今晚的#Y试道大会#R谁会夺魁！",
    "#Y试道大会#n已进入#R元魔入侵#n阶段!各位道友请大显神通驱逐元魔！",
    "#Y试道大会#n已进入#R巅峰准备#n阶段，准备时间#R2分钟",
    "#Y试道大会#n已进入#R巅峰对决#n阶段,今晚的试道大会谁会夺魁，请各位道友拭目以待!"};

// What one client saw: the notices of channel 19 in order, and the stage of each stage
// packet (C0 19) with the moment it arrived.
struct Seen {
  std::vector<std::string> notices;
  std::vector<std::pair<int, Clock::time_point>> stages;
  int packets = 0;
};

void take(const 字节集& packet, Seen& seen) {
  if (packet.size() < 14) return;
  封包读取类 r(packet);
  r.跳过(10);
  ++seen.packets;
  const std::int32_t command = r.读短整数() & 0xFFFF;
  if (command == 0xC019) {
    r.跳过(1);
    seen.stages.emplace_back(r.读字节(), Clock::now());
  } else if (command == 0x3FFF && r.读短整数() == 19) {
    r.读整数();
    r.读文本();
    seen.notices.push_back(r.读文本_短长度(static_cast<std::int16_t>(r.读短整数())));
  }
}

// The stages in the order they came, each run of equal ones counted once.
std::vector<int> runs(const Seen& seen) {
  std::vector<int> out;
  for (const auto& [stage, at] : seen.stages) {
    if (out.empty() || out.back() != stage) out.push_back(stage);
  }
  return out;
}

class ScheduleBinary : public testing::Test {
 protected:
  void SetUp() override {
    auto s = test_support::services();
    if (!s) GTEST_SKIP() << "MariaDB and Memcached not configured";
    s_ = *s;
    sql_.emplace(s_, s_.game_database);
    ASSERT_TRUE(sql_->ok()) << sql_->error();
    ASSERT_TRUE(cache_.open("127.0.0.1", s_.cache_port));
    ASSERT_TRUE(monsters_.open("127.0.0.1", s_.monster_cache_port));
    monsters_before_ = monsters_.get("怪物");
    monsters_.remove("怪物");
    base_ = 1'690'000'000 + static_cast<int>(getpid() % 100000) * 2;
    clear();
    for (int n = 0; n < 2; ++n) {
      角色文档 d;
      d.set_int("ID", id(n));
      d.set_text("名字", name(n));
      d.set_int("等级", 80);
      d.set_int("新手", 1);
      d.set_int("map", 1000);
      d.set_int("x", 10);
      d.set_int("y", 20);
      ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, sid, `角色`) VALUES (" + std::to_string(id(n)) + ", '" +
                             name(n) + "', '" + std::to_string(sid(n)) + "', '" + d.dump() + "')"))
          << sql_->error();
    }
    ready_ = true;
  }
  void TearDown() override {
    if (!ready_) return;
    clear();
    if (monsters_before_) {
      monsters_.set("怪物", *monsters_before_);
    } else {
      monsters_.remove("怪物");
    }
  }
  void clear() {
    for (int n = 0; n < 2; ++n) {
      for (const char* suffix : kSuffixes) cache_.remove(std::to_string(id(n)) + suffix);
      sql_->exec("DELETE FROM `角色` WHERE id = " + std::to_string(id(n)));
      sql_->exec("DELETE FROM `数据` WHERE id = " + std::to_string(id(n)));
    }
  }
  int id(int n) const { return base_ + n; }
  int sid(int n) const { return 730000 + static_cast<int>(getpid() % 100000) * 2 + n; }
  std::string name(int n) const { return "道" + std::to_string(getpid() % 100000) + (n == 0 ? "甲" : "乙"); }

  test_support::ServiceSettings s_;
  std::optional<test_support::SqlFixture> sql_;
  core::CacheClient cache_;
  core::CacheClient monsters_;
  std::optional<std::string> monsters_before_;
  int base_ = 0;
  bool ready_ = false;
};

TEST_F(ScheduleBinary, NoticesReachEveryoneAndTheFieldGetsItsStageEverySecond) {
  test_support::TempDir dir;
  std::filesystem::copy(test_support::source_dir() + "/sample", dir.path(), std::filesystem::copy_options::recursive);
  const std::string game_port = test_support::closed_port();
  test_support::write_console_run_dir(dir, console_test::with_ports(test_support::config_json(s_, s_.db_port), game_port));
  test_support::ServerProcess server(dir.path());
  const std::uint16_t console_port = console_test::console_port(server);
  const Console console(console_port);
  ASSERT_TRUE(server.wait_for_output("启动服务器:" + game_port + ":真")) << server.output();

  std::unique_ptr<ProtocolClient> field = test_support::enter_game(game_port, cache_, sid(0), "field", name(0), 1000);
  std::unique_ptr<ProtocolClient> town = test_support::enter_game(game_port, cache_, sid(1), "town", name(1));
  ASSERT_TRUE(field && town) << server.output();
  封包写入类 line;
  line.写短整数(0x4062, true);
  line.写短整数(1, true);
  line.写整数(0);
  line.写文本_短长度("进入试道", true, true);
  line.写短整数(0);
  line.写文本("");
  line.写十六进制("00 00 00 00 00");
  ASSERT_TRUE(field->send_packet(line.取字节集()));

  // The stage timers read the configuration window's boxes, the clock counts the start
  // window's down: stages at 61, 62 and 63 s, the end at 73 s, the tick after twelve.
  console.click("超级按钮14");
  ASSERT_EQ(console.last_status(), 200);
  const char* boxes[] = {"世道倒计时第一阶段", "世道倒计时第二阶段", "世道倒计时第三阶段1", "世道倒计时第三阶段"};
  for (const char* box : {boxes[0], boxes[1], boxes[2]}) {
    console.event("json配置窗口", box, "change", R"("1")");
    ASSERT_EQ(console.last_status(), 200) << box;
  }
  for (const char* box : boxes) {
    console.event("启动窗口", box, "change", R"("3")");
    ASSERT_EQ(console.last_status(), 200) << box;
  }
  console.event("json配置窗口", "按钮50", "click");
  ASSERT_EQ(console.last_status(), 200);

  // Until the duels; then until the end has put the start window's boxes back.
  Seen on_field, in_town;
  auto read_both = [&] {
    while (auto p = field->read_packet(20ms)) take(*p, on_field);
    while (auto p = town->read_packet(20ms)) take(*p, in_town);
  };
  auto reached = [&](int stage) {
    const std::vector<int> r = runs(on_field);
    return std::find(r.begin(), r.end(), stage) != r.end();
  };
  for (const auto limit = Clock::now() + 100s; Clock::now() < limit && !reached(3);) read_both();
  ASSERT_TRUE(reached(3)) << "field: " << on_field.stages.size() << " stage packets, town: " << in_town.stages.size();
  auto first_box = [&] {
    const test_support::HttpReply reply = test_support::http_request(
        console_port, "GET", std::string("/c/") + console_test::kConsoleToken + "/api/state",
        {{"X-Console-Token", console_test::kConsoleToken}}, "");
    const std::string control = R"("window":"启动窗口","name":"世道倒计时第一阶段")";
    const std::size_t at = reply.body.find(control);
    const std::size_t text = at == std::string::npos ? at : reply.body.find(R"("text":")", at);
    return text == std::string::npos ? std::string() : reply.body.substr(text + 8, reply.body.find('"', text + 8) - text - 8);
  };
  bool ended = false;
  for (const auto limit = Clock::now() + 30s; Clock::now() < limit && !ended;) {
    read_both();
    ended = first_box() == "600";
  }
  ASSERT_TRUE(ended);
  read_both();
  const std::vector<int> during = runs(on_field);

  // The end sent the field's players away: the GM goes back and stands there.
  ASSERT_TRUE(field->send_packet(line.取字节集()));
  const std::size_t before = on_field.stages.size();
  for (const auto until = Clock::now() + 5s; Clock::now() < until;) read_both();

  // The first notice may go out twice: its timer fires at 30 and at 60 s, beside
  // registration's.
  for (Seen* seen : {&on_field, &in_town}) {
    std::vector<std::string> notices = seen->notices;
    if (notices.size() > 1 && notices[1] == kNotices[0]) notices.erase(notices.begin() + 1);
    EXPECT_EQ(notices, kNotices);
  }
  EXPECT_EQ(during, (std::vector<int>{0, 1, 2, 3}));
  int after_end = 0;
  for (std::size_t i = before; i < on_field.stages.size(); ++i) {
    EXPECT_EQ(on_field.stages[i].first, 0);
    ++after_end;
  }
  // Every second for five seconds; a tick may straddle the window's edges.
  EXPECT_GE(after_end, 4);
  EXPECT_LE(after_end, 7);
  // Off the field only the three stage changes send the packet.
  EXPECT_EQ(runs(in_town), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(in_town.stages.size(), 3u);
  EXPECT_EQ(server.stop(SIGTERM), 0) << server.output();
}

}  // namespace
