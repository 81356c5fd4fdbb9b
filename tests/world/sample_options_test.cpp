// Every option the sample world offers leads somewhere, and everything its route names is
// in the sample: read from the files alone, without a server. The options come from the
// NPC dialogs of every map and of the tower guards, the lines of every story file, the
// task files (their buttons and the walk-to links of their texts), and the task records
// the quest code writes (their NPCs and the places their links name). A route that names
// an NPC, a map, a story or a table row must find it in sample/, and every routine the
// route table reaches is offered somewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "battle/settlement/settlement_rows.h"
#include "core/config.h"
#include "core/json_table.h"
#include "core/text.h"
#include "core/text_helpers.h"
#include "sample_cache_fixture.h"
#include "support/paths.h"
#include "support/sample_data.h"
#include "world/dialog_packets.h"
#include "world/map_cache.h"
#include "world/option_routes.h"

namespace {

namespace fs = std::filesystem;

// Where an option is offered: the NPC whose dialog carries it, and what carries it.
struct Offer {
  std::int32_t npc;
  std::string text;
  std::string source;
};

// A task record the quest code writes: its option at its NPC, who must stand at the place
// of the record's walk-to link (x 0: the link names the map alone).
struct QuestOffer {
  std::int32_t npc;
  const char* map;
  std::int32_t x, y;
  const char* text;
};

const QuestOffer kQuestOffers[] = {
    // The magic-treasure chain, steps 1 to 8.
    {16415, "龙宫大殿", 13, 7, "【法宝任务】求取法宝"},
    {15977, "蓬莱岛", 61, 9, "【法宝任务】-宝物化形"},
    {15975, "百花谷七", 14, 24, "【法宝任务】-注灵之法"},
    {14809, "卧龙坡", 14, 20, "【法宝任务】-玄武注灵"},
    {16022, "十里坡", 43, 57, "【法宝任务】-白虎注灵"},
    {15836, "五龙山", 30, 28, "【法宝任务】-青龙注灵"},
    {16363, "风月谷", 51, 32, "【法宝任务】-朱雀注灵"},
    {16415, "龙宫大殿", 13, 7, "【法宝任务】-助人灵气"},
    // The sect quest: the five masters' hand-in, the donation, the two shops of the
    // collection links.
    {15831, "云霄洞", 18, 12, "【师门】物资收集"},
    {15852, "玉柱洞", 17, 10, "【师门】物资收集"},
    {14937, "斗阙宫", 10, 9, "【师门】物资收集"},
    {14801, "金光洞", 52, 15, "【师门】物资收集"},
    {14929, "白骨洞", 44, 9, "【师门】物资收集"},
    {16146, "天墉城", 0, 0, "【师门】乐善好施"},
    {16298, "天墉城", 139, 39, "买卖"},
    {16280, "天墉城", 83, 46, "我要购买野生宠物"},
    // The cultivation gods.
    {15834, "五龙山", 51, 18, "【修行】仙人指教"},
    {15849, "终南山", 6, 26, "【修行】仙人指教"},
    {14940, "凤凰山", 20, 17, "【修行】仙人指教"},
    {14804, "乾元山", 13, 16, "【修行】仙人指教"},
    {14891, "骷髅山", 37, 9, "【修行】仙人指教"},
    // The ten array lords.
    {16474, "西昆仑", 30, 8, "【十绝阵】挑战十绝阵风吼阵主"},
    {16473, "西昆仑", 8, 26, "【十绝阵】挑战十绝阵金光阵主"},
    {16431, "七宝林", 30, 7, "【十绝阵】挑战十绝阵落魄阵主"},
    {16464, "七宝林", 54, 23, "【十绝阵】挑战十绝阵化血阵主"},
    {16478, "八德池", 50, 25, "【十绝阵】挑战十绝阵寒冰阵主"},
    {16477, "八德池", 14, 43, "【十绝阵】挑战十绝阵红水阵主"},
    {14890, "大罗宫", 46, 22, "【十绝阵】挑战十绝阵烈焰阵主"},
    {14889, "大罗宫", 15, 38, "【十绝阵】挑战十绝阵地烈阵主"},
    {16156, "碧游宫", 43, 25, "【十绝阵】挑战十绝阵天阙阵主"},
    {16157, "碧游宫", 10, 42, "【十绝阵】挑战十绝阵红砂阵主"},
    // The path-training givers the settlement sends a team back to.
    {16296, "天墉城", 22, 136, "【刷道】一阶降妖"},
    {16468, "轩辕庙", 62, 44, "【刷道】一阶伏魔"},
    {15828, "无名小镇", 88, 74, "【刷道】一阶飞仙"},
    // The underworld trial's two stages, and the ascension's visit between its two others.
    {26001, "鬼门关", 51, 21, "【地府】说明目的"},
    {18011, "地府主城", 87, 65, "【地府】深入考验"},
    {16284, "天墉城", 44, 136, "了解飞升"},
    // Every later step of the star-god trial at 太上老君.
    {14887, "大罗宫", 12, 18, "【星神】拜访太上老君"},
    {14887, "大罗宫", 12, 18, "【星神】我已寻得罗盘"},
    {14887, "大罗宫", 12, 18, "【星神】挑战下一位星神(#B天魁星神#n)"},
    {14887, "大罗宫", 12, 18, "【星神】我已挑战完成"},
    // The first step of each stage of the eight-immortals dream.
    {15002, "桐柏山", 38, 9, "【八仙】吕洞宾的苦恼"},
    {15960, "海滨", 25, 12, "【八仙】韩湘子的苦恼"},
    {15860, "不周山", 48, 59, "【八仙】张果老的苦恼"},
    {20160, "百花岛", 48, 57, "【八仙】问路"},
    {20164, "东胜岛", 48, 57, "【八仙】问路"},
    {20168, "吐蕃境内", 14, 24, "【八仙】问路"},
    {20179, "云中道", 46, 4, "【八仙】问路"},
    {20180, "乡间小路", 46, 18, "【八仙】问路"},
    {20185, "东海深宫", 46, 18, "【八仙】龙女之事"},
    // The escort's hand-in at 月老.
    {16364, "风月谷", 50, 15, "护送镖银"},
    // The bounty's claim at 仙界神捕, once its rebel is beaten.
    {15829, "无名小镇", 76, 54, "【悬赏】领取奖励"},
    // The gang's daily errand and challenge at the hall's NPCs without a menu of their own.
    {20946, "帮派总坛", 31, 40, "#B【日常跑腿】帮派日常"},
    {20946, "帮派总坛", 31, 40, "#B【日常挑战】帮派日常"},
    {20947, "帮派总坛", 11, 14, "#B【日常跑腿】帮派日常"},
    {20950, "帮派总坛", 64, 15, "#B【日常挑战】帮派日常"},
    {20951, "帮派总坛", 70, 48, "#B【日常跑腿】帮派日常"},
    // The helping quest's second way, at 茅山道士 (its link names no place).
    {16273, "天墉城", 0, 0, "【助人】扫除妖魔"},
    {16273, "天墉城", 0, 0, "【助人】解救茅山道士"},
    // The way back into the dream that every stage's task link offers, under the stage's NPC.
    {15002, "桐柏山", 38, 9, "我要进入八仙梦境"},
    // The sect page's steps of the main quest, whose NPC the code gives by the school
    // (their records in the task file leave 对话 at 0).
    {15832, "云霄洞", 0, 0, "【主线】慕名而来"},
    {15832, "云霄洞", 0, 0, "【主线】我已准备妥当"},
    {15832, "云霄洞", 0, 0, "【主线】我已习得技能"},
    {15853, "玉柱洞", 0, 0, "【主线】慕名而来"},
    {15853, "玉柱洞", 0, 0, "【主线】我已准备妥当"},
    {15853, "玉柱洞", 0, 0, "【主线】我已习得技能"},
    {14938, "斗阙宫", 0, 0, "【主线】慕名而来"},
    {14938, "斗阙宫", 0, 0, "【主线】我已准备妥当"},
    {14938, "斗阙宫", 0, 0, "【主线】我已习得技能"},
    {14802, "金光洞", 0, 0, "【主线】慕名而来"},
    {14802, "金光洞", 0, 0, "【主线】我已准备妥当"},
    {14802, "金光洞", 0, 0, "【主线】我已习得技能"},
    {14930, "白骨洞", 0, 0, "【主线】慕名而来"},
    {14930, "白骨洞", 0, 0, "【主线】我已准备妥当"},
    {14930, "白骨洞", 0, 0, "【主线】我已习得技能"},
};

// Task-file records whose 对话 the quest code sets when it gives them: their options are
// checked at the NPC the code names, in the quest records above.
const std::pair<const char*, const char*> kCodeNamedRecords[] = {
    {"主线—拜入师门", "0"}, {"主线—拜入师门", "1"}, {"主线—拜入师门", "3"},
};

// Routines that no option of the sample files reaches, and where their options come from.
// A routine reached by no offer and missing here is a route a client cannot use.
const 按钮动作 kOfferedElsewhere[] = {
    // Menus the code builds: the stewards' (888888, and 16359's recharge page).
    按钮动作::理财VIP管家,
    按钮动作::领取充值奖励,
    按钮动作::累计充值邮件,
    按钮动作::查看累计奖励,
    // The statues of the hall of fame, the sect masters and the 证道殿 (their figures).
    按钮动作::读官府信息,
    按钮动作::读证道信息,
    按钮动作::读掌门信息,
    // The guardian gods of the 守护神 table; the star lords of the heaven tower.
    按钮动作::挑战守护神,
    按钮动作::检测_通天塔战斗,
    // The choice dialogs of gift packs used from the bag.
    按钮动作::自选顶级宠物礼包,
    按钮动作::打开自选法宝礼包18级,
    按钮动作::打开自选法宝礼包24级,
    按钮动作::打开130自选首饰礼包,
    按钮动作::打开130自选套装礼包,
    按钮动作::自选神兽礼包,
    按钮动作::十二生肖礼包,
    按钮动作::自选魔化礼包,
    按钮动作::自选元灵礼包,
    按钮动作::自选仙元礼包,
    按钮动作::自选8阶坐骑礼包,
    按钮动作::套装礼包,
    // The world monsters' dialogs: pirates and war gods, 元魔, 文曲星, the bosses, the
    // heaven and earth stars, the ancient kings, the task monsters of the ghost hunt, the
    // bandit and bounty rounds, the diy bosses.
    按钮动作::战斗_海盗战斗,
    按钮动作::战斗_战神战斗,
    按钮动作::战斗_元魔战斗,
    按钮动作::文曲星_问题信息,
    按钮动作::战斗挑战_BOSS,
    按钮动作::战斗挑战_天星地星,
    按钮动作::战斗挑战_上古万年,
    按钮动作::战斗进入_抓鬼任务,
    按钮动作::战斗进入_除暴任务,
    按钮动作::战斗进入_悬赏,
    按钮动作::战斗_diyboss,
    // The grinding round's target: a map NPC the round draws at random, its task record's
    // button "【刷道】击杀" + the NPC's name.
    按钮动作::战斗进入_刷道,
    // Rows no dialog reaches: their texts are offered only where a menu of its own takes
    // them first (天机老人's first kills, the steward's bag clearing).
    按钮动作::领取首杀奖励,
    按钮动作::清理背包确认,
    // The compensation, which does nothing: no dialog offers it.
    按钮动作::领取补偿,
};

// The maps the dream puts a player on at the start of a stage, by the name of the stage
// NPC's place: an id the sample gives another name would strand the player.
const std::pair<std::int32_t, const char*> kDreamMaps[] = {
    {16003, "桐柏山"}, {9001, "海滨"},     {12001, "不周山"}, {17301, "百花岛"},   {9002, "东胜岛"},
    {3002, "吐蕃境内"}, {25010, "云中道"}, {24002, "乡间小路"}, {27003, "东海深宫"},
};

// Stories the code opens by itself, whatever the dialogs offer: the star trial's opening,
// its compass hand-in, its won fight and its first fight. The battles whose end opens a
// story are read from the settlement table below.
const std::pair<std::int32_t, const char*> kCodeStories[] = {
    {888888, "【星神】星神试炼"}, {888888, "提交1"}, {888888, "1"}, {888888, "【星神】进战斗装逼"},
};

// The buttons each NPC with a menu of its own answers (the routers of the NPC services);
// "离开" closes every dialog, and a text with "【刷道】" reaches the routers that have
// that row. Buttons that open the NPC's own story are listed apart.
struct Menu {
  std::int32_t npc;
  std::vector<std::string_view> buttons;
  std::vector<std::string_view> stories;
  bool grinding = true;
};
const Menu kMenus[] = {
    {14762, {"九天真君挑战"}, {}, false},
    {16164, {"【七杀】七杀挑战", "超级BOSS图鉴", "领取首杀奖励", "轮回转生"}, {"了解飞升"}},
    {16275, {"提交变异兑换神兽", "我要兑换变异宠物", "我要兑换神兽宠物"}, {}},
    {16272, {}, {"【助人】比试过招"}},
    {16167, {}, {"【助人】帮助冯喜来", "【助人】回复冯喜来"}},
    {16286,
     {"【领取】助人为乐", "捐助穷人领取额外奖励", "我想领取原有奖励", "助人额外经验", "助人额外道行", "助人额外潜能",
      "助人经验", "助人道行", "助人潜能"},
     {}},
    {16294, {"天星石", "通天塔", "更换奖励类型"}, {}},
    {15830, {"选择元婴", "遁入仙魔", "开启地劫", "卡元婴任务"}, {"了解飞升"}},
    {15957, {"召唤精怪", "准备抓精怪", "精怪介绍", "如何召唤精怪", "如何驯化精怪", "驯化精怪"}, {}},
    {16239, {"销毁贵重宠物", "销毁贵重物品"}, {}},
    {16293,
     {"领取无限金银元宝", "金换银", "银元兑积分", "门派转换", "元宝兑金币", "金", "木", "水", "火", "土", "兑换卷换法宝",
      "传送灵霄宝殿"},
     {}},
    {16273, {}, {"【助人】扫除妖魔", "【助人】解救茅山道士"}},
    {16297, {"清理帮派"}, {"【助人】询问帮派使者"}},
    {20949, {"帮派日常任务", "帮派日常挑战", "#B【日常跑腿】帮派日常", "#B【日常挑战】帮派日常"}, {}, false},
    {99901, {"猎杀者活动说明"}, {}, false},
    {19112, {"查看升级活动"}, {}, false},
};

// The routers that one NPC id reaches whatever the text (赤灵尊神's takes "【副本】" texts
// of any NPC and is checked by what it does instead).
bool 是菜单(按钮动作 action) {
  return action != 按钮动作::赤灵尊神按钮 &&
         static_cast<int>(action) <= static_cast<int>(按钮动作::升级按钮);
}

const Menu* menu_of(std::int32_t npc) {
  for (const Menu& m : kMenus) {
    if (m.npc == npc) return &m;
  }
  return nullptr;
}

bool contains(const std::vector<std::string_view>& list, std::string_view text) {
  return std::ranges::find(list, text) != list.end();
}

// A folder of sample/, to list its files.
fs::path sample_folder(std::string_view relative) { return fs::path(test_support::source_dir()) / "sample" / relative; }

配置表 sample_table(std::string_view relative) {
  配置表 table;
  const std::string text = test_support::sample_file(relative);
  if (!text.empty()) table.parse(text);
  return table;
}

bool code_named(std::string_view file, std::string_view key) {
  return std::ranges::any_of(kCodeNamedRecords, [&](const auto& r) { return r.first == file && r.second == key; });
}

#define 按钮动作_全部(名) 按钮动作::名,
constexpr 按钮动作 kAllActions[] = {按钮动作表(按钮动作_全部)};
#undef 按钮动作_全部

class SampleOptions : public world_test::SampleCacheTest {
 protected:
  void SetUp() override {
    SampleCacheTest::SetUp();
    snapshot_ = cache_.取快照();
    items_ = sample_table("data/道具/道具配置.json");
    pets_ = sample_table("data/宠物/宠物配置.json");
  }

