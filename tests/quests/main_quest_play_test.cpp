// The sample's main quest played over the socket by a new character, as its client plays
// it: role creation and the first entry, the NPCs it clicks and the options of the dialogs
// they answer with, the task window's links, the story lines read one by one, the newbie
// guide, walks, exits, teleports and world-map flights, and the fights the stories start,
// played round by round to their end. Nothing is put into the character's tasks but by
// the server. 主线—浮生若梦 runs from step 1 to step 21 and 主线—拜入师门 from step 0 to its
// end; each visit must report its step, and the task line the server sends for the next
// step must lead to the next visit. It is played by a character of the first sect and by
// one of the third, whose home is named otherwise.
//
// The character is made strong enough (悟道 bonuses) that every story fight ends in a few
// rounds: no step depends on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/battle_fixture.h"
#include "core/config.h"
#include "core/db_statements.h"
#include "core/json_table.h"
#include "net/bytes_text.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/session_fixture.h"
#include "support/paths.h"
#include "support/sample_data.h"
#include "world/dialog_packets.h"
#include "world/frames.h"
#include "world/map_cache.h"

namespace main_quest_play_test {

using namespace std::chrono_literals;
using net_test::command_code;
using net_test::commands_of;
using test_support::ProtocolClient;
using Packets = std::vector<字节集>;

constexpr int kSid = 921702;
constexpr const char* kName = "梦中新客";
constexpr int kMale = 1;

constexpr const char* kDream = "主线—浮生若梦";
constexpr const char* kSectChain = "主线—拜入师门";

// How a visit reports its step.
enum class Act {
  Click,   // click the NPC, pick the option its dialog offers, read the story
  Link,    // the task window's link: its option goes out under NPC 0
  Arrive,  // walk onto the task's place: its story or its fight starts there
  Guide,   // the newbie guide hands out the gear (F908 20004, "19")
};
// How the player reaches the visit's map when it stands on another.
enum class Way {
  Fly,       // the world map's flight (8000)
  Exit,      // the exit of the current map that the visit's map names (1030)
  Carriage,  // the carter's teleport, offered by the story line just read
};

struct Visit {
  const char* task;
  int step;         // the 进度 the visit reports done
  Act act;
  const char* map;  // where it happens (nullptr: anywhere)
  int x, y;         // the place, or where the NPC stands
  int npc;
  const char* option;
  std::string lead;  // what the window of the step's task line names, leading here
  Way way = Way::Fly;
  // An option of the story's last line the player takes instead of closing the story.
  const char* take = nullptr;
};

const Visit kVisits[] = {
    {kDream, 1, Act::Link, "揽仙镇", 112, 24, 0, "【主线】初来乍到", "|揽仙镇(112,24)|E=【主线】初来乍到#P"},
    {kDream, 2, Act::Guide, nullptr, 0, 0, 0, "", "新手指引"},
    {kDream, 3, Act::Click, "揽仙镇", 98, 30, 16025, "【主线】莲花姑娘的心事", "|揽仙镇(98,30)|E=【主线】莲花姑娘的心事#P"},
    {kDream, 4, Act::Click, "揽仙镇", 112, 24, 16024, "【主线】打听强盗", "|揽仙镇(112,24)|E=【主线】打听强盗#P"},
    {kDream, 5, Act::Click, "揽仙镇", 98, 30, 16025, "【主线】与宠物并肩作战", "|揽仙镇(98,30)|E=【主线】与宠物并肩作战#P"},
    {kDream, 6, Act::Arrive, "揽仙镇外", 41, 32, 0, "", "揽仙镇外(41,32)"},
    {kDream, 7, Act::Arrive, "官道南", 20, 12, 0, "", "官道南(20,12)"},
    {kDream, 8, Act::Arrive, "卧龙坡", 51, 34, 0, "", "卧龙坡(51,34)"},
    {kDream, 9, Act::Arrive, "官道南", 27, 33, 0, "", "官道南(27,33)"},
    {kDream, 10, Act::Arrive, "官道南", 12, 42, 0, "", "官道南(12,42)"},
    {kDream, 11, Act::Click, "官道南", 36, 24, 17046, "【主线】拦路打劫", "|官道南(36,24)|E=【主线】拦路打劫#P"},
    {kDream, 12, Act::Click, "揽仙镇", 98, 30, 16025, "【主线】物归原主", "|揽仙镇(98,30)|E=【主线】物归原主#P", Way::Exit},
    {kDream, 13, Act::Click, "揽仙镇", 112, 24, 16024, "【主线】驿站送信", "|揽仙镇(112,24)|E=【主线】驿站送信#P", Way::Fly,
     "【传送】(天墉城)"},
    {kDream, 14, Act::Arrive, "天墉城", 82, 54, 0, "", "天墉城(82,54)", Way::Carriage},
    {kDream, 15, Act::Click, "无名小镇", 30, 28, 16330, "【主线】送还包裹", "|无名小镇(30,28)|E=【主线】送还包裹#P"},
    {kDream, 16, Act::Click, "天墉城", 139, 39, 16298, "【主线】置办药材", "|天墉城(139,39)|E=【主线】置办药材#P"},
    {kDream, 17, Act::Click, "天墉城", 83, 46, 16280, "【主线】请教驯宠", "|天墉城(83,46)|E=【主线】请教驯宠#P"},
    {kDream, 18, Act::Click, "天墉城", 150, 45, 16172, "【主线】打点行装", "|天墉城(150,45)|E=【主线】打点行装#P"},
    {kDream, 19, Act::Click, "天墉城", 100, 60, 15973, "【主线】请教历练", "|天墉城(100,60)|E=【主线】请教历练#P"},
    {kDream, 20, Act::Click, "天墉城", 70, 60, 16146, "【主线】行善积德", "|天墉城(70,60)|E=【主线】行善积德#P"},
};

// The sect chosen at role creation: its place on its mountain, its page in its cave.
struct Sect {
  int sect;
  const char* mountain;
  int x, y;
  const char* cave;
  int page;
  int px, py;
  const char* page_name;
};
constexpr Sect kSects[] = {{1, "五龙山", 42, 22, "云霄洞", 15832, 22, 14, "云霄童子"},
                           {3, "凤凰山", 46, 26, "斗阙宫", 14938, 14, 11, "水灵童子"}};

// Every visit of a character of the sect: the dream's, whose last step is the sect's
// place, and the sect chain's at its page.
std::vector<Visit> visits_of(const Sect& s) {
  std::vector<Visit> all(std::begin(kVisits), std::end(kVisits));
  const std::string mountain(s.mountain), page(s.page_name);
  const auto link = [&](const char* option) { return "向#P" + page + "|E=" + option + "#P"; };
  all.push_back({kDream, 21, Act::Arrive, s.mountain, s.x, s.y, 0, "",
                 "前往#Z" + mountain + "(" + std::to_string(s.x) + "," + std::to_string(s.y) + ")#Z拜师"});
  all.push_back({kSectChain, 0, Act::Link, nullptr, 0, 0, 0, "【主线】慕名而来", link("【主线】慕名而来")});
  for (const auto& [step, option] : {std::pair{1, "【主线】我已准备妥当"}, std::pair{3, "【主线】我已习得技能"}}) {
    all.push_back({kSectChain, step, Act::Click, s.cave, s.px, s.py, s.page, option, link(option)});
  }
  return all;
}

// The dream's steps whose story runs through a fight: the rabbit with the new pet, the
// robbers outside the town, on 卧龙坡 and their chief on the road.
constexpr int kFightSteps[] = {5, 6, 8, 11};
bool fights_at(const Visit& v) {
  return v.task == std::string_view(kDream) && std::ranges::find(kFightSteps, v.step) != std::end(kFightSteps);
}
// The fights of places, and the story each win opens.
struct PlaceFight {
  int step;
  const char* after_win;
};
constexpr PlaceFight kPlaceFights[] = {{6, "【主线】找到玉佩"}, {8, "【主线】教训强盗1"}};

// A task line (F071) as the client reads it: the full form, or the short one that drops
// the task (removed).
struct TaskLine {
  std::string name;
  std::string intro;
  std::string window;
  int step = 0;
  bool removed = false;
};

std::optional<TaskLine> task_line(const 字节集& packet) {
  if (command_code(packet) != 0xF071) return std::nullopt;
  封包读取类 r(packet);
  r.跳过(10 + 2 + 2);
  TaskLine line;
  line.name = r.读文本();
  if (r.取剩余长度() <= 0) {
    line.removed = true;
    return line;
  }
  line.intro = r.读文本_短长度();
  line.window = r.读文本_短长度();
  r.跳过(2 + 4 + 2);
  r.读文本_短长度();  // 奖励
  r.读文本();          // the title
  line.step = core::text_to_int32(r.读文本_短长度());
  return line;
}

// The last line of the task among the packets.
std::optional<TaskLine> last_line_of(const Packets& packets, const std::string& task) {
  std::optional<TaskLine> found;
  for (const 字节集& p : packets) {
    if (auto line = task_line(p); line && line->name == task) found = line;
  }
  return found;
}

bool has_command(const Packets& packets, std::uint16_t command) {
  for (const 字节集& p : packets) {
    if (command_code(p) == command) return true;
  }
  return false;
}

bool has_payload(const Packets& packets, const std::string& payload_hex) {
  for (const 字节集& p : packets) {
    if (p.size() > 10 && net_test::hex(std::span(p).subspan(10)) == payload_hex) return true;
  }
  return false;
}

// The battle's start (0D FF 01 00 01) and its end (0D FD 00 02).
bool battle_started(const Packets& packets) { return has_payload(packets, "0D FF 01 00 01"); }
bool battle_ended(const Packets& packets) { return has_payload(packets, "0D FD 00 02"); }

// The members of the enemy side of a battle's start (FD F9), in their order.
std::vector<std::int32_t> enemies_of(const Packets& packets) {
  std::vector<std::int32_t> ids;
  for (const 字节集& p : packets) {
    if (command_code(p) != 0xFDF9) continue;
    封包读取类 r(p);
    r.跳过(12);
    const std::int32_t count = r.读字节();
    for (std::int32_t i = 0; i < count; ++i) {
      ids.push_back(r.读整数());
      r.跳过(2 + 2 + 2 + 2 + 4 + 3);
      r.读文本();
      r.跳过(5 + 5 + 11 + 4 + 7 + 7 + 7 + 2 + 4 + 4 + 4);
    }
  }
  return ids;
}

// A story line (B000): its number, whether it says anything (the line past a story's end
// is empty) and the options it offers.
struct StoryLine {
  std::int32_t number = 0;
  bool empty = true;
  std::vector<std::string> options;
};
std::optional<StoryLine> last_story_line(const Packets& packets) {
  std::optional<StoryLine> found;
  for (const 字节集& p : packets) {
    if (command_code(p) != 0xB000) continue;
    封包读取类 r(p);
    r.跳过(12);
    StoryLine line;
    line.number = r.读整数();
    r.读文本();
    r.读短整数();
    line.empty = r.读短整数() == 0;
    if (!line.empty) line.options = 取对话选项(r.读文本_短长度());
    found = line;
  }
  return found;
}

// The script key of the last story line (B000): the option or one-off key that opened it.
std::string last_story_key(const Packets& packets) {
  std::string key;
  for (const 字节集& p : packets) {
    if (command_code(p) != 0xB000) continue;
    封包读取类 r(p);
    r.跳过(12 + 4);
    r.读文本();
    r.读短整数();
    if (r.读短整数() != 0) {
      r.读文本_短长度();
      r.跳过(5);
    } else {
      r.跳过(7);
    }
    key = r.读文本();
  }
  return key;
}

// What the story lines (B000) among the packets say.
std::vector<std::string> story_texts(const Packets& packets) {
  std::vector<std::string> texts;
  for (const 字节集& p : packets) {
    if (command_code(p) != 0xB000) continue;
    封包读取类 r(p);
    r.跳过(12 + 4);
    r.读文本();
    r.读短整数();
    if (r.读短整数() != 0) texts.push_back(r.读文本_短长度());
  }
  return texts;
}

// The options of the NPC dialog (2037) among the packets.
std::vector<std::string> dialog_options(const Packets& packets) {
  for (const 字节集& p : packets) {
    if (command_code(p) != 0x2037) continue;
    封包读取类 r(p);
    r.跳过(10 + 2 + 4 + 4 + 2);
    return 取对话选项(r.读文本_短长度(static_cast<std::int16_t>(r.读短整数())));
  }
  return {};
}

// The pet put to fight (10 43: its id, its state).
std::int32_t fighting_pet(const Packets& packets) {
  for (const 字节集& p : packets) {
    if (command_code(p) != 0x1043) continue;
    封包读取类 r(p);
    r.跳过(12);
    return r.读整数();
  }
  return 0;
}

std::string describe(const Packets& packets) { return commands_of(packets); }

class MainQuestPlay : public net_test::SessionTest, public testing::WithParamInterface<Sect> {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    clear();
    // The server as scripts/run starts it on sample/: its configuration, every table, the
    // maps, a fresh battle manager whose round timers never fire unless a test moves them.
    core::set_run_directory(test_support::source_dir() + "/sample");
    core::replace_main_config(配置表::from_text(test_support::sample_file("配置.json")));
    core::初始化存取();
    ASSERT_TRUE(core::run_on_logic([] {
      地图缓存().创建();
      战斗表() = 战斗类{};
      战斗表().创建();
    }));
    core::clock::fix(std::chrono::system_clock::time_point(std::chrono::seconds(1709622000)));
    ready_ = true;
  }

