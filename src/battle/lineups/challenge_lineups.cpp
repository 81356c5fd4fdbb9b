/*
 * Builds the enemy side for challenge fights: formation masters, the arena, the tower, the god of
 * wealth, wild bosses and star gods. Fixed tables give names, icons and sometimes places, and each
 * builder combines them with a level from its arguments, from the monster registry or from a
 * constant. Every member starts with 怪物成员 and ends with 敌方.加入. Attributes shared by a whole
 * line-up are worked out once before the loop, the others per member after its level and name are
 * set. 注册挑战阵容 makes the builders callable by name.
 */
#include "battle/lineups/challenge_lineups.h"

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

struct 名像 {
  std::string_view 名字;
  std::int32_t 头像;
};

constexpr std::array<名像, 10> k阵主表{{
    {"风吼阵主", 6245},
    {"金光阵主", 6247},
    {"落魄阵主", 6250},
    {"化血阵主", 6248},
    {"寒冰阵主", 6246},
    {"红水阵主", 6251},
    {"烈焰阵主", 6249},
    {"地烈阵主", 6244},
    {"天阙阵主", 6243},
    {"红砂阵主", 6252},
}};

// Drawn with a number from 1 to 7, so the draw in 生成阵容_十绝阵 has to grow with this list.
constexpr std::array<名像, 7> k阵灵表{{
    {"震灵", 6215},
    {"艮灵", 6215},
    {"离灵", 6215},
    {"爆灵", 6214},
    {"镜灵", 6214},
    {"疯灵", 6215},
    {"坎灵", 6214},
}};

// The first five places go to k竞技场五神 in the same order, which puts "试炼童子" at place 3; the last,
// place 8, is the beast's.
constexpr std::array<std::int32_t, 6> k竞技场站位{3, 2, 4, 1, 5, 8};
constexpr std::array<名像, 5> k竞技场五神{{
    {"试炼童子", 6021},
    {"山神", 6236},
    {"雷神", 6232},
    {"花神", 6233},
    {"炎神", 6235},
}};
// The sixth is one of these beasts; its icon is the pet table's.
constexpr std::array<std::string_view, 8> k竞技场神兽{"疆良", "东山神灵", "玄武", "朱雀",
                                                     "九尾狐", "白矖",     "精卫", "勾陈"};

// The floors by the whole kind text.
constexpr std::array<std::string_view, 9> k妖塔层{"战妖塔1", "战妖塔2", "战妖塔3", "战妖塔4", "战妖塔5",
                                                 "战妖塔6", "战妖塔7", "战妖塔8", "战妖塔9"};
// Matched to k妖塔层 by index: "战妖塔3" sits at index 2 and brings "三层守护者" with icon 6247. A new floor
// has to go into both lists at the same position.
constexpr std::array<名像, 9> k妖塔守护{{
    {"一层守护者", 6245},
    {"二层守护者", 6246},
    {"三层守护者", 6247},
    {"四层守护者", 6248},
    {"五层守护者", 6249},
    {"六层守护者", 6250},
    {"七层守护者", 6251},
    {"八层守护者", 6252},
    {"九层守护者", 6244},
}};

// 怪物 is the name looked for in the registry, while 成员 holds what actually fights. The two may
// differ: "黑熊精" appears as "百年黑熊精", and the latter is also the name its attributes are worked out
// from.
struct 野生BOSS {
  std::string_view 怪物;
  std::array<名像, 3> 成员;
};
constexpr 名像 k小妖{"小妖", 6049};
constexpr std::array<野生BOSS, 12> kBOSS表{{
    {"羊头怪", {{{"羊头怪", 6215}, k小妖, {"小妖", 6205}}}},
    {"牛头怪", {{{"牛头怪", 6214}, k小妖, k小妖}}},
    {"黑熊精", {{{"百年黑熊精", 6203}, k小妖, k小妖}}},
    {"狂狮怪", {{{"百年狂狮怪", 6209}, k小妖, k小妖}}},
    {"刺猬精", {{{"百年刺猬精", 6210}, k小妖, k小妖}}},
    {"猪妖", {{{"百年猪精", 6208}, k小妖, k小妖}}},
    {"象精", {{{"百年象精", 6207}, k小妖, k小妖}}},
    {"百花羞", {{{"百花羞", 6241}, k小妖, k小妖}}},
    {"牛魔王", {{{"牛魔王", 6259}, k小妖, k小妖}}},
    {"夜叉王", {{{"夜叉王", 6277}, k小妖, k小妖}}},
    {"罗刹王", {{{"罗刹王", 6278}, k小妖, k小妖}}},
    {"白骨精", {{{"白骨精", 6280}, k小妖, k小妖}}},
}};
constexpr std::array<std::int32_t, 4> k挑战小妖头像{6205, 6204, 6049, 6148};
// The four great kings of the wild fight with half as much 道行 again.
constexpr std::array<std::string_view, 4> k大王{"白骨精", "罗刹王", "夜叉王", "牛魔王"};

