// A new player walks the whole sample world over the real socket: beside every NPC of
// every map and every guard of the tower (as a climber of its floor), it clicks (1036), takes each option of each
// dialog the server sends (3038), and takes each option of the dialogs those open, a few
// levels down; it does the same with the menus the client's own buttons ask for; and it
// follows each walk-to link of the tasks it holds, from beside the NPC the link leads to.
// An option whose whole answer is the close (103B) did nothing the player can see; only
// the rules named below make that right.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle_frames.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/json_table.h"
#include "core/text_helpers.h"
#include "option_requests.h"
#include "quests/hunter_activity.h"
#include "quests/level_activity.h"
#include "quests/main_quest.h"
#include "quests/task_offers.h"
#include "session/client_table.h"

namespace {

// Dialogs opened from dialogs are followed this far below the first.
constexpr std::size_t kDepth = 3;
constexpr std::int32_t kAnyNpc = -1;
// Where a new character first stands (揽仙镇), for a link that names no NPC.
const 坐标记录 kFirstStand{22, 108, 6, 1000};

// Options that answer a new player with the close alone, each with the rule that makes it
// so. Anything else that answers so is an option that does nothing.
const struct {
  std::int32_t npc;
  std::string_view option;
  std::string_view rule;
} kOnlyAClose[] = {
    {kAnyNpc, "离开", "the close every dialog ends with: closing is what it does"},
    {16359, "领取充值奖励", "the claim answers from the account database, which this walk does not open"},
};

// One option on the way down: the NPC id its dialog carried, and the text sent back.
struct Step {
  std::int32_t npc;
  std::string option;
};

using Dialog = world_test::ShownDialog;

// Where a walk starts: beside the NPC, with its dialog clicked open, or, for the links of
// a task, beside the NPC the task names (0: where a new character stands) with nothing
// open, or where a new character stands with the client's menu of that command open.
struct Root {
  std::int32_t npc;
  bool click;
  std::uint16_t menu = 0;
};

// The client's own buttons that ask for a menu of options.
constexpr std::uint16_t kClientMenus[] = {0x5E15, 0xD14C, 0xB345};

std::string path_text(const Root& root, const std::vector<Step>& path) {
  std::string text = root.menu != 0 ? "menu " + net_test::hex(std::array{static_cast<std::uint8_t>(root.menu >> 8), static_cast<std::uint8_t>(root.menu)})
                                    : (root.click ? "click " : "links at ") + std::to_string(root.npc);
  for (const Step& s : path) text += " > " + std::to_string(s.npc) + " [" + s.option + "]";
  return text;
}

bool allowed_close(std::int32_t npc, std::string_view option) {
  return std::ranges::any_of(kOnlyAClose, [&](const auto& e) {
    return (e.npc == kAnyNpc || e.npc == npc) && e.option == option;
  });
}

class SampleWalk : public world_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    core::初始化存取();
    logic(world_test::fresh_battles);
    // A Monday noon: no timed activity is open, and the refusals say so.
    at(2026, 5, 4, 12, 0, 0);
    started_ = true;
  }
  void TearDown() override {
    if (started_) logic([] { 战斗表() = 战斗类{}; });
    DialogTest::TearDown();
  }

  // A character as it stands after its first entry: role creation's document, the
  // newcomer's goods, and the tasks the entry and the first periodic offers give.
  void new_player() {
    player_ = player(0);
    character(player_.id, R"("等级":1,"门派":1,"性别":1,"头像":6001,"游戏币":10000,"新手":1,"map":1000)");
    cache(player_.id, "任务", "{}");
    cache(player_.id, "邮件", "{}");
    cache(player_.id, "宠物", "{}");
    const 配置表 goods = 配置表::from_text(test_support::sample_file("墨川配置/新人上线道具称谓.json"));
    for (const char* key : {"道具1", "道具2", "道具3", "道具4"}) {
      const std::string item = goods.text("//新人上线物品称谓." + std::string(key));
      if (item.empty()) continue;
      ASSERT_TRUE(grant(player_, item, 1)) << item;
    }
    logic([&] {
      增加_主线任务(player_.connection, player_.id, 1);
      任务_提供探寻地府(player_.connection);
      猎杀者_刷新任务(player_.connection);
      升级活动_刷新任务(player_.connection);
    });
    received(player_);
    for (const char* suffix : kStores) saved_[suffix] = 文档缓存().get(key(player_.id, suffix)).value_or("{}");
  }

  // The floor of the tower a guard keeps ("一" of "妖塔一层"); empty for any other NPC.
  static std::string guard_floor(std::int32_t npc) {
    const core::TableSnapshot tower = core::取数据表("九层妖塔");
    for (const std::string& floor : tower->member_names()) {
      if (tower->object(floor).is_object(std::to_string(npc))) return 文本_取中间(floor, "妖塔", "层");
    }
    return {};
  }

  // The new player again, standing one step from the NPC, out of any fight or story; by a
  // tower guard, as a climber of its floor.
  void fresh_beside(std::int32_t npc) {
    // Past the one-a-second limit of map changes, as a player's next try would be.
    core::clock::advance(std::chrono::seconds(2));
    for (const char* suffix : kStores) cache(player_.id, suffix, saved_[suffix]);
    if (const std::string floor = guard_floor(npc); !floor.empty()) {
      角色文档 climber = 角色文档::from_text(saved_["角色"]);
      climber.set_text("当前妖塔", floor);
      cache(player_.id, "角色", climber.dump());
    }
    坐标记录 at = kFirstStand;
    if (npc != 0) {
      at = world_test::sample_place(npc);
      at = {at.x + 1, at.y + 1, 0, at.地图};
    }
    logic([&] {
      if (客户表().取状态(player_.connection).在战斗 != 0) world_test::fresh_battles();
      客户表().置状态(player_.connection, 状态记录{});
      客户表().取确定(player_.connection);
      坐标记录 target;
      客户表().置坐标(player_.connection, at, target, false);
    });
  }

  // The dialogs the packet brings, in order (a click on 白帮忙 brings his own and his menu).
  std::vector<Dialog> dialogs_of(const 字节集& request) {
    EXPECT_TRUE(player_.client->send_packet(request));
    std::vector<Dialog> shown;
    for (const 字节集& packet : received(player_)) {
      if (auto d = world_test::shown_dialog(packet)) shown.push_back(std::move(*d));
    }
    return shown;
  }
  static 字节集 menu_request(std::uint16_t command) {
    封包写入类 w;
    w.写短整数(command, true);
    return w.取字节集();
  }

  // Replays the path from a fresh player at the root; what its last option answered.
  std::vector<字节集> replay(const Root& root, const std::vector<Step>& path) {
    fresh_beside(root.npc);
    if (root.menu != 0) dialogs_of(menu_request(root.menu));
    if (root.click) dialogs_of(world_test::click_request(root.npc));
    std::vector<字节集> answer;
    for (const Step& s : path) {
      EXPECT_TRUE(player_.client->send_packet(world_test::option_request(s.npc, s.option)));
      answer = received(player_);
    }
    return answer;
  }

  // Takes every option of the dialog and of the dialogs they open, below the path.
  void walk(const Root& root, const Dialog& dialog, std::vector<Step>& path) {
    for (const std::string& option : dialog.options) {
      path.push_back({dialog.npc, option});
      const std::vector<字节集> answer = replay(root, path);
      ++walked_;
      bool only_closed =
          std::ranges::all_of(answer, [](const 字节集& p) { return net_test::command_code(p) == 0x103B; });
      // An answer that waits on the database (the recharge claim) comes after the close.
      if (only_closed && !allowed_close(dialog.npc, option)) only_closed = !player_.client->read_packet().has_value();
      if (only_closed && !allowed_close(dialog.npc, option)) {
        ADD_FAILURE() << path_text(root, path) << " answers only the close";
      }
      if (path.size() < kDepth) {
        for (const 字节集& packet : answer) {
          if (auto next = world_test::shown_dialog(packet)) walk(root, *next, path);
        }
      }
      path.pop_back();
    }
  }

  void walk_from(std::int32_t npc) {
    SCOPED_TRACE(npc);
    fresh_beside(npc);
    const std::vector<Dialog> shown = dialogs_of(world_test::click_request(npc));
    ASSERT_FALSE(shown.empty()) << npc << ": the click shows no dialog";
    for (const Dialog& dialog : shown) {
      std::vector<Step> path;
      walk({npc, true}, dialog, path);
    }
  }

  void walk_menu(std::uint16_t command) {
    SCOPED_TRACE(command);
    fresh_beside(0);
    const std::vector<Dialog> shown = dialogs_of(menu_request(command));
    ASSERT_EQ(shown.size(), 1u) << "the client's menu did not open";
    std::vector<Step> path;
    walk({0, false, command}, shown.front(), path);
  }

  // The links of each task the new player holds, under NPC 0 as the task window sends
  // them. A link whose NPC stands on no map leads nowhere a player could be taken.
  void walk_links() {
    const 配置表 tasks = 配置表::from_text(saved_["任务"]);
    for (const std::string& name : tasks.member_names()) {
      const 配置表 record = tasks.object(name);
      SCOPED_TRACE(name);
      const std::int32_t npc = record.integer("对话");
      if (npc != 0 && world_test::sample_place(npc).地图 == 0) continue;
      Dialog links{0, 取链接选项(record.text("介绍"))};
      for (std::string& option : 取链接选项(record.text("窗口"))) links.options.push_back(std::move(option));
      std::vector<Step> path;
      walk({npc, false}, links, path);
      ++tasks_;
    }
  }

  static constexpr const char* kStores[] = {"角色", "任务", "背包", "邮件", "宠物"};
  Player player_;
  std::map<std::string, std::string> saved_;
  int walked_ = 0;
  int tasks_ = 0;
  bool started_ = false;
};