  void TearDown() override {
    if (ready_) {
      client_.reset();
      wait_for_logouts();
      clear();
      core::run_on_logic([] { 战斗表() = 战斗类{}; });
      // Every table empty again, as a process that loaded none has them.
      test_support::TempDir empty;
      core::set_run_directory(empty.path());
      core::初始化存取();
    }
    SessionTest::TearDown();
  }

  void clear() {
    for (const auto& row : game_sql_->query(std::string("SELECT id FROM 角色 WHERE name = '") + kName + "'")) {
      const int id = std::stoi(row[0]);
      for (const char* suffix : {"角色", "宠物", "背包", "技能", "守护", "任务", "邮件", "hy", "对话"}) {
        文档缓存().remove(std::to_string(id) + suffix);
      }
      game_sql_->exec("DELETE FROM `数据` WHERE id = " + row[0]);
    }
    game_sql_->exec(std::string("DELETE FROM `角色` WHERE name = '") + kName + "'");
    clear_characters(kSid);
  }

  // ---- the client's requests

  // Sends the payload and reads everything the server sent up to the marker's answer.
  Packets exchange(const 字节集& payload) {
    EXPECT_TRUE(client_->send_packet(payload));
    EXPECT_TRUE(client_->settle()) << "the marker's answer never came";
    return client_->arrived();
  }
  static 字节集 request(std::uint16_t command, const std::function<void(封包写入类&)>& fields = {}) {
    封包写入类 w;
    w.写短整数(command, true);
    if (fields) fields(w);
    return w.取字节集();
  }

