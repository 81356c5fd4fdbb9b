// The towns' mercenary switches and the bulk change of table 假人 from the configuration
// window, on the sample world with players in the game over the real socket.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "console/config_window.h"
#include "console/windows.h"
#include "core/console_model.h"
#include "net/bytes_text.h"
#include "net/packet_reader.h"
#include "world/mercenary_rows.h"
#include "world/sample_world.h"
#include "support/wait_limits.h"

namespace {

using namespace std::chrono_literals;
using console::Effect;
using console::Outcome;
using console::PageEvent;
using console::PageValue;
using net_test::command_code;
using test_support::ProtocolClient;

constexpr const char* kEditorWindow = "json配置窗口";
constexpr std::int32_t kTown = 1000;  // 揽仙镇
constexpr std::string_view kInvite = "#Y当前地图有免费雇佣兵使用，快邀请雇佣兵入队跟你一起战斗吧";
// A gap between the second and the third.
constexpr int kMercenaries[] = {1000001, 1000002, 1000005};

class MercenaryTowns : public world_test::SampleMapsTest {
 protected:
  void SetUp() override {
    SampleMapsTest::SetUp();
    // When the base fixture skips or fails, ready_ stays false and TearDown leaves the database,
    // cache and model alone.
    if (IsSkipped() || HasFatalFailure()) return;
    // Rows left behind by an interrupted run would collide with the inserts below.
    clear();
    for (int n : kMercenaries) {
      // The bulk change test relies on these values: the speed 7 must change, the name 旧 must
      // survive.
      ASSERT_TRUE(sql_->exec("INSERT INTO `假人` (id, account, 角色, 宠物) VALUES (" + std::to_string(n) + ", '雇" +
                             std::to_string(n) + "', '{\"名字\":\"旧\",\"速度\":7}', '{}')"))
          << sql_->error();
    }
    // Read again after the inserts, so the table in memory knows the new rows.
    ASSERT_TRUE(假人表().刷新());
    logic([] {
      console::clear_handlers();
      console::创建配置窗口();
    });
    model.set_window_open(kEditorWindow, true);
    ready_ = true;
  }
  // The rows are deleted before the table is read again, so the mercenaries also leave memory. The
  // base fixture goes last because clear() still needs its connection.
  void TearDown() override {
    if (ready_) {
      clear();
      假人表().刷新();
      logic([] { console::clear_handlers(); });
      model.reset();
    }
    SampleMapsTest::TearDown();
  }
  // Removes the rows and each mercenary's cached document, whose key is the id followed by 角色, as
  // in "1000001角色".
  void clear() {
    sql_->exec("DELETE FROM `假人` WHERE id BETWEEN 1000001 AND 1000005");
    for (int n : kMercenaries) 文档缓存().remove(std::to_string(n) + "角色");
  }