  // Every map of the sample once, by id, with its parsed NPC file.
  std::map<std::int32_t, const 地图缓存类::地图条目*> maps() const {
    std::map<std::int32_t, const 地图缓存类::地图条目*> result;
    for (const auto& [name, entry] : snapshot_->地图表) result.emplace(entry->ID, entry.get());
    return result;
  }

  // The options of every NPC dialog of every map.
  std::vector<Offer> map_offers() const {
    std::vector<Offer> offers;
    for (const auto& [map, entry] : maps()) {
      for (const std::string& npc : entry->NPC.member_names()) {
        const std::string dialog = entry->NPC.object(npc).text("对话");
        for (const std::string& option : 取对话选项(dialog)) {
          offers.push_back({core::text_to_int32(npc), option, "map " + std::to_string(map) + " NPC " + npc});
        }
      }
    }
    return offers;
  }

  // The options of every line of every story file; a story counts under the NPC it
  // belongs to, the one-off stories under 0.
  static std::vector<Offer> story_offers() {
    std::vector<Offer> offers;
    for (const auto& file : fs::directory_iterator(sample_folder("data/剧情"))) {
      const std::string stem = file.path().stem().string();
      const std::int32_t npc = stem == "临时" ? 0 : core::text_to_int32(stem);
      const 配置表 stories = sample_table("data/剧情/" + file.path().filename().string());
      for (const std::string& key : stories.member_names()) {
        const 配置表 story = stories.object(key);
        for (const std::string& step : story.member_names()) {
          for (const std::string& option : 取对话选项(story.object(step).text("内容"))) {
            offers.push_back({npc, option, "story " + stem + " " + key});
          }
        }
      }
    }
    return offers;
  }