  // A new role of the account, then its first entry; the entry's packets.
  Packets create_and_enter() {
    client_ = std::make_unique<ProtocolClient>(server_.port());
    login_ok(*client_, kSid, "mainquest");
    EXPECT_TRUE(client_->send_packet(request(0x205C, [](封包写入类& w) {
      w.写文本(kName);
      w.写短整数(kMale, true);
      w.写短整数(GetParam().sect, true);
    })));
    const auto roles = client_->read_packet();
    EXPECT_TRUE(roles && command_code(*roles) == 0xF061);
    const auto rows = game_sql_->query(std::string("SELECT id FROM 角色 WHERE name = '") + kName + "'");
    EXPECT_EQ(rows.size(), 1u);
    if (rows.size() != 1) return {};
    id_ = std::stoi(rows[0][0]);
    strengthen();
    EXPECT_TRUE(client_->send_packet(request(0x1060, [](封包写入类& w) { w.写文本(kName); })));
    EXPECT_TRUE(client_->settle());
    return client_->arrived();
  }

  // The stored document gains bonuses that only fights read, before it is first loaded.
  void strengthen() {
    const core::DbResult row = 游戏库连接池().run(core::GameSql::select_character_document, {id_});
    ASSERT_TRUE(row.has_row());
    角色文档 d = 角色文档::from_text(row.text(0, 0));
    d.set_int("悟道物伤", 100000);
    d.set_int("悟道气血", 100000);
    d.set_int("悟道防御", 50000);
    d.set_int("悟道速度", 1000);
    ASSERT_TRUE(游戏库连接池().run(core::GameSql::update_character_document, {d.dump(), id_}).ok);
  }

