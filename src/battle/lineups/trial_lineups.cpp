#include "battle/lineups/trial_lineups.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "battle/lineups/enemy_builders.h"
#include "battle/lineups/enemy_steps.h"
#include "battle/lineups/lineup_helpers.h"
#include "battle/lineups/monster_attributes.h"
#include "battle/lineups/monster_lookups.h"
#include "battle/portrait.h"
#include "character/formula.h"
#include "core/number_helpers.h"
#include "core/trace.h"
#include "items/suit.h"

namespace {

constexpr std::int32_t k八仙道行 = 1'104'000;

// One stage of a trial: its monster's name and icon and how many of it stand.
struct 关卡怪 {
  std::string_view 关卡;
  std::string_view 名字;
  std::int32_t 头像;
  std::int32_t 数量;
};

// A fight of one name and icon: the leader at L + 20, the others at L, at the places
// of 站位; the values come from each member's level and 属性类型.
void 同名阵容(std::int32_t L, 阵容列表& 敌方, const 关卡怪& 怪, std::string_view 属性类型, std::int32_t 道行,
          std::span<const std::int32_t> 站位 = 敌方站位表) {
  阵容成员记录 成员;
  const auto 数量 = std::min<std::size_t>(static_cast<std::size_t>(std::max(怪.数量, 0)), 站位.size());
  for (std::size_t i = 0; i < 数量; ++i) {
    怪物成员(成员, static_cast<std::int32_t>(i) + 1, 站位[i]);
    成员.名字 = std::string(怪.名字);
    成员.头像 = 怪.头像;
    成员.等级 = 饱和取值(static_cast<double>(L) + (i == 0 ? 20 : 0));
    成员.道行 = 道行;
    成员.属性 = 计算怪物属性(成员.等级, 属性类型);
    成员.门派 = 外部随机(0, 5);
    敌方.加入(成员);
  }
}

template <std::size_t N>
const 关卡怪* 查关卡(const std::array<关卡怪, N>& 表, std::string_view 关卡) {
  for (const 关卡怪& 行 : 表) {
    if (行.关卡 == 关卡) return &行;
  }
  return nullptr;
}

// An immortal whose stages all stand a fixed count: an unlisted stage brings that many
// nameless members of icon 0.
template <std::size_t N>
void 定数八仙(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡, const std::array<关卡怪, N>& 表,
          std::int32_t 数量) {
  const 关卡怪* 行 = 查关卡(表, 关卡);
  同名阵容(L, 敌方, 行 != nullptr ? *行 : 关卡怪{关卡, "", 0, 数量}, 关卡, k八仙道行);
}

// A boss-trio fight: the three at L + 30, seven minions at L with one of four faces.
struct 三首领 {
  std::string_view 关卡;
  std::array<std::string_view, 3> 名字;
  std::array<std::int32_t, 3> 头像;
  std::string_view 小妖;
  std::array<std::int32_t, 4> 小妖头像;
};

void 三首领阵容(std::int32_t L, 阵容列表& 敌方, const 三首领& 行, std::int32_t 道行) {
  阵容成员记录 成员;
  for (std::size_t i = 0; i < 敌方站位表.size(); ++i) {
    怪物成员(成员, static_cast<std::int32_t>(i) + 1, 敌方站位表[i]);
    if (i < 3) {
      成员.名字 = std::string(行.名字[i]);
      成员.头像 = 行.头像[i];
      成员.等级 = 饱和取值(static_cast<double>(L) + 30);
    } else {
      成员.名字 = std::string(行.小妖);
      成员.头像 = 行.小妖头像[static_cast<std::size_t>(外部随机(1, 4) - 1)];
      成员.等级 = L;
    }
    成员.道行 = 道行;
    成员.属性 = 计算怪物属性(成员.等级, 行.关卡);
    成员.门派 = 外部随机(0, 5);
    敌方.加入(成员);
  }
}

// A dungeon: a stage of ten of a kind, or a boss trio; 无名 says whether an unlisted stage
// still brings ten nameless members.
template <std::size_t N, std::size_t M>
void 副本阵容(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡, const std::array<关卡怪, N>& 同名表,
          const std::array<三首领, M>& 首领表, std::int32_t 道行, bool 无名) {
  if (const 关卡怪* 行 = 查关卡(同名表, 关卡)) return 同名阵容(L, 敌方, *行, 关卡, 道行);
  for (const 三首领& 行 : 首领表) {
    if (行.关卡 == 关卡) return 三首领阵容(L, 敌方, 行, 道行);
  }
  if (无名) 同名阵容(L, 敌方, {关卡, "", 0, 10}, 关卡, 道行);
}

// A fight of a leader and his followers, picked by a text: the 元婴 and 地劫 trials by the
// whole kind text, the artefact task's beasts by the task text.
struct 首随行 {
  std::string_view 键;
  std::string_view 首领;
  std::int32_t 首领头像;
  std::string_view 随从;
  std::int32_t 随从头像;
};
constexpr std::array<首随行, 14> k劫数表{{
    {"元婴1", "安静的灵兽", 6189, "安静的灵兽", 6189},
    {"元婴2", "冰晶龙鳞兽王", 6162, "冰晶龙鳞兽", 6162},
    {"元婴3", "雪狐之王", 6271, "雪狐", 6271},
    {"开启地劫", "南华真人", 6063, "地劫妖王", 6227},
    {"挑战地劫一", "一劫垚", 6245, "一劫垚", 6245},
    {"挑战地劫二", "二劫姦", 6246, "二劫姦", 6246},
    {"挑战地劫三", "三劫鱻", 6247, "三劫鱻", 6247},
    {"挑战地劫四", "四劫猋", 6248, "四劫猋", 6248},
    {"挑战地劫五", "五劫麤", 6249, "五劫麤", 6249},
    {"挑战地劫六", "六劫骉", 6250, "六劫骉", 6250},
    {"挑战地劫七", "七劫毳", 6251, "七劫毳", 6251},
    {"挑战地劫八", "八劫蠱", 6252, "八劫蠱", 6252},
    {"挑战地劫九", "九劫掱", 6244, "九劫掱", 6244},
    {"挑战地劫十", "十劫赑", 6243, "十劫赑", 6243},
}};
// The trials are never easier than this level.
constexpr std::int32_t k劫数最低等级 = 80;

void 劫数阵容(std::int32_t L, 阵容列表& 敌方, std::string_view 类型) {
  首随行 行{类型, "", 0, "", 0};
  for (const 首随行& r : k劫数表) {
    if (r.键 == 类型) 行 = r;
  }
  const std::int32_t 等级 = std::max(L, k劫数最低等级);
  const 战斗属性记录 属性 = 计算怪物属性(等级, "");
  阵容成员记录 成员;
  for (std::size_t i = 0; i < 敌方站位表.size(); ++i) {
    怪物成员(成员, static_cast<std::int32_t>(i) + 1, 敌方站位表[i]);
    成员.名字 = std::string(i == 0 ? 行.首领 : 行.随从);
    成员.头像 = i == 0 ? 行.首领头像 : 行.随从头像;
    成员.等级 = 等级;
    成员.道行 = 0;
    成员.属性 = 属性;
    成员.门派 = 快速随机(1, 5);
    成员.武器外观 = 0;
    成员.时装 = 0;
    成员.套装 = 0;
    成员.几率 = 战斗几率记录{.物理必杀率 = 10, .物理连击率 = 10, .物理连击次 = 2};
    成员.法宝 = 取随机法宝();
    敌方.加入(成员);
  }
}

constexpr std::int32_t k注灵道行 = 1'472'000;
// The 仙魄 fight never goes past this level, however strong the side.
constexpr std::int32_t k仙魄等级上限 = 120;

constexpr std::array<首随行, 4> k四灵兽{{
    {"玄武", "玄武", 6191, "灵龟", 6126},
    {"白虎", "白虎", 6189, "灵虎", 6121},
    {"青龙", "青龙", 6190, "灵龙", 6124},
    {"朱雀", "朱雀", 6192, "灵雀", 6130},
}};
constexpr std::array<std::string_view, 5> k东海五怪名{"龙宫侍女", "斩浪大将", "卷涛元帅", "冰鳞珍兽", "东海游龙"};
constexpr std::array<std::int32_t, 5> k东海五怪头像{6173, 6164, 6163, 6162, 6119};

void 注灵成员(阵容成员记录& 成员, std::size_t i, std::string_view 名字, std::int32_t 头像, std::int32_t 等级) {
  怪物成员(成员, static_cast<std::int32_t>(i) + 1, 敌方站位表[i]);
  成员.名字 = std::string(名字);
  成员.头像 = 头像;
  成员.等级 = 等级;
  成员.道行 = k注灵道行;
  成员.属性 = 计算怪物属性(等级, "");
  成员.门派 = 外部随机(0, 5);
}

// The 仙魄 leader is dressed as a player of a drawn sex and school; the nine after him
// are written over his record and so show his weapon, suit and stand.
void 仙魄阵容(std::int32_t L, 阵容列表& 敌方) {
  const std::int32_t 等级 = std::min(L, k仙魄等级上限);
  阵容成员记录 成员;
  const std::int32_t 性别 = 外部随机(1, 2);
  const std::int32_t 门派 = 外部随机(1, 5);
  怪物成员(成员, 1, 敌方站位表[0]);
  成员.名字 = "仙魄";
  成员.等级 = 等级;
  成员.套装 = 取套装外观(等级, 性别, 门派);
  成员.底座 = 取套装底座(外部随机(1, 5));
  成员.武器外观 = 取武器外观(外部_取绝对整(等级), 门派);
  成员.头像 = 取头像(门派, 性别);
  成员.属性 = 计算怪物属性(等级, "天星");
  成员.门派 = 门派;
  成员.道行 = k注灵道行;
  成员.倒地消失 = 0;
  敌方.加入(成员);
  for (std::size_t i = 1; i < 敌方站位表.size(); ++i) {
    注灵成员(成员, i, "仙魄", 6227, 等级);
    敌方.加入(成员);
  }
}

}  // namespace