// Level and 道行 are fixed per row, so this line-up does not grow with the players.
struct 星君成员 {
  名像 外观;
  std::int32_t 站位;
  std::int32_t 等级;
  std::int32_t 道行;
};
constexpr std::array<星君成员, 5> k七杀星君表{{
    {{"七杀星君", 20063}, 3, 500, 7'340'000},
    {{"四象镇邪", 6224}, 1, 450, 3'670'000},
    {{"双龙守卫", 6190}, 2, 450, 3'670'000},
    {{"双龙守卫", 6190}, 4, 450, 3'670'000},
    {{"四象镇邪", 6224}, 5, 450, 3'670'000},
}};

// The result points into the table passed in, so that table has to outlive it; null means no row
// has the name, and the caller must check for it.
template <std::size_t N>
const 名像* 按名查(const std::array<名像, N>& 表, std::string_view 名字) {
  for (const 名像& 行 : 表) {
    if (行.名字 == 名字) return &行;
  }
  return nullptr;
}

}  // namespace

void 生成阵容_十绝阵(std::int32_t L, 阵容列表& 敌方, std::string_view 阵主) {
  TRACE_ROUTINE("生成阵容_十绝阵");
  const double l = L;
  // Computed in double, because the cube of a high level would overflow an int. L 100 gives about
  // 862,069, and every member gets the same value.
  const std::int32_t 道行 = 饱和取值(l * l * l / 3.48 * 3);
  // The whole formation fights with the attributes of the side's level, above which the
  // shown levels stand.
  const 战斗属性记录 属性 = 计算怪物属性(L, "十绝");
  阵容成员记录 成员;
  for (std::size_t i = 0; i < 敌方站位表.size(); ++i) {
    怪物成员(成员, static_cast<std::int32_t>(i) + 1, 敌方站位表[i]);
    if (i == 0) {
      const 名像* 行 = 按名查(k阵主表, 阵主);
      成员.名字 = std::string(阵主);
      // A master outside the table still fights under the name passed in, with icon 0.
      成员.头像 = 行 != nullptr ? 行->头像 : 0;
      成员.等级 = 饱和取值(l + 60);
    } else {
      // Drawn for each place separately, so the same spirit can appear several times.
      const 名像& 灵 = k阵灵表[static_cast<std::size_t>(快速随机(1, 7) - 1)];
      成员.名字 = std::string(灵.名字);
      成员.头像 = 灵.头像;
      成员.等级 = 饱和取值(l + 40);
    }
    成员.门派 = 快速随机(1, 5);
    成员.属性 = 属性;
    成员.道行 = 道行;
    敌方.加入(成员);
  }
}

void 生成阵容_竞技场(std::int32_t L, 阵容列表& 敌方, std::int32_t 竞技场) {
  TRACE_ROUTINE("生成阵容_竞技场");
  // Any other number leaves 敌方 as it was.
  if (竞技场 != 48) return;
  constexpr std::int32_t k等级 = 139;
  // Level and attributes are fixed at 139 for everyone; L only enters through 立方道行 below.
  const 战斗属性记录 属性 = 计算怪物属性(k等级, "");
  阵容成员记录 成员;
  for (std::size_t i = 0; i < k竞技场站位.size(); ++i) {
    怪物成员(成员, static_cast<std::int32_t>(i) + 1, k竞技场站位[i]);
    if (i < k竞技场五神.size()) {
      成员.名字 = std::string(k竞技场五神[i].名字);
      成员.头像 = k竞技场五神[i].头像;
    } else {
      成员.名字 = std::string(k竞技场神兽[static_cast<std::size_t>(快速随机(1, 8) - 1)]);
      // The icon is looked up by the name just drawn, so the name has to be set first.
      成员.头像 = core::取数据表("宠物配置")->integer("//" + 成员.名字 + ".icon");
    }
    成员.等级 = k等级;
    成员.属性 = 属性;
    成员.道行 = 立方道行(L);
    成员.门派 = 外部随机(1, 5);
    敌方.加入(成员);
  }
}