  Packets walk(int x, int y) {
    return exchange(request(0xF0C2, [&](封包写入类& w) {
      w.写整数(id_, true);
      w.写整数(map_, true);
      w.写整数(0, true);
      w.写短整数(1, true);
      w.写短整数(x, true);
      w.写短整数(y, true);
      w.写短整数(0, true);
    }));
  }
  // A map change comes at most once a second: the clock moves on before each.
  Packets fly(int map, int x, int y) {
    core::clock::advance(2s);
    map_ = map;
    return exchange(request(0x8000, [&](封包写入类& w) {
      w.写整数(map, true);
      w.写整数(x, true);
      w.写整数(y, true);
      w.写字节(0);
    }));
  }
  Packets take_exit(const std::string& name) {
    core::clock::advance(2s);
    map_ = 地图缓存().名取ID(name);
    return exchange(request(0x1030, [&](封包写入类& w) { w.写文本(name); }));
  }
  Packets click(int npc) {
    return exchange(request(0x1036, [&](封包写入类& w) {
      w.写整数(npc, true);
      w.写字节(0);
    }));
  }
  Packets pick(int npc, const std::string& option) {
    return exchange(request(0x3038, [&](封包写入类& w) {
      w.写整数(npc, true);
      w.写文本(option);
    }));
  }
  Packets story(int mode) {
    return exchange(request(0xB001, [&](封包写入类& w) {
      w.写整数(7, true);
      w.写短整数(mode, true);
    }));
  }
  Packets guide(std::uint16_t sub, const std::string& text) {
    return exchange(request(0xF908, [&](封包写入类& w) {
      w.写短整数(sub, true);
      w.写文本(text);
    }));
  }

