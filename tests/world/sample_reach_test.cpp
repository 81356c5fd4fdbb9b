// A player of the sample world reaches the shops, exchanges, quest givers and activities
// through the NPCs' own dialogs, over the real socket: standing where the sample puts the
// NPC, the click (1036) shows the option, and picking it (3038) gets the feature's answer.
// A walk-to link of a held task sends its option under NPC 0, with no click before.
// The options of the whole sample are checked from the files in sample_options_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/json_table.h"
#include "core/random.h"
#include "net/bytes_text.h"
#include "option_requests.h"
#include "session/client_table.h"
#include "world/map_cache.h"

namespace {

using net_test::commands_of;

struct Reach {
  std::int32_t npc;
  const char* option;
  const char* commands;  // of what answers the pick
  const char* members = "";
  const char* tasks = "{}";
  std::vector<std::int32_t> draws = {};
};

// The task record that puts an option at an NPC, as the quest code writes it.
std::string held(const std::string& name, std::int32_t npc, const std::string& button, int step = 1) {
  return R"({")" + name + R"(":{"名字":")" + name + R"(","对话":)" + std::to_string(npc) + R"(,"按钮":")" + button +
         R"(","进度":)" + std::to_string(step) + "}}";
}

class SampleReach : public world_test::DialogTest {
 protected:
  // Every game-data table of the sample, as the server loads them at start-up.
  void SetUp() override {
    DialogTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    core::初始化存取();
  }

  // Player 0 one step from the NPC on its sample map (anywhere for a task link, NPC 0).
  Player beside(std::int32_t npc, const std::string& members, const std::string& tasks) {
    const 坐标记录 at = npc == 0 ? 坐标记录{20, 20, 0, 5000} : world_test::sample_place(npc);
    EXPECT_NE(at.地图, 0) << npc << " stands on no sample map";
    if (!player_) player_ = player(0);
    character(id(0), members);
    cache(id(0), "任务", tasks);
    cache(id(0), "邮件", "{}");
    logic([&] {
      坐标记录 target;
      客户表().置坐标(player_->connection, 坐标记录{at.x + 1, at.y + 1, 0, at.地图}, target, false);
    });
    return *player_;
  }

  // The options of the dialog the click brings.
  std::vector<std::string> click_options(const Player& p, std::int32_t npc) {
    EXPECT_TRUE(p.client->send_packet(world_test::click_request(npc)));
    const auto packet = p.client->read_packet();
    if (!packet) return {};
    const std::optional<world_test::ShownDialog> dialog = world_test::shown_dialog(*packet);
    return dialog ? dialog->options : std::vector<std::string>{};
  }

  // The commands of the next n packets, each waited for.
  static std::string next(const Player& p, std::size_t n) {
    std::vector<字节集> packets;
    while (packets.size() < n) {
      const auto packet = p.client->read_packet();
      if (!packet) break;
      packets.push_back(*packet);
    }
    return commands_of(packets);
  }

  std::optional<Player> player_;
};

TEST_F(SampleReach, EachFeatureAnswersTheOptionOfItsNpc) {
  const std::string trial = held("【星神】星神试炼", 14887, "【星神】拜访太上老君", 2);
  const std::string dream = held("八仙梦境-张果老", 15860, "【八仙】张果老的苦恼");
  const std::string treasure = held("【法宝任务】", 14809, "【法宝任务】-玄武注灵");
  const std::string training = held("修行", 15849, "【修行】仙人指教");
  const std::string arrays = held("十绝阵", 16474, "【十绝阵】挑战十绝阵风吼阵主");
  const std::string donation = held("师门任务", 16146, "【师门】乐善好施");
  // A later stage of the dream, as its entry gives it: the link leads back into the dream.
  const std::string stage =
      R"({"八仙梦境-韩湘子":{"名字":"八仙梦境-韩湘子","窗口":"去找#P韩湘子|海滨(25,12)::韩湘子@P蓬莱使者|M=我要进入八仙梦境#P打听情况","对话":15960,"按钮":"【八仙】韩湘子的苦恼","进度":1}})";
  const Reach cases[] = {
      // Shops: the drug store and the grocery windows, the wild pets, the pet exchanges.
      {16298, "买卖", "103B FFDF"},
      {16172, "我要做买卖", "103B FFDF"},
      {16280, "我要购买野生宠物", "103B A007"},
      {16275, "我要兑换变异宠物", "103B D001"},
      {16275, "我要兑换神兽宠物", "103B D001"},
      {16275, "提交变异兑换神兽", "103B D001"},
      // First kills, rankings, the anniversary pool, exchanges and points.
      {16164, "领取首杀奖励", "103B 2037"},
      {16500, "查看排行榜活动", "103B A001 5001"},
      {16500, "首杀玩法说明", "103B A001 5001"},
      {16501, "查询献花份额", "103B B0B8"},
      {16501, "周年献花十", "103B 1FE5"},
      {16502, "道具互换1", "103B 1FE5"},
      {16502, "道具合宠2", "103B 1FE5"},
      {16502, "道具招募三国5", "103B 1FE5"},
      {16503, "兑换积分碎片", "103B 1FE5"},
      {16503, "打金查询", "103B B0B8 5001"},
      // Quest givers: the sect round (an entry task drawn), the magic treasure, the path
      // training (a player alone is told to form a team), the donation window.
      {15831, "【师门】领取师门任务", "103B F071 B007", R"("门派":1)", "{}", {1, 1}},
      {16415, "【法宝任务】领取任务", "103B F071"},
      {16468, "【刷道】一阶伏魔", "103B 1FE5"},
      {15828, "【刷道】二阶飞仙", "103B 1FE5"},
      {16146, "【师门】乐善好施", "103B 23A9", "", donation.c_str()},
      // Steps that a task record offers: the cultivation god and the array lord answer a
      // player alone with their tips; the star trial, the dream and the guardian open
      // their stories.
      {15849, "【修行】仙人指教", "103B 1FE5", "", training.c_str()},
      {16474, "【十绝阵】挑战十绝阵风吼阵主", "103B 5001", "", arrays.c_str()},
      {16504, "【星神】星神试炼", "103B 103B B000"},
      {14887, "【星神】拜访太上老君", "103B 103B B000", "", trial.c_str()},
      {15860, "【八仙】张果老的苦恼", "103B 103B B000", "", dream.c_str()},
      {14809, "【法宝任务】-玄武注灵", "103B 103B B000", "", treasure.c_str()},
      // The dream stage's walk-to link takes the player back into the stage, not to the
      // dream's panel: the tries left (the move itself is not drawn for a character
      // without a level).
      {0, "我要进入八仙梦境", "103B 6001", "", stage.c_str()},
      // A tower guard's fight: a climber of its floor whose day's tries are spent is told so.
      {800086, "战妖塔1", "103B 1FE5", R"("今日挑战妖塔":1000,"当前妖塔":"一")"},
  };
  for (const Reach& c : cases) {
    SCOPED_TRACE(std::to_string(c.npc) + " [" + c.option + "]");
    const Player p = beside(c.npc, c.members, c.tasks);
    if (c.npc != 0) {
      const std::vector<std::string> options = click_options(p, c.npc);
      ASSERT_NE(std::ranges::find(options, c.option), options.end()) << "not offered";
    }
    core::random::script(c.draws);
    ASSERT_TRUE(p.client->send_packet(world_test::option_request(c.npc, c.option)));
    EXPECT_EQ(next(p, std::string_view(c.commands).size() / 5 + 1), c.commands);
  }
  // Nothing more than the answers counted above came.
  EXPECT_TRUE(received(*player_).empty());
}

}  // namespace