void 生成阵容_吕洞宾(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡) {
  TRACE_ROUTINE("生成阵容_吕洞宾");
  static constexpr std::array<关卡怪, 3> 表{{{"瑶池仙子", "瑶池仙子", 6137, 3},
                                              {"守值天兵", "守值天兵", 6223, 3},
                                              {"穿山甲", "穿山甲", 6260, 1}}};
  if (const 关卡怪* 行 = 查关卡(表, 关卡)) 同名阵容(L, 敌方, *行, 关卡, k八仙道行);
}

void 生成阵容_韩湘子(std::int32_t L, 阵容列表& 敌方, std::string_view) {
  TRACE_ROUTINE("生成阵容_韩湘子");
  同名阵容(L, 敌方, {"", "心魔", 7008, 2}, "心魔", k八仙道行);
}

void 生成阵容_张果老(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡) {
  TRACE_ROUTINE("生成阵容_张果老");
  static constexpr std::array<关卡怪, 6> 表{{{"金灵龙", "金灵龙", 6127, 3},
                                              {"木灵龙", "木灵龙", 6124, 3},
                                              {"水灵龙", "水灵龙", 6119, 3},
                                              {"火灵龙", "火灵龙", 6118, 3},
                                              {"土灵龙", "土灵龙", 6117, 3},
                                              {"邪冥妖王", "邪冥妖王", 6227, 1}}};
  if (const 关卡怪* 行 = 查关卡(表, 关卡)) 同名阵容(L, 敌方, *行, 关卡, k八仙道行);
}