  // Goes to the visit's map by its way, then onto its place (or beside its NPC).
  Packets go(const Visit& v) {
    Packets got;
    const int map = 地图缓存().名取ID(v.map);
    EXPECT_NE(map, 0) << v.map;
    if (map != map_) {
      if (v.way == Way::Exit) {
        got = take_exit(v.map);
      } else if (v.way == Way::Carriage) {
        core::clock::advance(2s);
        map_ = map;
        got = pick(16024, std::string("【传送】(") + v.map + ")");
      } else {
        // Somewhere on the map out of the place's reach, so that the walk reaches it.
        got = fly(map, v.x + 5, v.y + 5);
      }
      EXPECT_TRUE(has_command(got, 0xFFE1)) << v.map << ": the map change was refused " << describe(got);
    }
    const Packets walked = v.npc != 0 ? walk(v.x + 1, v.y + 1) : walk(v.x, v.y);
    got.insert(got.end(), walked.begin(), walked.end());
    return got;
  }

  // The fight the packets started, played to its end: each round the character and its
  // pet attack the enemies one after another, then the client reports the round played.
  Packets fight(const Packets& start) {
    const std::vector<std::int32_t> enemies = enemies_of(start);
    EXPECT_FALSE(enemies.empty()) << "no enemy side in " << describe(start);
    if (enemies.empty()) return {};
    Packets all;
    for (std::size_t round = 0; round < 30; ++round) {
      const std::int32_t target = enemies[round % enemies.size()];
      for (const std::int32_t actor : {id_, pet_}) {
        if (actor == 0) continue;
        EXPECT_TRUE(client_->send_packet(request(0x3202, [&](封包写入类& w) {
          w.写整数(actor, true);
          w.写整数(target, true);
          w.写整数(2, true);  // a physical attack
          w.写整数(0, true);
          w.写文本("");
          w.写文本("");
          w.写短整数(0, true);
        })));
      }
      const Packets got = exchange(request(0x2204));
      all.insert(all.end(), got.begin(), got.end());
      if (battle_ended(got)) return all;
    }
    ADD_FAILURE() << "the fight did not end in thirty rounds";
    return all;
  }

