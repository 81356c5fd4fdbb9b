/*
 * Loads the main configuration, the numbered game-data tables and the word filter from files under
 * the run directory, and keeps each behind an atomic shared pointer. A load builds a fresh object
 * beside the current one and then swaps the pointer, so a reader goes on with the version it took.
 * The slots start with empty objects, which makes a read before the first load valid. The run
 * directory has to be set before the loaders run, as they build their paths from it when called.
 * The four switches are separate atomics that 超级按钮状态 derives from the main configuration.
 */
#include "core/config.h"

#include <mutex>
#include <string>
#include <vector>

#include "core/console_model.h"
#include "core/log.h"
#include "core/text.h"
#include "core/trace.h"
#include "core/word_matcher.h"

// All four are zero until 超级按钮状态 first runs. This one is the reverse of its setting in the file: a
// 0 there gives 1 here.
std::atomic<std::int32_t> 禁止世界{0};
std::atomic<std::int32_t> 口令开关{0};
std::atomic<std::int32_t> 交易开关{0};
std::atomic<std::int32_t> 付费说话{0};

namespace core {
namespace {

// A local static is built on first use, so the path is ready even for code that runs during static
// initialisation.
std::string& run_dir_storage() {
  static std::string dir = ".";
  return dir;
}

// The slot starts with an empty table and not a null pointer, so callers can use the snapshot
// without a check.
std::atomic<TableSnapshot>& main_config_slot() {
  static std::atomic<TableSnapshot> slot{std::make_shared<const JsonTable>()};
  return slot;
}

// A row's place must be its number less one, since lookups by number go straight to that slot:
// table 10 is in slot 9. A new row therefore goes at the end with the next number. An empty file
// means nothing is read for the table, and an empty failure text means the message is made from
// the name.
const std::vector<DataTableInfo> kTables = {
    {1, "/data/商店/商城配置.json", "商城配置", "载入商城配置失败!"},
    {2, "/data/道具/声望商店.json", "声望商店", "载入声望商店配置失败!"},
    {3, "/data/装备/装备配置.json", "装备配置", ""},
    {4, "/data/福利/新手礼包.json", "新手礼包", ""},
    {5, "/data/福利/抽奖配置.json", "抽奖配置", ""},
    {6, "/data/福利/积分配置.json", "积分配置", ""},
    {7, "/data/宠物/宠物配置.json", "宠物配置", ""},
    {8, "/data/宠物/宠物类型.json", "宠物类型", ""},
    {9, "/data/装备/魂器配置.json", "魂器配置", ""},
    {10, "/data/装备/SXSX.json", "SXSX", "载入魂器配置失败!"},
    {11, "/data/装备/SXSX.json", "SXSX", "载入魂器配置失败!"},
    {12, "/data/道具/道具配置.json", "道具配置", ""},
    {13, "/data/道具/叠加配置.json", "叠加配置", ""},
    {14, "/data/装备/炼化/武器.json", "武器", "载入武器炼化失败!"},
    {15, "/data/装备/炼化/帽子.json", "帽子", "载入帽子炼化失败!"},
    {16, "/data/装备/炼化/衣服.json", "衣服", "载入衣服炼化失败!"},
    {17, "/data/装备/炼化/鞋子.json", "鞋子", "载入鞋子炼化失败!"},
    {18, "/data/装备/炼化/绿装.json", "绿装", "载入绿装配置失败!"},
    {19, "/data/装备/炼化/套装.json", "套装", "载入套装配置失败!"},
    {20, "/data/装备/炼化/共鸣.json", "共鸣", "载入共鸣配置失败!"},
    {21, "/data/装备/炼化/手镯.json", "手镯", "载入手镯炼化失败!"},
    {22, "/data/装备/炼化/项链.json", "项链", "载入项链炼化失败!"},
    {23, "/data/宠物/技能配置.json", "技能配置", ""},
    {24, "/data/商店/野生配置.json", "野生配置", ""},
    {25, "/data/商店/杂货配置.json", "杂货配置", "载入杂货配置失败!"},
    {26, "/data/商店/药店配置.json", "药店配置", "载入药店配置失败!"},
    {27, "/data/道具/时装配置.json", "时装配置", ""},
    {28, "/data/宠物/出没信息.json", "出没信息", ""},
    {29, "/data/悟道.json", "悟道", "载入悟道配置失败!"},
    {30, "/data/宠物/强化配置.json", "强化配置", ""},
    {31, "", "储备消减", "载入储备消减失败!"},
    {32, "/data/变身卡属性.json", "变身卡属性", "载入变身卡配置失败!"},
    {33, "/data/道具/阴尘商店.json", "阴尘商店", "载入阴尘商店配置失败!"},
    {34, "/data/答题提纲.json", "答题提纲", "载入答题提纲配置失败!"},
    {35, "/data/怪物/上古万年配置/上古奖励配置.json", "上古奖励配置", ""},
    {36, "/data/怪物/上古万年配置/万年奖励配置.json", "万年奖励配置", ""},
    {37, "/data/怪物/天地星君配置/天星奖励配置.json", "天星奖励配置", ""},
    {38, "/data/怪物/天地星君配置/地星奖励配置.json", "地星奖励配置", ""},
    {39, "/data/怪物/海盗战神配置/海盗奖励配置.json", "海盗奖励配置", ""},
    {40, "/data/怪物/海盗战神配置/战神奖励配置.json", "战神奖励配置", ""},
    {41, "/data/怪物/八大BOS配置/黑熊奖励配置.json", "黑熊奖励配置", ""},
    {42, "/data/怪物/八大BOS配置/蝎后奖励配置.json", "蝎后奖励配置", ""},
    {43, "/data/怪物/八大BOS配置/鬼猿奖励配置.json", "鬼猿奖励配置", ""},
    {44, "/data/怪物/八大BOS配置/魔猪奖励配置.json", "魔猪奖励配置", ""},
    {45, "/data/怪物/八大BOS配置/魔雀奖励配置.json", "魔雀奖励配置", ""},
    {46, "/data/怪物/八大BOS配置/杀戮奖励配置.json", "杀戮奖励配置", ""},
    {47, "/data/怪物/八大BOS配置/魔尊奖励配置.json", "魔尊奖励配置", ""},
    {48, "/data/怪物/八大BOS配置/魔龙奖励配置.json", "魔龙奖励配置", ""},
    {49, "/data/怪物/九天星君配置/朱天奖励配置.json", "朱天奖励配置", ""},
    {50, "/data/怪物/九天星君配置/变天奖励配置.json", "变天奖励配置", ""},
    {51, "/data/怪物/九天星君配置/成天奖励配置.json", "成天奖励配置", ""},
    {52, "/data/怪物/九天星君配置/赤天奖励配置.json", "赤天奖励配置", ""},
    {53, "/data/怪物/九天星君配置/昊天奖励配置.json", "昊天奖励配置", ""},
    {54, "/data/怪物/九天星君配置/钧天奖励配置.json", "钧天奖励配置", ""},
    {55, "/data/怪物/九天星君配置/玄天奖励配置.json", "玄天奖励配置", ""},
    {56, "/data/怪物/九天星君配置/阳天奖励配置.json", "阳天奖励配置", ""},
    {57, "/data/怪物/九天星君配置/幽天奖励配置.json", "幽天奖励配置", ""},
    {58, "/data/怪物/天地星君配置/七杀奖励配置.json", "七杀奖励配置", ""},
    {59, "/data/怪物/百年BOS配置/百刺奖励配置.json", "百刺奖励配置", ""},
    {60, "/data/怪物/百年BOS配置/百骨奖励配置.json", "百骨奖励配置", ""},
    {61, "/data/怪物/百年BOS配置/百花奖励配置.json", "百花奖励配置", ""},
    {62, "/data/怪物/百年BOS配置/百罗奖励配置.json", "百罗奖励配置", ""},
    {63, "/data/怪物/百年BOS配置/百牛奖励配置.json", "百牛奖励配置", ""},
    {64, "/data/怪物/百年BOS配置/百狮奖励配置.json", "百狮奖励配置", ""},
    {65, "/data/怪物/百年BOS配置/百象奖励配置.json", "百象奖励配置", ""},
    {66, "/data/怪物/百年BOS配置/百羊奖励配置.json", "百羊奖励配置", ""},
    {67, "/data/怪物/百年BOS配置/百猪奖励配置.json", "百猪奖励配置", ""},
    {68, "/data/怪物/怪物资质配置/怪物配置.json", "怪物配置", "载入怪物资质配置失败!"},
    {69, "/data/SpiritInfoCfg.json", "SpiritInfoCfg", "载入灵阵配置失败!", true},
    {70, "/data/怪物/日常怪物配置/日常怪物奖励.json", "日常怪物奖励", ""},
    {71, "/data/地图/九层妖塔.json", "九层妖塔", "载入九层妖塔怪物失败!"},
    {72, "/data/称号附加.json", "称号附加", "载入称号附加属性失败!"},
    {73, "/墨川配置/猎杀者配置.json", "猎杀者配置", ""},
    {74, "/墨川配置/升级转生奖励配置.json", "升级转生奖励配置", ""},
    {75, "/墨川配置/累计充值奖励.json", "累计充值奖励", "载入累计充值奖励配置失败!"},
    {76, "/墨川配置/新人上线道具称谓.json", "新人上线道具称谓", "载入新人上线物品称谓配置失败!"},
    {77, "/墨川配置/首杀奖励.json", "首杀奖励", "载入首杀奖励配置失败!"},
    {78, "/data/全福利.json", "全福利", "载入全福利配置失败!"},
    {79, "/墨川配置/奖池.json", "奖池", "载入奖池配置失败!"},
    {80, "/墨川配置/排行榜系统.json", "排行榜系统", "载入排行榜系统配置失败!"},
    {81, "/墨川配置/VIP系统.json", "VIP系统", "载入vip系统配置失败!"},
    {82, "/墨川配置/转生配置.json", "转生配置", "载入转世配置失败!"},
    {83, "/data/地图/NPC/5000.json", "5000", "载入天墉城5000地图配置失败!"},
    {84, "/data/地图/NPC/50003.json", "50003", "载入云霄宝殿50003地图配置失败!"},
    {85, "/墨川配置/自定义宠物礼包.json", "自定义宠物礼包", "载入自定义宠物礼包配置失败!"},
    {86, "/墨川配置/自定义道具兑换道具.json", "自定义道具兑换道具", "载入自定义道具兑换道具配置失败!"},
    {87, "/墨川配置/自定义道具合成宠物.json", "自定义道具合成宠物", "载入自定义道具兑换宠物配置失败!"},
    {88, "/墨川配置/自定义增益道具.json", "自定义增益道具", "载入自定义增益道具配置失败!"},
    {89, "/墨川配置/功能开关.json", "功能开关", "载入功能开关配置失败!"},
    {90, "/墨川配置/怪物自动刷新时间.json", "怪物自动刷新时间", "载入怪物自动刷新时间配置失败!"},
    {91, "/墨川配置/世道奖励.json", "世道奖励", "载入世道奖励配置失败!"},
    {92, "/墨川配置/每日挑战次数.json", "每日挑战次数", "载入每日挑战次数配置失败!"},
    {93, "/墨川配置/DIYboss.json", "DIYboss", "载入DIY怪物配置失败!"},
    {94, "/墨川配置/DIYboss奖励.json", "DIYboss奖励", "载入DIY怪物奖励配置失败!"},
    {95, "/墨川配置/宠物盲盒.json", "宠物盲盒", "载入宠物盲盒失败"},
    {96, "/墨川配置/道具盲盒.json", "道具盲盒", "载入道具盲盒失败"},
    {97, "/墨川配置/积分盲盒.json", "积分盲盒", "载入积分盲盒失败"},
    {98, "/墨川配置/经验盲盒.json", "经验盲盒", "载入经验盲盒失败"},
    {99, "/墨川配置/阴德盲盒.json", "阴德盲盒", "载入阴德盲盒失败"},
    {100, "/墨川配置/道行盲盒.json", "道行盲盒", "载入道行盲盒失败"},
    {101, "/墨川配置/宠物心法.json", "宠物心法", "载入道宠物心法失败"},
    {102, "/墨川配置/全局伤害控制.json", "全局伤害控制", "载入全局伤害控制失败"},
    {103, "/墨川配置/道具招募三国.json", "道具招募三国", "载入道具招募三国配置失败"},
    {104, "/墨川配置/打金券配置.json", "打金券配置", "载入打金券配置失败"},
    {105, "/墨川配置/镇魔录配置.json", "镇魔录配置", "载入镇魔录配置失败"},
    {106, "/墨川配置/充值连接.json", "充值连接",
     "严重配置错误提示：载入代理充值连接配置失败，请排查/墨川配置/充值连接.json"},
    {107, "/墨川配置/怪物出手配置.json", "怪物出手配置", ""},
};

// One slot for each row of kTables, at the same index. The vector gets its full size at once,
// because atomics can be neither copied nor moved when a vector grows.
std::vector<std::atomic<TableSnapshot>>& table_slots() {
  static std::vector<std::atomic<TableSnapshot>> slots = [] {
    std::vector<std::atomic<TableSnapshot>> v(kTables.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      // A list table starts as an empty array, so its readers meet the same shape before and after
      // the load.
      v[i].store(std::make_shared<const JsonTable>(kTables[i].list ? JsonTable(boost::json::array())
                                                                   : JsonTable()));
    }
    return v;
  }();
  return slots;
}

// The word filter, replaced whole by 初始化敏感.
struct WordFilter {
  // Filled before the filter is put in its slot and only read from then on, so searches need no
  // lock.
  WordMatcher words;
};
// A run of this many digits is a phone or an account number, wherever it stands.
constexpr std::size_t kSensitiveDigits = 7;
// Starts with a filter built from no words, so a check made before 初始化敏感 has an object to ask.
std::atomic<std::shared_ptr<const WordFilter>>& filter_slot() {
  static std::atomic<std::shared_ptr<const WordFilter>> slot{std::make_shared<const WordFilter>()};
  return slot;
}

// A row without its own text gets one made from its name: 装备配置 gives "载入装备配置失败!".
std::string failure_message(const DataTableInfo& info) {
  if (!info.failure.empty()) return std::string(info.failure);
  return "载入" + std::string(info.name) + "失败!";
}

// A file that cannot be read or parsed leaves the table as it was: the switches and the
// panel write the whole table back to the file, and an empty one would replace the
// operator's configuration.
bool load_main_config() {
  std::string text;
  JsonTable table;
  // The read comes first and a failure skips the parse. Both work on locals, so the shared slot is
  // not touched until the whole text has been accepted.
  if (!read_text_file(run_path("/配置.json"), text) || !table.parse(text)) return false;
  main_config_slot().store(std::make_shared<const JsonTable>(std::move(table)));
  return true;
}

}  // namespace

const std::string& run_directory() { return run_dir_storage(); }

// Trailing slashes go, as run_path adds the separator: "/srv/game//" becomes "/srv/game", while
// "/" alone stays. The string has no lock, so set it before other threads build paths.
void set_run_directory(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  run_dir_storage() = std::move(path);
}

// Adds a slash only when the relative part lacks one: with the directory ".", both "/data/x.json"
// and "data/x.json" give "./data/x.json". An empty part gives the directory itself.
std::string run_path(std::string_view relative) {
  std::string out = run_directory();
  if (!relative.empty() && relative.front() != '/') out += '/';
  out.append(relative);
  return out;
}

// Each call takes whichever snapshot is current, so values that must agree with each other should
// be read from one snapshot and not from repeated calls.
TableSnapshot 主配置() { return main_config_slot().load(); }

// Swaps the table in memory only: the file is not written, and the switches keep their values
// until 超级按钮状态 runs, which reads the file again first.
void replace_main_config(JsonTable table) {
  main_config_slot().store(std::make_shared<const JsonTable>(std::move(table)));
}

const std::vector<DataTableInfo>& data_table_list() { return kTables; }

// Scans the rows in order, so a repeated name gives its first row: "SXSX" gives table 10, and
// table 11 can be had only by its number.
TableSnapshot 取数据表(std::string_view name) {
  for (std::size_t i = 0; i < kTables.size(); ++i) {
    if (kTables[i].name == name) return table_slots()[i].load();
  }
  // One empty table is shared by every unknown name, so a miss makes no new object after the
  // first.
  static const TableSnapshot empty = std::make_shared<const JsonTable>();
  return empty;
}

TableSnapshot 取数据表(int number) {
  // The range is checked while the number is still signed, before the subtraction and the cast: 0
  // would otherwise turn into a huge index.
  if (number < 1 || number > static_cast<int>(kTables.size())) {
    static const TableSnapshot empty = std::make_shared<const JsonTable>();
    return empty;
  }
  return table_slots()[static_cast<std::size_t>(number - 1)].load();
}

// A number out of range is ignored without a word. Readers that already hold the old snapshot keep
// it.
void replace_data_table(int number, JsonTable table) {
  if (number < 1 || number > static_cast<int>(kTables.size())) return;
  table_slots()[static_cast<std::size_t>(number - 1)].store(std::make_shared<const JsonTable>(std::move(table)));
}

bool 初始化配置() {
  TRACE_ROUTINE("初始化配置");
  bool ok = load_main_config();
  输出系统日志("欢迎使用墨川1.8");
  输出系统日志(std::string("初始化配置:") + (ok ? "真" : "假"));
  // Read through 主配置 after the load, so when the load failed the caption comes from the table that
  // was there before.
  core::ConsoleModel::instance().set_caption("墨川-日志监控:" + 主配置()->text("//aaa.name"));
  return ok;
}

bool 载入主配置() {
  TRACE_ROUTINE("载入主配置");
  return load_main_config();
}

// Each table is swapped in as soon as it is read, so a reader during a reload can see new tables
// beside old ones. A failure is logged and the loop goes on with the next row.
void 初始化存取() {
  TRACE_ROUTINE("初始化存取");
  for (const DataTableInfo& info : kTables) {
    JsonTable table = info.list ? JsonTable(boost::json::array()) : JsonTable();
    // Stays true for the row without a file, which is thus emptied by each load and logs no
    // failure.
    bool ok = true;
    if (!info.file.empty()) {
      std::string text;
      // The row's list flag goes to the parser too, so the file is read with the shape the row
      // expects.
      ok = read_text_file(run_path(info.file), text) && table.parse(text, info.list);
    }
    // A table whose file fails is left empty, so its readers see "not set" values.
    replace_data_table(info.number, std::move(table));
    if (!ok) 记录日志(failure_message(info));
  }
}

void 初始化敏感() {
  TRACE_ROUTINE("初始化敏感");
  // Built apart from the filter in use, so checks on other threads go on with the old words until
  // the swap at the end.
  auto filter = std::make_shared<WordFilter>();
  std::vector<std::string> words;
  std::string text;
  // When the file cannot be read the word list stays empty, and the filter built from it still
  // replaces the old one.
  if (read_text_file(run_path("/data/敏感.txt"), text)) {
    // One word a line. Lines end in "\r\n" in the operators' files; a bare "\n" is
    // accepted too, and empty lines are no words (an empty word would match everything).
    std::size_t start = 0;
    // For "ab\r\n\ncd" the passes start at 0, 4 and 5 and give "ab", an empty line that is
    // skipped, and "cd". The last start is 8, past the size of 7, which ends the loop.
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      // The last line may lack a line feed; it then runs to the end of the text.
      if (end == std::string::npos) end = text.size();
      std::string word = text.substr(start, end - start);
      if (!word.empty() && word.back() == '\r') word.pop_back();
      if (!word.empty()) words.push_back(std::move(word));
      start = end + 1;
    }
  }
  filter->words = WordMatcher(words);
  filter_slot().store(std::move(filter));
}