void 生成阵容_何仙姑(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡) {
  TRACE_ROUTINE("生成阵容_何仙姑");
  // The armoured beast of this trial is the immortal 吕洞宾 in disguise.
  static constexpr std::array<关卡怪, 2> 表{{{"穿山魔甲", "吕洞宾", 20006, 1}, {"家仆", "上古穿山甲", 6249, 1}}};
  定数八仙(L, 敌方, 关卡, 表, 1);
}

void 生成阵容_曹国舅(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡) {
  TRACE_ROUTINE("生成阵容_曹国舅");
  static constexpr std::array<关卡怪, 3> 表{
      {{"蛟龙族长", "蛟龙族长", 6190, 3}, {"蛟龙头领", "蛟龙头领", 6162, 3}, {"蛟龙", "蛟龙", 6162, 3}}};
  定数八仙(L, 敌方, 关卡, 表, 3);
}

void 生成阵容_汉钟离(std::int32_t L, 阵容列表& 敌方, std::string_view) {
  TRACE_ROUTINE("生成阵容_汉钟离");
  同名阵容(L, 敌方, {"", "噬魂魔", 6229, 3}, "噬魂魔", k八仙道行);
}

void 生成阵容_蓝采和(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡) {
  TRACE_ROUTINE("生成阵容_蓝采和");
  static constexpr std::array<关卡怪, 3> 表{
      {{"蓝采和", "附体恶灵", 6228, 2}, {"牛头", "牛头", 20056, 2}, {"阎王爷", "阎王爷", 20051, 2}}};
  定数八仙(L, 敌方, 关卡, 表, 2);
}