  // Reads the story the server holds line by line, as the client's "next" does, up to the
  // empty line past its end, then closes it; a fight a line starts is played on the way
  // and the story its end opens is read on. With `take`, the reading stops at the line
  // that offers it, for the player to pick it. Everything that arrived since `opened`.
  Packets read_story(Packets opened, const char* take = nullptr) {
    Packets all = opened;
    Packets got = std::move(opened);
    for (int lines = 0; lines < 30; ++lines) {
      if (battle_started(got)) {
        got = fight(got);
      } else {
        got = story(2);
        const std::optional<StoryLine> line = last_story_line(got);
        if (line && line->empty) {
          all.insert(all.end(), got.begin(), got.end());
          story(3);
          return all;
        }
        if (line && take != nullptr && std::ranges::find(line->options, std::string(take)) != line->options.end()) {
          all.insert(all.end(), got.begin(), got.end());
          return all;
        }
      }
      all.insert(all.end(), got.begin(), got.end());
    }
    ADD_FAILURE() << "the story never ended";
    return all;
  }

  // A place's fight, won (reached by the place's own story where it starts one); then,
  // before the story the win opened is read, the player walks off the place and onto it
  // again, twice: the place opens that story again, never the fight. The story is then
  // read to its end.
  Packets win_place_fight(const Visit& v, const char* after_win) {
    Packets all = go(v);
    Packets got = all;
    for (int lines = 0; !battle_started(got) && lines < 10; ++lines) {
      got = story(2);
      all.insert(all.end(), got.begin(), got.end());
    }
    got = fight(got);
    all.insert(all.end(), got.begin(), got.end());
    EXPECT_EQ(last_story_key(got), after_win) << describe(got);
    for (int again = 1; again <= 2; ++again) {
      SCOPED_TRACE("onto the place again, " + std::to_string(again));
      walk(v.x + 5, v.y + 5);
      got = walk(v.x, v.y);
      EXPECT_FALSE(battle_started(got)) << "the won fight starts again";
      if (battle_started(got)) return all;
      EXPECT_EQ(last_story_key(got), after_win) << describe(got);
    }
    const Packets read = read_story(got);
    all.insert(all.end(), read.begin(), read.end());
    return all;
  }