  // The buttons of the task files' records at their NPCs, and the options of the walk-to
  // links of their texts, which a held task offers under its NPC (0 when it names none).
  static std::vector<Offer> task_file_offers() {
    std::vector<Offer> offers;
    for (const auto& file : fs::directory_iterator(sample_folder("data/任务"))) {
      const std::string name = file.path().stem().string();
      const 配置表 records = sample_table("data/任务/" + file.path().filename().string());
      for (const std::string& key : records.member_names()) {
        if (code_named(name, key)) continue;
        const 配置表 record = records.object(key);
        const std::int32_t npc = record.integer("对话");
        const std::string button = record.text("按钮");
        if (npc != 0 && !button.empty() && button != "0") offers.push_back({npc, button, "task " + name + " " + key});
        for (const char* field : {"介绍", "窗口"}) {
          for (const std::string& option : 取链接选项(record.text(field))) {
            offers.push_back({npc, option, "task link " + name + " " + key + " " + field});
          }
        }
      }
    }
    return offers;
  }

  // The options of the tower guards' dialogs, by guard, with the floor the guard keeps
  // ("一" of "妖塔一层", as a climber's "当前妖塔" names it).
  struct TowerOffer {
    Offer offer;
    std::string floor;
  };
  static std::vector<TowerOffer> tower_offers() {
    std::vector<TowerOffer> offers;
    const 配置表 tower = sample_table("data/地图/九层妖塔.json");
    for (const std::string& floor : tower.member_names()) {
      const 配置表 guards = tower.object(floor);
      for (const std::string& guard : guards.member_names()) {
        for (const std::string& option : 取对话选项(guards.object(guard).text("对话"))) {
          offers.push_back({{core::text_to_int32(guard), option, "tower " + floor + " guard " + guard},
                            文本_取中间(floor, "妖塔", "层")});
        }
      }
    }
    return offers;
  }