void 生成阵容_铁拐李(std::int32_t L, 阵容列表& 敌方, std::string_view) {
  TRACE_ROUTINE("生成阵容_铁拐李");
  同名阵容(L, 敌方, {"", "兽妖大王", 6189, 5}, "兽妖大王", k八仙道行);
}

void 生成阵容_八仙过海(std::int32_t L, 阵容列表& 敌方, std::string_view) {
  TRACE_ROUTINE("生成阵容_八仙过海");
  同名阵容(L, 敌方, {"", "东海龙王", 6079, 1}, "东海龙王", k八仙道行);
}

void 生成阵容_黑风洞(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡) {
  TRACE_ROUTINE("生成阵容_黑风洞");
  constexpr std::int32_t k道行 = 552'000;
  if (关卡 == "二当家") {
    同名阵容(L, 敌方, {关卡, "二当家", 6201, 10}, 关卡, k道行);
  } else if (关卡 == "妖狼王") {
    // The wolf king and his mate stand one behind the other in the middle.
    static constexpr std::array<std::int32_t, 2> 狼王站位{3, 8};
    同名阵容(L, 敌方, {关卡, "妖狼王", 6257, 2}, 关卡, k道行, 狼王站位);
  }
}

void 生成阵容_兰若寺(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡) {
  TRACE_ROUTINE("生成阵容_兰若寺");
  static constexpr std::array<关卡怪, 1> 同名{{{"姥姥", "姥姥", 6241, 10}}};
  static constexpr std::array<三首领, 1> 首领{
      {{"黑山老妖", {"黑山老妖", "黑山牛妖", "狗头军师"}, {6258, 6147, 6151}, "小妖", {6205, 6204, 6049, 6148}}}};
  副本阵容(L, 敌方, 关卡, 同名, 首领, 1'104'000, false);
}

void 生成阵容_烈火涧(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡) {
  TRACE_ROUTINE("生成阵容_烈火涧");
  static constexpr std::array<关卡怪, 2> 同名{{{"上古雷怪", "上古雷怪", 6171, 10}, {"上古云兽", "上古云兽", 6174, 10}}};
  static constexpr std::array<三首领, 1> 首领{
      {{"赤焰兽", {"赤焰兽", "火蛇", "火蛇"}, {6260, 6102, 6102}, "小妖", {6102, 6102, 6102, 6102}}}};
  副本阵容(L, 敌方, 关卡, 同名, 首领, k注灵道行, true);
}