  // One visit played; everything the server sent meanwhile.
  Packets play(const Visit& v) {
    Packets got;
    switch (v.act) {
      case Act::Guide:
        return guide(0x4E24, "19");
      case Act::Link:
        // The link walks the player to the NPC it names, then sends its option.
        if (v.map != nullptr) got = go(v);
        return read_story(pick(0, v.option));
      case Act::Arrive:
        if (v.task == std::string_view(kDream)) {
          for (const PlaceFight& f : kPlaceFights) {
            if (f.step == v.step) return win_place_fight(v, f.after_win);
          }
        }
        return read_story(go(v));
      case Act::Click: {
        got = go(v);
        const Packets dialog = click(v.npc);
        const std::vector<std::string> options = dialog_options(dialog);
        EXPECT_NE(std::ranges::find(options, std::string(v.option)), options.end())
            << v.npc << " does not offer " << v.option << " " << describe(dialog);
        const Packets read = read_story(pick(v.npc, v.option), v.take);
        got.insert(got.end(), read.begin(), read.end());
        return got;
      }
    }
    return got;
  }

  std::unique_ptr<ProtocolClient> client_;
  int id_ = 0;
  std::int32_t pet_ = 0;
  int map_ = 1000;  // a new character enters on 揽仙镇
  bool ready_ = false;
  battle_test::RoundTimers timers_;
};

// A character of each of two sects: the first, and one whose home is not the first's.
// The texts name the character's own sect as its maps do: the player's own lines on
// arriving in 天墉城 (step 14) and at the sect (step 21) and the sect chain's welcome.
TEST_P(MainQuestPlay, ANewCharacterPlaysBothChainsFromItsFirstEntryToTheirEnd) {
  const Packets entry = create_and_enter();
  ASSERT_NE(id_, 0);
  std::optional<TaskLine> held = last_line_of(entry, kDream);
  ASSERT_TRUE(held.has_value()) << "the first entry gave no main quest";
  const std::string home = std::string(GetParam().mountain) + GetParam().cave;

  for (const Visit& v : visits_of(GetParam())) {
    SCOPED_TRACE(std::string(v.task) + " step " + std::to_string(v.step));
    ASSERT_TRUE(held.has_value());
    ASSERT_EQ(held->name, v.task);
    ASSERT_EQ(held->step, v.step);
    EXPECT_NE(held->window.find(v.lead), std::string::npos) << held->window;
    if (v.task == std::string(kSectChain) && v.step == 1) {
      EXPECT_NE(held->intro.find("你已成为" + home + "三代弟子"), std::string::npos) << held->intro;
    }

    const Packets got = play(v);
    EXPECT_EQ(battle_started(got), fights_at(v)) << describe(got);
    if (v.task == std::string(kDream) && (v.step == 14 || v.step == 21)) {
      const std::vector<std::string> said = story_texts(got);
      EXPECT_TRUE(std::ranges::any_of(said, [&](const std::string& t) { return t.find("#R" + home + "#n") != t.npos; }))
          << "no line names " << home;
    }
    if (v.task == std::string(kDream) && v.step == 4) {
      // The step's reward is the starter pet's panel; the client takes the pet.
      ASSERT_TRUE(has_payload(got, "23 A9 4E 25 " + world_test::text8("#I宠物|松鼠(宝宝)$1#I"))) << describe(got);
      pet_ = fighting_pet(guide(0x4E25, "#I宠物|松鼠(宝宝)$1#I"));
      ASSERT_NE(pet_, 0) << "the squirrel did not join the fights";
    }
    if (v.task == std::string(kSectChain) && v.step == 1) {
      // The skill step opens the client's attack-type window; the player's choice answers it.
      EXPECT_TRUE(has_payload(got, "B0 B8 00 0B 43 68 6F 73 65 41 74 6B 44 6C 67 00 00 00 00 00 00 00 00 00 00 00 02 "
                                   "7B 7D 00"))
          << describe(got);
      const Packets chosen = exchange(request(0x5100, [](封包写入类& w) { w.写文本("1"); }));
      EXPECT_TRUE(has_payload(chosen, "A0 05 00 26")) << describe(chosen);
    }

    // The dream's last step hands over to the sect chain; the sect chain's last ends it.
    const std::optional<TaskLine> dropped = last_line_of(got, v.task);
    if (v.task == std::string(kDream) && v.step == 21) {
      ASSERT_TRUE(dropped && dropped->removed) << describe(got);
      held = last_line_of(got, kSectChain);
    } else if (v.task == std::string(kSectChain) && v.step == 3) {
      ASSERT_TRUE(dropped && dropped->removed) << describe(got);
      held.reset();
    } else {
      held = dropped;
      ASSERT_TRUE(held && !held->removed) << "nothing reported the step: " << describe(got);
    }
  }
  EXPECT_FALSE(held.has_value());
}