  // Every option a client of the sample is offered.
  std::vector<Offer> all_offers() const {
    std::vector<Offer> offers = map_offers();
    for (Offer& offer : story_offers()) offers.push_back(std::move(offer));
    for (Offer& offer : task_file_offers()) offers.push_back(std::move(offer));
    for (TowerOffer& t : tower_offers()) offers.push_back(std::move(t.offer));
    for (const QuestOffer& q : kQuestOffers) offers.push_back({q.npc, q.text, "quest record"});
    return offers;
  }

  bool stands_somewhere(std::int32_t npc) const { return cache_.是地图NPC(npc); }

  bool has_story(std::int32_t npc, std::string_view key) const {
    const 配置表 stories = sample_table("data/剧情/" + std::to_string(npc) + ".json");
    return stories.is_object(key) && stories.object(key).is_object("0");
  }

  // What is wrong with the option, or nothing.
  std::vector<std::string> faults(const Offer& offer) const {
    std::vector<std::string> found;
    const 按钮路由 route = 取按钮路由(offer.npc, offer.text);
    if (route.动作.empty()) return {"reaches no route"};
    for (const 路由动作& action : route.动作) {
      for (std::string& fault : faults_of(offer, action)) found.push_back(std::move(fault));
    }
    return found;
  }

  std::vector<std::string> faults_of(const Offer& offer, const 路由动作& action) const {
    using enum 按钮动作;
    std::vector<std::string> found;
    auto need = [&](bool ok, const std::string& what) {
      if (!ok) found.push_back(std::string(动作名(action.动作)) + ": " + what);
    };
    auto story = [&](std::int32_t npc, std::string_view key) {
      need(has_story(npc, key), "no story " + std::string(key) + " in data/剧情/" + std::to_string(npc) + ".json");
    };
    if (是菜单(action.动作)) {
      const Menu* menu = menu_of(offer.npc);
      if (menu == nullptr) {
        found.push_back(std::string(动作名(action.动作)) + ": the test knows no menu of " + std::to_string(offer.npc));
      } else if (contains(menu->stories, offer.text)) {
        story(offer.npc, offer.text);
      } else {
        const bool grinding = menu->grinding && offer.text.find("【刷道】") != std::string::npos;
        need(grinding || offer.text == "离开" || contains(menu->buttons, offer.text), "the menu has no such button");
      }
      return found;
    }
    switch (action.动作) {
      case 赤灵尊神按钮:
        // Any NPC's "【副本】" text goes to this router: its reward and equipment rows do
        // nothing, "进入副本" opens the panel, the rest are the NPC's own stories.
        if (action.文本.find("【副本】") == std::string::npos) {
          need(action.文本 == "离开" || action.文本.find("【刷道】") != std::string::npos, "the menu has no such button");
        } else if (action.文本.find("奖励") == std::string::npos && action.文本.find("装备") == std::string::npos &&
                   action.文本.find("进入副本") == std::string::npos) {
          story(action.NPC, action.文本);
        }
        break;
      case 打开剧情对话:
      case 星神试炼完成:
        story(action.NPC, action.文本);
        break;
      case 开启星神试炼:
        story(888888, "【星神】星神试炼");
        break;
      case 交星神罗盘:
        story(888888, "提交1");
        break;
      case 地图_NPC传送: {
        const std::string map = 文本_取中间(action.文本, "(", ")");
        need(action.文本 == "传送出塔" || cache_.名取ID(map) != 0, "no map " + map);
        break;
      }
      case 商店_打开杂货:
        need(action.NPC == 16172, "the grocery sells only at 16172");
        need(sample_table("data/商店/杂货配置.json").size() > 0, "no grocery goods");
        break;
      case 商店_打开药店:
        need(sample_table("data/商店/药店配置.json").size() > 0, "no drug-store goods");
        break;
      case 道具互换:
        need_row(found, "墨川配置/自定义道具兑换道具.json", "道具互换", action.数, "兑换比例", "所得道具", false);
        break;
      case 道具合宠:
        need_row(found, "墨川配置/自定义道具合成宠物.json", "道具合宠", action.数, "需要数量", "所得宠物", true);
        break;
      case 道具招募三国:
        need_row(found, "墨川配置/道具招募三国.json", "道具合宠", action.数, "需要数量", "所得宠物", true);
        break;
      case 积分碎片兑换:
        need(items_.is_object("积分碎片"), "no item 积分碎片");
        break;
      case 查看排行榜活动:
        need(!sample_table("墨川配置/排行榜系统.json").text("//提示邮件.邮件").empty(), "no ranking mail text");
        break;
      case 首杀玩法说明:
        need(!sample_table("墨川配置/首杀奖励.json").text("//提示邮件.邮件").empty(), "no first-kill mail text");
        break;
      case 领取首杀奖励:
        need(sample_table("墨川配置/首杀奖励.json").is_object("首杀奖励"), "no first-kill rewards");
        break;
      case 周年献花轮播:
      case 周年献花: {
        const 配置表 pool = sample_table("墨川配置/奖池.json");
        for (const char* list : {"//道具组奖励.道具奖励", "//奖池礼包.礼包奖励", "//奖池盲盒.盲盒奖励"}) {
          const std::string names = pool.text(list);
          for (std::string_view item : core::split(names, '|')) {
            need(items_.is_object(item), "no item " + std::string(item) + " of " + list);
          }
        }
        for (int n = 1; n <= 5; ++n) {
          const std::string pet = pool.text("//宠物组奖励.自定义宠物奖励" + std::to_string(n) + "宠物");
          need(pets_.is_object(pet), "no pet " + pet + " of the prize pool");
        }
        break;
      }
      case 刷道任务_领取任务:
        need(contains({"降妖", "伏魔", "飞仙"}, action.文本), "no first-stage kind " + action.文本);
        break;
      case 刷道任务_二阶任务:
        need(contains({"二阶降妖", "二阶伏魔", "二阶飞仙"}, action.文本), "no second-stage kind " + action.文本);
        break;
      case 挑战妖塔: {
        // The fight's kind is the option itself: one the tower's table knows.
        bool known = false;
        for (int n = 1; n <= 9; ++n) known = known || action.文本 == "战妖塔" + std::to_string(n);
        need(known, "no tower floor " + action.文本);
        break;
      }
      case 更新_师门任务: {
        const 配置表 sect = sample_table("data/任务/师门.json");
        for (int n = 1; n <= 6; ++n) need(sect.is_object(std::to_string(n)), "no entry task " + std::to_string(n));
        break;
      }
      default:
        break;
    }
    return found;
  }