// A failed reload is not reported here: the switches and buttons are then set again from the table
// already in memory.
void 超级按钮状态() {
  TRACE_ROUTINE("超级按钮状态");
  load_main_config();
  // One snapshot serves all four switches, so they agree with each other even if another thread
  // swaps the table meanwhile.
  TableSnapshot cfg = 主配置();
  auto& model = core::ConsoleModel::instance();
  // The setting is turned round: 0 in the file gives 1 here and a checked button, and other values
  // give 0.
  禁止世界 = cfg->integer("//gs.世界") == 0 ? 1 : 0;
  model.set_check("超级按钮1", 禁止世界 == 1);
  // Every value other than 0 counts as on, which keeps the switch to 0 or 1.
  口令开关 = cfg->integer("//gs.口令") != 0 ? 1 : 0;
  model.set_check("超级按钮2", 口令开关 == 1);
  交易开关 = cfg->integer("//gs.交易") != 0 ? 1 : 0;
  // This button is checked when its switch is off, unlike those of 口令 and 付费.
  model.set_check("超级按钮3", 交易开关 == 0);
  付费说话 = cfg->integer("//gs.付费") != 0 ? 1 : 0;
  model.set_check("超级按钮4", 付费说话 == 1);
}

// Needs no filter, so it works before 初始化敏感 has run.
bool 含敏感数字(std::string_view text) { return has_digit_run(text, kSensitiveDigits); }

// The loaded pointer lives until the end of the expression, so the filter cannot be freed under
// the search when another thread replaces it.
bool 含敏感词(std::string_view text) { return filter_slot().load()->words.contains_any(text); }

}  // namespace core