  // Sends one page event through the logic executor and waits for its outcome. Status 200 is
  // checked here, so callers look only at the effects.
  Outcome event(const std::string& control, const std::string& name, PageValue value = {}) {
    // Shared with the callback, which may answer after run_event has returned.
    auto promise = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> reply = promise->get_future();
    logic([&] {
      console::run_event(PageEvent{kEditorWindow, control, name, value},
                         [promise](Outcome out) { promise->set_value(std::move(out)); });
    });
    EXPECT_EQ(reply.wait_for(test_support::kWaitLimit), std::future_status::ready);
    Outcome out = reply.get();
    EXPECT_EQ(out.status, 200) << control << " " << out.error;
    return out;
  }
  // The first message among the effects, or empty text when there is none, which the tests read as
  // "nothing was refused".
  static std::string message(const Outcome& out) {
    for (const Effect& e : out.effects) {
      if (e.kind == Effect::Kind::message) return e.text;
    }
    return "";
  }
  std::vector<字节集> drain(ProtocolClient& client) { return replies_to(client); }
  // Collects the ids from the FFF9 packets: bytes 12 to 15, high byte first. 00 0F 42 41 gives
  // 1000001.
  static std::set<std::int64_t> shown(const std::vector<字节集>& packets) {
    std::set<std::int64_t> ids;
    for (const 字节集& f : packets) {
      if (command_code(f) != 0xFFF9) continue;
      std::int64_t v = 0;
      for (std::size_t i = 12; i < 16 && i < f.size(); ++i) v = v << 8 | f[i];
      ids.insert(v);
    }
    return ids;
  }
  static std::vector<std::string> notices(const std::vector<字节集>& packets) {
    std::vector<std::string> texts;
    for (const 字节集& f : packets) {
      if (command_code(f) != 0x5001) continue;
      // The text follows the first 12 bytes, the last two of which are the command, and has its
      // length in front as a short integer.
      封包读取类 r(f);
      r.跳过(12);
      texts.push_back(r.读文本_短长度(static_cast<std::int16_t>(r.读短整数())));
    }
    return texts;
  }
  // The model keys a control of this window as window name, dot, control name.
  std::string box(const std::string& name) const { return model.edit(std::string(kEditorWindow) + "." + name); }

  core::ConsoleModel& model = core::ConsoleModel::instance();
  bool ready_ = false;
};

TEST_F(MercenaryTowns, ASwitchWithACountMakesEveryoneEnterAgainAndSeeTheMercenaries) {
  ProtocolClient& player0 = player(0, {12, 12, 0, kTown});
  // Throws away what entering the game sent, so later packets come from the switch alone.
  drain(player0);
  // Zero, empty and non-numeric counts are treated alike: the same message, the button keeps its
  // caption, and the player receives nothing.
  for (const char* count : {"0", "", "abc"}) {
    SCOPED_TRACE(std::string("count \"") + count + "\"");
    event("揽仙镇假人", "change", std::string(count));
    EXPECT_EQ(message(event("揽仙镇刷新假人", "click")), "假人数量编辑框不能空");
    EXPECT_EQ(box("揽仙镇刷新假人"), "开启雇佣兵假人");
  }
  EXPECT_TRUE(drain(player0).empty());

  // The count reaches the model through its own change event; the click carries no value.
  event("揽仙镇假人", "change", std::string("30"));
  EXPECT_EQ(message(event("揽仙镇刷新假人", "click")), "");
  EXPECT_EQ(box("揽仙镇刷新假人"), "已刷新揽仙镇假人");
  std::vector<字节集> got = drain(player0);
  EXPECT_EQ(shown(got).count(1000001), 1u);
  // Comparing the whole list also proves the invitation arrives exactly once.
  EXPECT_EQ(notices(got), std::vector<std::string>{std::string(kInvite)});
}

TEST_F(MercenaryTowns, TheBulkChangeReachesEveryRowAndItsCacheKey) {
  // Runs before any selection is made, so the click must answer with a message.
  EXPECT_NE(message(event("按钮78", "click")), "") << "nothing selected in 组合框3";
  event("组合框3", "select", std::int64_t{3});  // 速度
  event("编辑框39", "change", std::string("120"));
  event("按钮78", "click");
  // Each mercenary is checked in both places, the database row and the cached document. The ids
  // are not consecutive, so a change that stopped at the gap would miss 1000005.
  for (int n : kMercenaries) {
    SCOPED_TRACE(n);
    const auto rows = sql_->query("SELECT `角色` FROM `假人` WHERE id = " + std::to_string(n));
    ASSERT_EQ(rows.size(), 1u);
    const 角色文档 stored = 角色文档::from_text(rows[0][0]);
    EXPECT_EQ(stored.integer("速度"), 120);
    // Only the selected field may change; the rest of the document is kept.
    EXPECT_EQ(stored.text("名字"), "旧");
    EXPECT_EQ(角色文档::from_text(文档缓存().get_text(std::to_string(n) + "角色")).integer("速度"), 120);
  }
}

}  // namespace