void 生成阵容_妖塔(std::int32_t L, 阵容列表& 敌方, std::string_view 类型) {
  TRACE_ROUTINE("生成阵容_妖塔");
  // A kind that matches no floor keeps this starting record, and the line-up is still built, with
  // icon 0.
  名像 守护{"", 0};
  for (std::size_t i = 0; i < k妖塔层.size(); ++i) {
    if (k妖塔层[i] == 类型) 守护 = k妖塔守护[i];
  }
  const 战斗属性记录 属性 = 计算怪物属性(L, 守护.名字);
  阵容成员记录 成员;
  for (std::size_t i = 0; i < 敌方站位表.size(); ++i) {
    怪物成员(成员, static_cast<std::int32_t>(i) + 1, 敌方站位表[i]);
    成员.名字 = std::string(守护.名字);
    成员.头像 = 守护.头像;
    成员.等级 = L;
    成员.道行 = 0;
    成员.属性 = 属性;
    成员.门派 = 快速随机(1, 5);
    成员.法宝 = 取随机法宝();
    成员.几率.物理必杀率 = 10;
    成员.几率.物理连击率 = 10;
    成员.几率.复活几率 = 0;
    成员.几率.复活次数 = 0;
    成员.几率.出法宝 = 20.0f;
    敌方.加入(成员);
  }
}

void 生成阵容_财神(std::int32_t L, 阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_财神");
  // The two rare beasts take two different places behind the god.
  const std::int32_t 鼠位 = 外部随机(2, 10);
  std::int32_t 龙位 = 外部随机(2, 10);
  while (龙位 == 鼠位) 龙位 = 外部随机(2, 10);
  // At L 100 the beasts reach 300, the god's fixed level, and above that they outrank him.
  const std::int32_t 兽级 = 饱和取值(3.0 * L);
  阵容成员记录 成员;
  for (std::size_t i = 0; i < 敌方站位表.size(); ++i) {
    const auto 位 = static_cast<std::int32_t>(i) + 1;
    怪物成员(成员, 位, 敌方站位表[i]);
    if (位 == 1) {
      成员.名字 = "财神";
      成员.头像 = 6236;
      成员.等级 = 300;
    } else if (位 == 鼠位) {
      成员.名字 = "伶俐鼠";
      成员.头像 = 6179;
      成员.等级 = 兽级;
    } else if (位 == 龙位) {
      成员.名字 = "酷酷龙";
      成员.头像 = 6183;
      成员.等级 = 兽级;
    } else {
      成员.名字 = "招财猪";
      成员.头像 = 6178;
      成员.等级 = 1;
    }
    // 道行 follows the own side's level for all, while the attributes follow each member's own
    // level, which is 1 for a "招财猪".
    成员.道行 = 立方道行(L);
    成员.属性 = 计算怪物属性(成员.等级, "");
    成员.门派 = 外部随机(1, 5);
    敌方.加入(成员);
  }
}

void 生成_BOSS(阵容列表& 敌方, std::int32_t 怪物ID) {
  TRACE_ROUTINE("生成_BOSS");
  std::string 怪物名;
  std::int32_t 怪物等级 = 0;
  缓存_取怪物(怪物ID, &怪物名, nullptr, &怪物等级);
  const 野生BOSS* 行 = nullptr;
  for (const 野生BOSS& b : kBOSS表) {
    if (b.怪物 == 怪物名) 行 = &b;
  }
  // A monster without a row adds nobody to 敌方.
  if (行 == nullptr) return;
  bool 大王 = false;
  // Compared with the registry name, not with the name shown in the fight.
  for (std::string_view 名 : k大王) 大王 = 大王 || 名 == 怪物名;
  const double M = 怪物等级;
  阵容成员记录 成员;
  for (std::size_t i = 0; i < 敌方站位表.size(); ++i) {
    怪物成员(成员, static_cast<std::int32_t>(i) + 1, 敌方站位表[i]);
    if (i < 行->成员.size()) {
      成员.名字 = std::string(行->成员[i].名字);
      成员.头像 = 行->成员[i].头像;
      // With a registry level of 80 the boss and its two companions stand at 160, the 小妖 at 120.
      成员.等级 = 饱和取值(2 * M);
    } else {
      成员.名字 = "小妖";
      成员.头像 = k挑战小妖头像[static_cast<std::size_t>(外部随机(1, 4) - 1)];
      成员.等级 = 饱和取值(1.5 * M);
    }
    // The boss, its companions and the 小妖 each take their own configured extras.
    成员.属性 = 计算怪物属性(成员.等级, 成员.名字);
    成员.道行 = 大王 ? 1'656'000 : 1'104'000;
    成员.门派 = 外部随机(0, 5);
    成员.几率.破防率 = 30;
    成员.几率.破防度 = 100;
    敌方.加入(成员);
  }
}

void 生成阵容_七杀星君(阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_七杀星君");
  阵容成员记录 成员;
  for (std::size_t i = 0; i < k七杀星君表.size(); ++i) {
    const 星君成员& 行 = k七杀星君表[i];
    怪物成员(成员, static_cast<std::int32_t>(i) + 1, 行.站位);
    成员.名字 = std::string(行.外观.名字);
    成员.头像 = 行.外观.头像;
    成员.等级 = 行.等级;
    成员.道行 = 行.道行;
    成员.属性 = 计算怪物属性(行.等级, 成员.名字);
    成员.门派 = 外部随机(1, 5);
    成员.几率.物理必杀率 = 30;
    成员.几率.躲避率 = 10;
    成员.几率.破防率 = 40;
    成员.几率.破防度 = 100;
    // Drawn per member, as is the magic weapon below, so members of the same name can differ in
    // both.
    成员.几率.出法宝 = static_cast<float>(外部随机(1, 10));
    成员.法宝 = 四法宝(外部_取随机数(1, 4));
    敌方.加入(成员);
  }
}

