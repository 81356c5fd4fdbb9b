/*
 * Builds the enemy side for world-monster and boss fights. Each builder walks a list of places,
 * starts every member with 怪物成员, fills in name, level, icon, school and chances, and hands the
 * record to 敌方. One record variable serves the whole loop, and attributes are worked out from a
 * level and a name or table key, so those have to be known first. Three shapes share code through
 * 首领十人, the others have loops of their own. 注册首领阵容 ties each builder to a text name and unpacks
 * its arguments.
 */
#include "battle/lineups/boss_lineups.h"

#include <boost/json/object.hpp>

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
#include "core/config.h"
#include "core/number_helpers.h"
#include "core/random.h"
#include "core/trace.h"
#include "items/suit.h"

namespace {

// The product is formed in double, so a high level cannot overflow an int before 饱和取值 turns it
// back into one.
double 倍(std::int32_t L, double 倍数) { return static_cast<double>(L) * 倍数; }

// A leader at 2L and nine followers at trunc(1.5L), at the enemy places, schools 0 to 5,
// breaking armour: the pirates', the war god's and the DIY bosses' shape.
struct 首领配方 {
  std::string 首领;
  std::int32_t 首领头像;
  std::string 随从;
  std::int32_t 随从头像;
};

// 写其余 runs for each member after name, icon, level, school and armour breaking are set and just
// before the member is added. It can therefore read 等级 and 名字, and whatever it writes is final. At
// L 100 the leader gets level 200 and each follower 150.
template <class 写入>
void 首领十人(const 首领配方& 配方, 阵容列表& 敌方, std::int32_t L, 写入 写其余) {
  阵容成员记录 成员;
  for (std::int32_t i = 1; i <= static_cast<std::int32_t>(敌方站位表.size()); ++i) {
    怪物成员(成员, i, 敌方站位表[static_cast<std::size_t>(i - 1)]);
    const bool 首 = i == 1;
    成员.名字 = 首 ? 配方.首领 : 配方.随从;
    成员.头像 = 首 ? 配方.首领头像 : 配方.随从头像;
    成员.等级 = 饱和取值(倍(L, 首 ? 2.0 : 1.5));
    成员.门派 = 外部随机(0, 5);
    成员.几率.破防率 = 30;
    成员.几率.破防度 = 100;
    写其余(成员);
    敌方.加入(成员);
  }
}

struct 天君行 {
  std::string_view 名字;
  std::int32_t 头像;
};
constexpr std::array<天君行, 9> k天君表{{{"昊天君", 6410},
                                       {"阳天君", 6411},
                                       {"赤天君", 6412},
                                       {"朱天君", 6413},
                                       {"成天君", 6414},
                                       {"幽天君", 6415},
                                       {"玄天君", 6416},
                                       {"变天君", 6417},
                                       {"钧天君", 6418}}};
// The 天君 stands in the middle with his two generals on the wings; the front places
// between them (2 and 4) stay empty.
constexpr std::array<std::int32_t, 10> k天君站位{3, 1, 2, 4, 5, 6, 7, 8, 9, 10};

// The views point at literals in k超级首领表 or, for a boss outside it, at the caller's text. They only
// need to last for the build, because the names are copied into a std::string per member.
struct 超级首领 {
  std::string_view 名字;
  std::int32_t 头像;
  std::int32_t 随从头像;
  std::string_view 随从;
};
constexpr std::array<超级首领, 7> k超级首领表{{{"黑熊妖皇", 6600, 6660, "黑熊元神"},
                                            {"血炼魔猪", 6603, 6663, "魔猪元神"},
                                            {"赤血鬼猿", 6604, 6664, "鬼猿元神"},
                                            {"魅影蝎后", 6605, 6665, "蝎后元神"},
                                            {"九幽冥雀", 6610, 6670, "冥雀元神"},
                                            {"真武魔帝", 6611, 6671, "魔帝元神"},
                                            {"东山邪灵", 6612, 6674, "邪灵元神"}}};
constexpr std::array<std::int32_t, 4> k超级站位{3, 8, 7, 9};
constexpr std::string_view k杀戮魔皇 = "杀戮魔皇";
constexpr std::array<std::string_view, 4> k杀戮魔将{"魔将·血祀", "魔将·血罚", "魔将·血屠", "魔将·血障"};
// Index 0 is the emperor's place and index i that of general i - 1, so this list has to stay
// exactly one longer than k杀戮魔将.
constexpr std::array<std::int32_t, 5> k杀戮站位{3, 1, 5, 7, 9};
// The bosses' levels are counted from this base above the own side.
constexpr std::int32_t k超级基础等级 = 500;

// The chances common to all these bosses and their companions. A builder that wants other values
// has to set them after this call, as 杀戮魔皇阵容 does with 破防率.
void 超级几率(阵容成员记录& 成员) {
  成员.几率.物理必杀率 = 30;
  成员.几率.物理连击率 = 20;
  成员.几率.物理连击次 = 3;
  成员.几率.破防率 = 30;
  成员.几率.破防度 = 100;
  成员.几率.出法宝 = 10.0F;
  成员.法宝 = "定海珠";
}

void 杀戮魔皇阵容(std::int32_t L, 阵容列表& 敌方) {
  阵容成员记录 成员;
  for (std::size_t i = 0; i < k杀戮站位.size(); ++i) {
    怪物成员(成员, static_cast<std::int32_t>(i) + 1, k杀戮站位[i]);
    const bool 首 = i == 0;
    成员.名字 = std::string(首 ? k杀戮魔皇 : k杀戮魔将[i - 1]);
    // At L 100 the emperor stands at 600 and his generals at 580.
    成员.等级 = 饱和取值(static_cast<double>(L) + k超级基础等级 - (首 ? 0 : 20));
    成员.头像 = 首 ? 6613 : 6675;
    成员.道行 = 首 ? 73'400'000 : 36'700'000;
    成员.属性 = 计算怪物属性(成员.等级, 成员.名字);
    成员.门派 = 外部随机(1, 5);
    超级几率(成员);
    // Replaces the 30 that 超级几率 has just written, so it must stay below that call.
    成员.几率.破防率 = 首 ? 40 : 30;
    成员.几率.躲避率 = 10;
    // The demon emperor's host stays on the field as it falls.
    成员.倒地消失 = 0;
    敌方.加入(成员);
  }
}

// 名字 is compared with the world monster's name. 前三 and 头像 belong together by index and describe
// the first three members, while 道行 goes to all members of the line-up.
struct 上古行 {
  std::string_view 名字;
  std::array<std::string_view, 3> 前三;
  std::array<std::int32_t, 3> 头像;
  std::int32_t 道行;
};
constexpr std::array<上古行, 2> k上古表{{
    {"上古妖王", {"上古妖王", "小妖", "小妖"}, {6239, 6049, 6205}, 736'000},
    {"万年老妖", {"万年老妖", "狗头军师", "狗头军师"}, {6258, 6151, 6151}, 920'000},
}};
// Picked with a draw from 1 to 4 minus 1; the bounds of that draw have to change with the size of
// this list.
constexpr std::array<std::int32_t, 4> k小妖头像{6205, 6204, 6049, 6148};

}  // namespace

void 生成阵容_海盗(std::int32_t L, 阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_海盗");
  首领十人({"海盗头目", 6230, "海盗", 6230}, 敌方, L, [](阵容成员记录& 成员) {
    成员.道行 = 2500;
    成员.属性 = 计算怪物属性(成员.等级, 成员.名字);
  });
}

void 生成阵容_战神(std::int32_t L, 阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_战神");
  // The cube uses the own side's L, not the doubled battle level, and all members share it: L 100
  // gives 1,000,000. The first factor is a double, which matters from L 1291 on, where the cube no
  // longer fits 32 bits.
  const std::int32_t 道行 = 饱和取值(倍(L, 1.0) * L * L);
  首领十人({"战神", 6171, "战将", 6223}, 敌方, L, [道行](阵容成员记录& 成员) {
    成员.道行 = 道行;
    成员.属性 = 计算怪物属性(成员.等级, 成员.名字);
  });
}

// A root that is not an object is treated like a missing key: a null entry is passed on. 配置 has to
// live until the end of the call, because 根 and the entry found in it point into that snapshot.
战斗属性记录 计算diy怪物属性(std::int32_t 等级, std::string_view 键) {
  const core::TableSnapshot 配置 = core::取数据表("DIYboss");
  const boost::json::object* 根 = 配置->root().if_object();
  return 计算配置怪物属性(等级, 取怪物附加属性(根 != nullptr ? 根->if_contains(键) : nullptr));
}

void 生成阵容_diy(std::int32_t L, 阵容列表& 敌方, std::int32_t 序号) {
  TRACE_ROUTINE("生成阵容_diy");
  const std::string 键 = "boss" + std::to_string(序号);
  // For 序号 3 this is "//boss3.", the prefix of every field path, while 键 alone ("boss3") is what
  // 计算diy怪物属性 looks up.
  const std::string 节 = "//" + 键 + ".";
  // The operator edits the file while the server runs: every build reads it afresh.
  const core::TableSnapshot 配置 = core::取数据表("DIYboss");
  const 首领配方 配方{配置->text(节 + "主怪名字"), 配置->integer(节 + "主怪图标"), 配置->text(节 + "副怪名字"),
                   配置->integer(节 + "副怪图标")};
  首领十人(配方, 敌方, L, [&](阵容成员记录& 成员) {
    成员.属性 = 计算diy怪物属性(成员.等级, 键);
    // The entry has a single 道行, which leader and followers share although their levels differ.
    成员.道行 = 配置->integer(节 + "怪物道行");
    成员.法宝 = 四法宝(外部_取随机数(1, 4));
  });
}

void 生成阵容_九天君(std::int32_t L, std::string_view 天君, 阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_九天君");
  std::int32_t 天君头像 = 0;
  for (const 天君行& 行 : k天君表) {
    if (行.名字 == 天君) {
      天君头像 = 行.头像;
      break;
    }
  }
  阵容成员记录 成员;
  for (std::int32_t i = 1; i <= static_cast<std::int32_t>(k天君站位.size()); ++i) {
    // i counts entries of k天君站位, not places: entries 3 and 4 are places 2 and 4. The numbers given
    // to 怪物成员 therefore run 1, 2, 5 to 10, with a gap, and eight members are built.
    if (i == 3 || i == 4) continue;
    怪物成员(成员, i, k天君站位[static_cast<std::size_t>(i - 1)]);
    if (i == 1) {
      成员.名字 = std::string(天君);
      成员.等级 = 饱和取值(static_cast<double>(L) + 500);
      成员.头像 = 天君头像;
      成员.道行 = 110'400'000;
    } else if (i == 2 || i == 5) {
      成员.名字 = "琼阵天将";
      成员.等级 = 饱和取值(static_cast<double>(L) + 480);
      成员.头像 = 6224;
      成员.道行 = 55'200'000;
    } else {
      成员.名字 = "御阵天兵";
      成员.等级 = 饱和取值(static_cast<double>(L) + 270);
      成员.头像 = 6223;
      成员.道行 = 55'200'000;
    }
    // Has to follow the branches above, since each kind is worked out from its own level and name.
    成员.属性 = 计算怪物属性(成员.等级, 成员.名字);
    成员.门派 = 外部随机(1, 5);
    成员.法宝 = 四法宝(外部_取随机数(1, 4));
    成员.几率.破防率 = 40;
    成员.几率.破防度 = 100;
    成员.几率.躲避率 = 10;
    成员.几率.出法宝 = static_cast<float>(外部_取随机数(1, 10));
    敌方.加入(成员);
  }
}

void 生成阵容_四大BOSS(阵容列表& 敌方, std::string_view 名字, std::int32_t L) {
  TRACE_ROUTINE("生成阵容_四大BOSS");
  // The emperor is not in k超级首领表; without this branch he would be built as an unknown boss with
  // icon 0.
  if (名字 == k杀戮魔皇) {
    杀戮魔皇阵容(L, 敌方);
    return;
  }
  // A boss outside the table keeps its name; its companions have neither name nor face.
  超级首领 首领{名字, 0, 0, ""};
  for (const 超级首领& 行 : k超级首领表) {
    if (行.名字 == 名字) 首领 = 行;
  }
  阵容成员记录 成员;
  for (std::size_t i = 0; i < k超级站位.size(); ++i) {
    怪物成员(成员, static_cast<std::int32_t>(i) + 1, k超级站位[i]);
    const bool 首 = i == 0;
    成员.名字 = std::string(首 ? 首领.名字 : 首领.随从);
    // At L 100 the boss stands at 700 and its companions at 680.
    成员.等级 = 饱和取值(static_cast<double>(L) + k超级基础等级 + (首 ? 100 : 80));
    成员.头像 = 首 ? 首领.头像 : 首领.随从头像;
    成员.道行 = 首 ? 73'400'000 : 36'700'000;
    成员.属性 = 计算怪物属性(成员.等级, 成员.名字);
    成员.门派 = 1;
    超级几率(成员);
    敌方.加入(成员);
  }
}

void 生成阵容_天星地星(std::int32_t 怪物ID, 阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_天星地星");
  std::string 名字;
  std::int32_t G = 0;
  缓存_取怪物(怪物ID, &名字, nullptr, &G);
  // Suits and stands are shown from the star's registry level 70 on; the looks follow
  // that level, not the doubled battle level.
  constexpr std::int32_t k套装等级 = 70;
  const std::int32_t 战斗等级 = 饱和取值(倍(G, 2.0));
  // Worked out once, since all copies share one level, and under the fixed name "天地星" instead of
  // the star's own.
  const 战斗属性记录 属性 = 计算怪物属性(战斗等级, "天地星");
  阵容成员记录 成员;
  for (std::int32_t i = 1; i <= static_cast<std::int32_t>(敌方站位表.size()); ++i) {
    怪物成员(成员, i, 敌方站位表[static_cast<std::size_t>(i - 1)]);
    // Sex and school are drawn anew for each copy, so copies with the same name can differ in
    // face, suit and weapon.
    const std::int32_t 性别 = 外部随机(1, 2);
    const std::int32_t 门派 = 外部随机(1, 5);
    成员.名字 = 名字;
    成员.等级 = 战斗等级;
    成员.门派 = 门派;
    成员.头像 = 取头像(门派, 性别);
    成员.套装 = 取套装外观(G, 性别, 门派);
    成员.底座 = 取套装底座(外部随机(1, 5));
    // Drops the suit and stand just chosen: a star of registry level 69 fights at 138 without
    // them. The weapon below is kept at any level.
    if (G < k套装等级) {
      成员.套装 = 0;
      成员.底座 = 0;
    }
    成员.武器外观 = 取武器外观(外部_取绝对整(G), 门派);
    成员.属性 = 属性;
    成员.道行 = 1'104'000;
    成员.几率.破防率 = 30;
    成员.几率.破防度 = 100;
    成员.倒地消失 = 0;
    敌方.加入(成员);
  }
}

void 生成阵容_上古万年(阵容列表& 敌方, std::int32_t 怪物ID) {
  TRACE_ROUTINE("生成阵容_上古万年");
  std::string 名字;
  std::int32_t G = 0;
  缓存_取怪物(怪物ID, &名字, nullptr, &G);
  const 上古行* 行 = nullptr;
  for (const 上古行& r : k上古表) {
    if (r.名字 == 名字) 行 = &r;
  }
  // Leaves before the loop, so a name outside the table adds no member.
  if (行 == nullptr) return;
  阵容成员记录 成员;
  for (std::int32_t i = 1; i <= static_cast<std::int32_t>(敌方站位表.size()); ++i) {
    怪物成员(成员, i, 敌方站位表[static_cast<std::size_t>(i - 1)]);
    if (i <= 3) {
      成员.名字 = std::string(行->前三[static_cast<std::size_t>(i - 1)]);
      成员.头像 = 行->头像[static_cast<std::size_t>(i - 1)];
      // With G 80 the first three stand at 160 and the 小妖 behind them at 120.
      成员.等级 = 饱和取值(倍(G, 2.0));
    } else {
      成员.名字 = "小妖";
      成员.头像 = k小妖头像[static_cast<std::size_t>(外部随机(1, 4) - 1)];
      成员.等级 = 饱和取值(倍(G, 1.5));
    }
    成员.道行 = 行->道行;
    成员.属性 = 计算怪物属性(成员.等级, 成员.名字);
    成员.门派 = 外部随机(0, 5);
    成员.几率.破防率 = 30;
    成员.几率.破防度 = 100;
    敌方.加入(成员);
  }
}

// Has to run before a fight asks for one of these builders by name. The index given to 整参 or 文参 is
// the position in the caller's argument list, which may differ from the order of the builder's
// parameters, so a change on either side has to be matched here.
void 注册首领阵容() {
  using 实参表 = std::span<const 敌方实参>;
  注册敌方生成("生成阵容_海盗", [](实参表 a, 阵容列表& 敌方) { 生成阵容_海盗(整参(a, 0), 敌方); });
  注册敌方生成("生成阵容_战神", [](实参表 a, 阵容列表& 敌方) { 生成阵容_战神(整参(a, 0), 敌方); });
  注册敌方生成("生成阵容_diy", [](实参表 a, 阵容列表& 敌方) { 生成阵容_diy(整参(a, 0), 敌方, 整参(a, 1)); });
  注册敌方生成("生成阵容_九天君", [](实参表 a, 阵容列表& 敌方) { 生成阵容_九天君(整参(a, 0), 文参(a, 1), 敌方); });
  // (the boss's name, the world monster, L)
  注册敌方生成("生成阵容_四大BOSS", [](实参表 a, 阵容列表& 敌方) { 生成阵容_四大BOSS(敌方, 文参(a, 0), 整参(a, 2)); });
  注册敌方生成("生成阵容_天星地星", [](实参表 a, 阵容列表& 敌方) { 生成阵容_天星地星(整参(a, 0), 敌方); });
  注册敌方生成("生成阵容_上古万年", [](实参表 a, 阵容列表& 敌方) { 生成阵容_上古万年(敌方, 整参(a, 0)); });
}