TEST_F(SampleWalk, EveryOptionOfEveryNpcAndEveryLinkOfTheTasksAnswersANewPlayer) {
  ASSERT_NO_FATAL_FAILURE(new_player());
  int npcs = 0;
  std::map<std::int32_t, const 地图缓存类::地图条目*> maps;
  for (const auto& [name, entry] : 地图缓存().取快照()->地图表) maps.emplace(entry->ID, entry.get());
  for (const auto& [map, entry] : maps) {
    // Every NPC the map lists, 塔心机关 in the heart of 通天塔 too: each is drawn on
    // the map, so each must answer a click.
    for (const std::string& npc : entry->NPC.member_names()) {
      walk_from(core::text_to_int32(npc));
      ++npcs;
    }
  }
  const core::TableSnapshot tower = core::取数据表("九层妖塔");
  for (const std::string& floor : tower->member_names()) {
    for (const std::string& guard : tower->object(floor).member_names()) {
      walk_from(core::text_to_int32(guard));
      ++npcs;
    }
  }
  for (const std::uint16_t command : kClientMenus) walk_menu(command);
  walk_links();
  // The world and the tasks were there to walk.
  EXPECT_GT(npcs, 0);
  EXPECT_GT(tasks_, 0);
  EXPECT_GT(walked_, npcs);
}

}  // namespace
