// The death penalty of a lost boss fight for a player in the game on the sample world:
// the losses by level and what can be paid, the protection task spent instead, the
// document's protection, a fled fighter, and what the player and his old map are sent.
#include "battle/settlement/death_penalty.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/task_store.h"
#include "session/client_table.h"
#include "world/option_requests.h"

namespace {

using net_test::commands_of;

// Fixture that sets two players on the same map spot: player 0 loses the fight, player 1 sees what
// the map is told. A case calls lay() first, then punish(), and afterwards checks the returned
// packets, the cached document and the live position.
class DeathPenalty : public world_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone, so this one has
    // to stop by itself before it asks for players.
    if (IsSkipped() || HasFatalFailure()) return;
    p_ = player(0);
    watcher_ = player(1);
  }

  // Player 0 on 天墉城 (5000) at (40, 50) with the members given; the watcher stands there too.
  void lay(const std::string& members, const std::string& tasks = "{}") {
    character(id(0), members);
    character(id(1), R"("等级":80)");
    cache(id(0), "任务", tasks);
    for (const Player* p : {&p_, &watcher_}) {
      logic([&] {
        坐标记录 target;
        客户表().置坐标(p->connection, 坐标记录{40, 50, 2, 5000}, target, false);
      });
      // Draining both players here means that packets read after punish() come from the penalty
      // and not from the setup.
      received(*p);
    }
  }
  std::vector<字节集> punish(std::vector<std::int32_t> fled = {}) {
    logic([&] { 战斗结算死亡(p_.connection, fled); });
    return received(p_);
  }
  // Collects the text of each packet with the given command, in arrival order. The command follows
  // 10 skipped bytes; the body layout then depends on it, so a command with another layout needs
  // its own branch. A 0x23A9 body yields its number and text joined, as in "97 DeadRemindDlg".
  static std::vector<std::string> texts(const std::vector<字节集>& packets, std::uint16_t command) {
    std::vector<std::string> out;
    for (const 字节集& p : packets) {
      封包读取类 r(p);
      r.跳过(10);
      if (r.读短整数() != command) continue;
      if (command == 0x23A9) {
        const std::int32_t code = r.读短整数();
        out.push_back(std::to_string(code) + " " + r.读文本());
      } else if (command == 0xF071) {
        r.读短整数();
        out.push_back(r.读文本());
      } else {
        out.push_back(r.读文本_短长度());
      }
    }
    return out;
  }
  配置表 doc() { return cached(id(0), "角色"); }
  坐标记录 where() {
    坐标记录 at;
    // The lambda fills the local by reference, so logic() must have run it before the return.
    logic([&] { at = 客户表().取坐标(p_.connection); });
    return at;
  }

  Player p_, watcher_;
};

