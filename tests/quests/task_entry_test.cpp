// Entering the game over the real socket with stored tasks: the task lines among the
// entry's packets, and the walk targets they leave for the session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/packet_fields.h"
#include "quest_fixture.h"
#include "world/entered_session.h"
#include "core/db_statements.h"
#include "core/text.h"
#include "life/enter_game.h"
#include "world/map_cache.h"

namespace {

using namespace std::chrono_literals;
using quest_test::hex;
using test_support::ProtocolClient;

class TaskEntry : public world_test::EnteredSession {
 protected:
  void SetUp() override {
    EnteredSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The sample's maps name the task places.
    core::set_run_directory(test_support::source_dir() + "/sample");
    地图缓存().创建();
    core::clock::fix(std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)));
    client_ = std::make_unique<ProtocolClient>(server_.port());
    login_ok(*client_, kSid, "quest" + std::to_string(kSid));
  }
  void TearDown() override {
    core::set_map_names(nullptr);
    EnteredSession::TearDown();
  }

  // 1060 with the character's name; every packet of the entry.
  std::vector<字节集> enter_collect() {
    封包写入类 w;
    w.写短整数(0x1060, true);
    w.写文本(name());
    EXPECT_TRUE(client_->send_packet(w.取字节集()));
    return arrived();
  }
  static std::vector<std::string> task_lines(const std::vector<字节集>& packets) {
    std::vector<std::string> out;
    for (const 字节集& p : packets) {
      if (net_test::command_code(p) == 0xF071) out.push_back(hex(std::span(p).subspan(10)));
    }
    return out;
  }
};

TEST_F(TaskEntry, StoredTasksGoOutTogetherInStoredOrder) {
  const 配置表 list = 配置表::from_text(
      R"j({"悬赏任务":{"名字":"悬赏任务","窗口":"找神捕","min":1,"max":10},)j"
      R"j("主线—浮生若梦":{"名字":"主线—浮生若梦","进度":3,"寻路":"揽仙镇(14,20)"}})j");
  ASSERT_TRUE(文档缓存().set(std::to_string(id_) + "任务", list.dump()));
  const std::vector<字节集> packets = enter_collect();
  // Side by side, as one batch leaves.
  std::size_t first = packets.size();
  for (std::size_t i = 0; i < packets.size(); ++i) {
    if (net_test::command_code(packets[i]) == 0xF071) {
      first = i;
      break;
    }
  }
  ASSERT_LT(first + 1, packets.size());
  EXPECT_EQ(net_test::command_code(packets[first + 1]), 0xF071);
  EXPECT_EQ(task_lines(packets), (std::vector<std::string>{quest_test::line_of(list.object("悬赏任务")),
                                                           quest_test::line_of(list.object("主线—浮生若梦"))}));

  // The place is a walk target now: walking onto it is checked against the tasks.
  net::ConnectionId c = 0;
  bool target = false;
  ASSERT_TRUE(core::run_on_logic([&] {
    c = 客户表().ID取客户(id_);
    坐标记录 found;
    target = 客户表().置坐标(c, {13, 20, 0, 1000}, found, true) && found == 坐标记录{14, 20, 0, 1000};
  }));
  EXPECT_TRUE(target);
}

TEST_F(TaskEntry, NoTasksNoTaskLine) {
  ASSERT_TRUE(文档缓存().set(std::to_string(id_) + "任务", "{}"));
  EXPECT_TRUE(task_lines(enter_collect()).empty());
}

// A new character's first entry starts the dream at step 1 from the step file; entering
// again gives nothing more.
TEST_F(TaskEntry, TheFirstEntryStartsTheDreamOnce) {
  const core::DbResult row = 游戏库连接池().run(core::GameSql::select_character_document, {id_});
  ASSERT_TRUE(row.has_row());
  角色文档 d = 角色文档::from_text(row.text(0, 0));
  d.set_int("新手", 0);
  ASSERT_TRUE(游戏库连接池().run(core::GameSql::update_character_document, {d.dump(), id_}).ok);
  ASSERT_TRUE(文档缓存().set(std::to_string(id_) + "任务", "{}"));

  std::string text;
  ASSERT_TRUE(core::read_text_file(core::run_path("/data/任务/主线—浮生若梦.json"), text));
  配置表 step = 配置表::from_text(text).object("1");
  step.set_text("名字", "主线—浮生若梦");
  const std::vector<std::string> lines = task_lines(enter_collect());
  ASSERT_FALSE(lines.empty());
  for (const std::string& l : lines) EXPECT_EQ(l, quest_test::line_of(step));
  EXPECT_EQ(配置表::from_text(文档缓存().get_text(std::to_string(id_) + "任务")).dump(),
            "{\"主线—浮生若梦\":" + step.dump() + "}");
  EXPECT_EQ(角色文档::from_text(文档缓存().get_text(std::to_string(id_) + "角色")).integer("新手"), 1);

  // Entering again (as the sex change does): the stored step only.
  net::ConnectionId c = 0;
  ASSERT_TRUE(core::run_on_logic([&] { c = 客户表().ID取客户(id_); }));
  ASSERT_TRUE(core::run_on_logic([&] {
    封包写入类 name_only;
    name_only.写文本(name());
    封包读取类 r(name_only.取字节集());
    角色_进入游戏(c, r);
  }));
  const std::vector<字节集> again = arrived();
  EXPECT_EQ(task_lines(again), std::vector<std::string>{quest_test::line_of(step)});
}

}  // namespace