void 生成阵容_十二星神(阵容列表& 敌方, std::int32_t 等级, std::int32_t 进度) {
  TRACE_ROUTINE("生成阵容_十二星神");
  std::int32_t 性别 = 0;
  std::int32_t 门派 = 0;
  std::string 名字;
  // Fills sex, school and name from the progress; the sex and school are used for the god's looks
  // only.
  进度取星神信息(进度, 性别, 门派, 名字);
  // Two doubled levels over three: 等级 120 gives 160. The sum is formed in double and cannot
  // overflow.
  const std::int32_t 级 = 饱和取值((static_cast<double>(等级) + 等级) / 1.5);
  const 战斗属性记录 属性 = 计算怪物属性(级, "十二星神");
  阵容成员记录 成员;
  for (std::size_t i = 0; i < 人物站位表.size(); ++i) {
    怪物成员(成员, static_cast<std::int32_t>(i) + 1, 人物站位表[i]);
    if (i == 0) {
      // The god looks like a player of its school and sex, but fights as 木.
      成员.名字 = 名字;
      成员.头像 = 取头像(门派, 性别);
      成员.套装 = 取套装外观(等级, 性别, 门派);
      成员.底座 = 取套装底座(外部随机(1, 5));
      成员.武器外观 = 取武器外观(外部_取绝对整(等级), 门派);
      成员.门派 = 2;
      // Progress 3 gives the god 27,000,000 and each guard 24,000,000. The factor is a double, as
      // from progress 239 on the god's product exceeds 32 bits.
      成员.道行 = 饱和取值(进度 * 9'000'000.0);
    } else {
      成员.名字 = "星神卫";
      // One record serves the whole loop, so the looks given to the god are set to 0 for the
      // guards.
      成员.套装 = 0;
      成员.底座 = 0;
      成员.武器外观 = 0;
      // The first two guards, i 1 and 2, take school 1 and icon 6223; those after them take school
      // 3 and icon 6224.
      成员.门派 = i < 3 ? 1 : 3;
      成员.头像 = i < 3 ? 6223 : 6224;
      成员.道行 = 饱和取值(进度 * 8'000'000.0);
    }
    成员.等级 = 级;
    成员.怪物阶数 = 2;
    成员.属性 = 属性;
    // Assigns the whole record, so a chance not named here falls back to its default. A single
    // chance set earlier in the loop would be lost.
    成员.几率 = 战斗几率记录{.物理必杀率 = 70,
                            .物理连击率 = 70,
                            .物理连击次 = 3,
                            .躲避率 = 100,
                            .闪避率 = 50,
                            .法术必杀率 = 70,
                            .破防率 = 100,
                            .破防度 = 100};
    敌方.加入(成员);
  }
}

// Each entry picks arguments by position: "生成阵容_十二星神" expects the level first and the progress
// second, while "生成阵容_七杀星君" ignores its arguments. The positions have to agree with what the
// caller passes.
void 注册挑战阵容() {
  using 实参表 = std::span<const 敌方实参>;
  注册敌方生成("生成阵容_十绝阵", [](实参表 a, 阵容列表& 敌方) { 生成阵容_十绝阵(整参(a, 0), 敌方, 文参(a, 1)); });
  注册敌方生成("生成阵容_竞技场", [](实参表 a, 阵容列表& 敌方) { 生成阵容_竞技场(整参(a, 0), 敌方, 整参(a, 1)); });
  注册敌方生成("生成阵容_妖塔", [](实参表 a, 阵容列表& 敌方) { 生成阵容_妖塔(整参(a, 0), 敌方, 文参(a, 1)); });
  注册敌方生成("生成阵容_财神", [](实参表 a, 阵容列表& 敌方) { 生成阵容_财神(整参(a, 0), 敌方); });
  注册敌方生成("生成_BOSS", [](实参表 a, 阵容列表& 敌方) { 生成_BOSS(敌方, 整参(a, 0)); });
  注册敌方生成("生成阵容_七杀星君", [](实参表, 阵容列表& 敌方) { 生成阵容_七杀星君(敌方); });
  注册敌方生成("生成阵容_十二星神",
               [](实参表 a, 阵容列表& 敌方) { 生成阵容_十二星神(敌方, 整参(a, 0), 整参(a, 1)); });
}