// The rows fit a loss of level × 10 道行 and level² × 100 of 潜能 and of 经验, with level 10 as the
// floor. At level 60 that is 600, 360000 and 360000: 潜能 of 300000 is short and stays whole, while
// the other two are still taken. A balance must exceed the loss, so 100 against 100 is kept and
// 10001 against 10000 leaves 1.
TEST_F(DeathPenalty, LossesByLevelEachOnlyWhenPaidInFull) {
  const struct {
    const char* what;
    const char* members;
    std::int64_t tao, potential, experience;
    const char* tip;
  } cases[] = {
      {"level 60: potential short, the rest taken", R"("等级":60,"道行":1000,"潜能":300000,"经验":500000)", 400, 300000,
       140000, "#R战斗死亡：扣除道行：-600，扣除潜能：-0，扣除经验：-360000"},
      {"level 5 counts as 10", R"("等级":5,"道行":100000,"潜能":100000,"经验":100000)", 99900, 90000, 90000,
       "#R战斗死亡：扣除道行：-100，扣除潜能：-10000，扣除经验：-10000"},
      {"exactly the loss is not enough", R"("等级":10,"道行":100,"潜能":10001,"经验":0)", 100, 1, 0,
       "#R战斗死亡：扣除道行：-0，扣除潜能：-10000，扣除经验：-0"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    lay(k.members);
    const std::vector<字节集> seen = punish();
    EXPECT_EQ(doc().integer64("道行"), k.tao);
    EXPECT_EQ(doc().integer64("潜能"), k.potential);
    EXPECT_EQ(doc().integer64("经验"), k.experience);
    EXPECT_EQ(doc().integer("死亡次数"), 1);
    EXPECT_EQ(texts(seen, 0x1FE5), std::vector<std::string>{k.tip});
    EXPECT_EQ(texts(seen, 0x5000), std::vector<std::string>{k.tip});
    EXPECT_EQ(texts(seen, 0x23A9), std::vector<std::string>{"97 DeadRemindDlg"});
    EXPECT_EQ(where(), k死亡返回点);
    EXPECT_EQ(doc().integer("map"), 1000);
    EXPECT_EQ(doc().integer("x"), 22);
    EXPECT_EQ(doc().integer("y"), 108);
    // The old map sees him vanish.
    EXPECT_NE(commands_of(received(watcher_)).find("2FFD"), std::string::npos);
  }
}

TEST_F(DeathPenalty, TheProtectionTaskIsSpentInstead) {
  const char* kTask = R"({"天神庇佑":{"名字":"天神庇佑","介绍":"天神庇佑可豁免死亡惩罚的神器道具","免死次数":%d,"窗口":"#Y免死次数：#Y%d"}})";
  auto task = [&](int left) {
    // snprintf cuts text that outgrows this buffer, which would leave broken JSON, so a longer
    // task text needs a larger one.
    char text[256];
    std::snprintf(text, sizeof text, kTask, left, left);
    return std::string(text);
  };
  const std::string spared = "由于你身上携带免死道具次数#Y天神庇佑#n，已帮你免除本次死亡惩罚";

  // 道行 of 1000 could pay the level 60 loss of 600, so finding it unchanged shows that the penalty
  // was skipped.
  lay(R"("等级":60,"道行":1000)", task(3));
  std::vector<字节集> seen = punish();
  const 配置表 kept = cached(id(0), "任务").object("天神庇佑");
  EXPECT_EQ(kept.integer("免死次数"), 2);
  EXPECT_EQ(kept.text("窗口"), "#Y免死次数：#Y2");
  EXPECT_EQ(commands_of(seen).substr(0, 4), "F071");
  EXPECT_EQ(texts(seen, 0x1FE5), std::vector<std::string>{spared});
  EXPECT_EQ(doc().integer("道行"), 1000);
  EXPECT_FALSE(doc().has("死亡次数"));
  EXPECT_TRUE(texts(seen, 0x23A9).empty());

  // The last use removes the task instead of storing a count of 0.
  lay(R"("等级":60,"道行":1000)", task(1));
  seen = punish();
  EXPECT_FALSE(cached(id(0), "任务").has("天神庇佑"));
  EXPECT_EQ(texts(seen, 0xF071), std::vector<std::string>{"天神庇佑"});
  EXPECT_EQ(doc().integer("道行"), 1000);
}

TEST_F(DeathPenalty, TheDocumentsProtectionAndAFledFighter) {
  // This protection is a member of the character document; the task list is empty. The death is
  // still counted and the dialog sent, but nothing is deducted and he stays where he fell.
  lay(R"("等级":60,"道行":1000,"天神庇佑":1)");
  std::vector<字节集> seen = punish();
  EXPECT_EQ(doc().integer("道行"), 1000);
  EXPECT_EQ(doc().integer("死亡次数"), 1);
  EXPECT_EQ(where(), (坐标记录{40, 50, 2, 5000}));
  EXPECT_TRUE(texts(seen, 0x1FE5).empty());
  EXPECT_EQ(texts(seen, 0x23A9), std::vector<std::string>{"97 DeadRemindDlg"});

  lay(R"("等级":60,"道行":1000)");
  const std::string before = doc().dump();
  // His id stands second in the list, so a check of the first entry alone would fail here.
  EXPECT_TRUE(punish({id(5), id(0)}).empty());
  EXPECT_EQ(doc().dump(), before);
}

}  // namespace