INSTANTIATE_TEST_SUITE_P(Sects, MainQuestPlay, testing::ValuesIn(kSects),
                         [](const testing::TestParamInfo<Sect>& info) { return "sect" + std::to_string(info.param.sect); });

}  // namespace main_quest_play_test

namespace main_quest_play_test {

配置表 sample_table(const std::string& relative) {
  配置表 table;
  table.parse(test_support::sample_file(relative));
  return table;
}

// The sect chain of every sect, as the sample gives it: the page stands in its sect's cave,
// and the three options its task offers end in the actions that report the chain's steps
// (the skill step reports step 1 itself); a line that names the mountain's cave names the
// one the page stands in. The play above walks two sects; these are all five's data.
TEST(MainQuestSample, EverySectsPageEndsItsStoriesWithTheChainsSteps) {
  const struct {
    int sect;
    int page;
    std::string_view mountain;
    std::string_view cave;
  } pages[] = {{1, 15832, "五龙山", "云霄洞"}, {2, 15853, "终南山", "玉柱洞"}, {3, 14938, "凤凰山", "斗阙宫"},
               {4, 14802, "乾元山", "金光洞"}, {5, 14930, "骷髅山", "白骨洞"}};
  const struct {
    const char* option;
    const char* action;
    int step;  // reported by 更新任务
  } ends[] = {{"【主线】慕名而来", "更新任务", 0}, {"【主线】我已准备妥当", "学习力法", 0}, {"【主线】我已习得技能", "更新任务", 3}};
  const 配置表 maps = sample_table("data/地图/Map名.json");
  for (const auto& p : pages) {
    SCOPED_TRACE("sect " + std::to_string(p.sect));
    const std::int32_t cave = maps.integer(std::string(p.cave));
    ASSERT_NE(cave, 0) << p.cave;
    EXPECT_TRUE(sample_table("data/地图/NPC/" + std::to_string(cave) + ".json").is_object(std::to_string(p.page)));
    const 配置表 stories = sample_table("data/剧情/" + std::to_string(p.page) + ".json");
    for (const std::string& key : stories.member_names()) {
      const 配置表 story = stories.object(key);
      for (const std::string& line : story.member_names()) {
        const std::string text = story.object(line).text("内容");
        const std::size_t at = text.find(p.mountain);
        if (at == std::string::npos) continue;
        const std::string place = text.substr(at + p.mountain.size(), p.cave.size());
        if (place.ends_with("洞") || place.ends_with("宫")) {
          EXPECT_EQ(place, p.cave) << key << ": " << text;
        }
      }
    }
    for (const auto& e : ends) {
      SCOPED_TRACE(e.option);
      const 配置表 story = stories.object(e.option);
      ASSERT_GT(story.size(), 0u);
      const 配置表 last = story.object(std::to_string(story.size() - 1));
      EXPECT_EQ(last.text("功能"), e.action);
      if (std::string_view(e.action) == "更新任务") {
        EXPECT_EQ(last.text("任务"), kSectChain);
        EXPECT_EQ(last.integer("进度"), e.step);
      }
    }
  }
}

}  // namespace main_quest_play_test