  // An exchange row with its cost item and what it gives.
  void need_row(std::vector<std::string>& found, std::string_view file, std::string_view prefix, std::int32_t row,
                std::string_view count, std::string_view gain, bool pet) const {
    const std::string name = std::string(prefix) + std::to_string(row);
    const 配置表 table = sample_table(file);
    const 配置表 entry = table.object(name);
    if (!table.is_object(name)) return found.push_back("no row " + name + " in " + std::string(file));
    if (!items_.is_object(entry.text("需要道具"))) found.push_back(name + ": no item " + entry.text("需要道具"));
    if (entry.integer(count) < 1) found.push_back(name + ": no count");
    const 配置表& gains = pet ? pets_ : items_;
    if (!gains.is_object(entry.text(gain))) found.push_back(name + ": nothing named " + entry.text(gain));
  }

  std::shared_ptr<const 地图缓存类::快照> snapshot_;
  配置表 items_;
  配置表 pets_;
};

TEST_F(SampleOptions, EveryOfferedOptionReachesWhatItNames) {
  ASSERT_GT(map_offers().size(), 50u);
  ASSERT_FALSE(tower_offers().empty());
  for (const Offer& offer : all_offers()) {
    SCOPED_TRACE(offer.source + ": [" + offer.text + "]");
    // A task record names the NPC it leads to, which must stand somewhere; a link of a
    // record that names none is the task's own (0). A story may speak for an NPC on no
    // map: its options come from a virtual speaker, which stands nowhere.
    if ((offer.source.starts_with("task") || offer.source.starts_with("quest")) && offer.npc != 0) {
      EXPECT_TRUE(stands_somewhere(offer.npc)) << offer.npc << " stands on no map";
    }
    EXPECT_EQ(faults(offer), std::vector<std::string>{});
  }
}

TEST_F(SampleOptions, EachTowerGuardOffersTheFightOfItsFloor) {
  std::set<std::int32_t> guards, fighting;
  for (const TowerOffer& t : tower_offers()) {
    SCOPED_TRACE(t.offer.source + ": [" + t.offer.text + "]");
    guards.insert(t.offer.npc);
    if (!文本_包含(t.offer.text, "战妖塔")) continue;
    fighting.insert(t.offer.npc);
    // The fight names its floor by number: "战妖塔2" is the fight of floor 二.
    const std::string numerals[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    const auto numeral = std::ranges::find(numerals, t.floor);
    ASSERT_NE(numeral, std::end(numerals)) << "no floor " << t.floor;
    EXPECT_EQ(t.offer.text, "战妖塔" + std::to_string(numeral - std::begin(numerals) + 1));
  }
  EXPECT_EQ(fighting, guards);
}

TEST_F(SampleOptions, EveryRouteActionIsOffered) {
  std::set<按钮动作> reached;
  for (const Offer& offer : all_offers()) {
    for (const 路由动作& action : 取按钮路由(offer.npc, offer.text).动作) reached.insert(action.动作);
  }
  for (const 按钮动作 action : kAllActions) {
    const bool elsewhere = std::ranges::find(kOfferedElsewhere, action) != std::end(kOfferedElsewhere);
    if (elsewhere) {
      EXPECT_FALSE(reached.contains(action)) << 动作名(action) << " is offered by the sample now: drop it from the list";
    } else {
      EXPECT_TRUE(reached.contains(action)) << 动作名(action) << " is offered nowhere";
    }
  }
}

TEST_F(SampleOptions, QuestNpcsStandWhereTheirLinksLead) {
  for (const QuestOffer& q : kQuestOffers) {
    SCOPED_TRACE(std::to_string(q.npc) + " " + q.map);
    const std::int32_t map = cache_.名取ID(q.map);
    ASSERT_NE(map, 0) << "no map " << q.map;
    坐标记录 at;
    ASSERT_TRUE(cache_.取NPC坐标(map, q.npc, at));
    if (q.x != 0) {
      EXPECT_EQ(std::pair(at.x, at.y), std::pair(q.x, q.y));
    }
    std::int32_t figure = 0;
    std::string name, text;
    EXPECT_TRUE(cache_.取NPC对话(map, q.npc, figure, name, text)) << "no figure";
  }
  for (const auto& [map, name] : kDreamMaps) EXPECT_EQ(cache_.ID取名(map), name) << map;
}

TEST_F(SampleOptions, StoriesTheCodeOpensAreThere) {
  for (const auto& [npc, key] : kCodeStories) EXPECT_TRUE(has_story(npc, key)) << npc << " " << key;
  // The battles whose end opens a story.
  for (const auto& [kind, won] : {std::pair{"七杀剑阵", true}, std::pair{"十二星神", false}}) {
    const 结算行 row = 选择结算(kind, won);
    ASSERT_EQ(row.例程, 结算例程::打开剧情对话) << kind;
    EXPECT_TRUE(has_story(row.数, row.文本)) << kind << ": " << row.数 << " " << row.文本;
  }
}

TEST_F(SampleOptions, EveryNpcFileBelongsToAListedMap) {
  for (const auto& file : fs::directory_iterator(sample_folder("data/地图/NPC"))) {
    const std::int32_t map = core::text_to_int32(file.path().stem().string());
    EXPECT_FALSE(cache_.ID取名(map).empty()) << file.path().filename() << " names no listed map";
    EXPECT_GT(sample_table("data/地图/NPC/" + file.path().filename().string()).size(), 0u) << file.path().filename();
  }
}

}  // namespace