void 生成阵容_飘渺仙府(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡) {
  TRACE_ROUTINE("生成阵容_飘渺仙府");
  static constexpr std::array<关卡怪, 2> 同名{{{"恶仆", "恶仆", 6245, 10}, {"武痴", "武痴", 20037, 10}}};
  // Both trios' minions are the master's own shades.
  static constexpr std::array<三首领, 2> 首领{{
      {"飘渺府主", {"飘渺府主", "飘渺府主", "飘渺府主"}, {20008, 20059, 20059}, "飘渺府主", {20036, 20063, 31060, 51521}},
      {"双面鬼", {"双面鬼", "双面鬼", "双面鬼"}, {20059, 20059, 20059}, "飘渺府主", {20059, 20058, 20058, 20058}},
  }};
  副本阵容(L, 敌方, 关卡, 同名, 首领, k注灵道行, false);
}

void 生成阵容_元婴(std::int32_t L, 阵容列表& 敌方, std::string_view 类型) {
  TRACE_ROUTINE("生成阵容_元婴");
  劫数阵容(L, 敌方, 类型);
}

void 生成阵容_地劫(std::int32_t L, 阵容列表& 敌方, std::string_view 类型) {
  TRACE_ROUTINE("生成阵容_地劫");
  劫数阵容(L, 敌方, 类型);
}

void 注灵_怪物(std::int32_t L, 阵容列表& 敌方, std::string_view 任务) {
  TRACE_ROUTINE("注灵_怪物");
  if (任务 == "仙魄") return 仙魄阵容(L, 敌方);
  阵容成员记录 成员;
  if (任务 == "东海五怪") {
    for (std::size_t i = 0; i < k东海五怪名.size(); ++i) {
      注灵成员(成员, i, k东海五怪名[i], k东海五怪头像[i], 饱和取值(static_cast<double>(L) + (i == 0 ? 20 : 0)));
      敌方.加入(成员);
    }
    return;
  }
  for (const 首随行& 兽 : k四灵兽) {
    if (兽.键 != 任务) continue;
    for (std::size_t i = 0; i < 敌方站位表.size(); ++i) {
      const bool 首 = i == 0;
      注灵成员(成员, i, 首 ? 兽.首领 : 兽.随从, 首 ? 兽.首领头像 : 兽.随从头像,
               饱和取值(static_cast<double>(L) + (首 ? 20 : 0)));
      敌方.加入(成员);
    }
    return;
  }
}

void 注册试炼阵容() {
  using 实参表 = std::span<const 敌方实参>;
  // The trials take (L, the challenged value, the stage); 元婴 and 地劫 (L, the kind).
  using 关卡生成 = void (*)(std::int32_t, 阵容列表&, std::string_view);
  static constexpr std::array<std::pair<std::string_view, 关卡生成>, 14> 关卡表{{
      {"生成阵容_吕洞宾", 生成阵容_吕洞宾},
      {"生成阵容_韩湘子", 生成阵容_韩湘子},
      {"生成阵容_张果老", 生成阵容_张果老},
      {"生成阵容_何仙姑", 生成阵容_何仙姑},
      {"生成阵容_曹国舅", 生成阵容_曹国舅},
      {"生成阵容_汉钟离", 生成阵容_汉钟离},
      {"生成阵容_蓝采和", 生成阵容_蓝采和},
      {"生成阵容_铁拐李", 生成阵容_铁拐李},
      {"生成阵容_八仙过海", 生成阵容_八仙过海},
      {"生成阵容_黑风洞", 生成阵容_黑风洞},
      {"生成阵容_兰若寺", 生成阵容_兰若寺},
      {"生成阵容_烈火涧", 生成阵容_烈火涧},
      {"生成阵容_飘渺仙府", 生成阵容_飘渺仙府},
      {"注灵_怪物", 注灵_怪物},
  }};
  for (const auto& 关卡 : 关卡表) {
    注册敌方生成(关卡.first, [生成 = 关卡.second](实参表 a, 阵容列表& 敌方) { 生成(整参(a, 0), 敌方, 文参(a, 2)); });
  }
  注册敌方生成("生成阵容_元婴", [](实参表 a, 阵容列表& 敌方) { 生成阵容_元婴(整参(a, 0), 敌方, 文参(a, 1)); });
  注册敌方生成("生成阵容_地劫", [](实参表 a, 阵容列表& 敌方) { 生成阵容_地劫(整参(a, 0), 敌方, 文参(a, 1)); });
}
