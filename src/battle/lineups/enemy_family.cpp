#include "battle/lineups/enemy_family.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "battle/lineups/boss_lineups.h"
#include "battle/lineups/challenge_lineups.h"
#include "battle/lineups/encounter_sides.h"
#include "battle/lineups/enemy_builders.h"
#include "battle/lineups/enemy_steps.h"
#include "battle/lineups/figure_lineups.h"
#include "battle/lineups/monster_attributes.h"
#include "battle/lineups/monster_lookups.h"
#include "battle/lineups/story_lineups.h"
#include "battle/lineups/tao_hunt.h"
#include "battle/lineups/trial_lineups.h"
#include "character/formula.h"
#include "core/random.h"
#include "core/trace.h"

namespace {

constexpr std::int32_t k成员数 = 10;

// The ghost hunt's step, shared by every fight of ten ghosts at places 1 to 10.
void 十鬼(std::int32_t L, std::string_view 名字, std::int32_t 头像, std::string_view 属性类型, 阵容列表& 敌方) {
  阵容成员记录 成员;
  const 战斗属性记录 属性 = 计算怪物属性(L, 属性类型);
  for (std::int32_t i = 1; i <= k成员数; ++i) {
    成员.名字 = std::string(名字);
    成员.头像 = 头像;
    成员.等级 = L;
    成员.道行 = 饱和取值(static_cast<double>(L) + 20);
    成员.属性 = 属性;
    成员.门派 = 外部随机(1, 5);
    怪物成员(成员, i, i);
    成员.法宝 = 四法宝(外部_取随机数(1, 4));
    敌方.加入(成员);
  }
}

// Ghosts wearing the name and icon of the world monster the player attacked; a monster the
// registry no longer holds leaves them nameless, and the fight goes on.
void 世界鬼怪(std::int32_t L, std::int32_t 怪物ID, std::string_view 属性类型, 阵容列表& 敌方) {
  std::string 名字;
  std::int32_t 头像 = 0;
  缓存_取怪物(怪物ID, &名字, &头像);
  十鬼(L, 名字, 头像, 属性类型, 敌方);
}

void 五年兽(std::int32_t L, 阵容列表& 敌方) {
  阵容成员记录 成员;
  for (std::size_t i = 0; i < 人物站位表.size(); ++i) {
    怪物成员(成员, static_cast<std::int32_t>(i) + 1, 人物站位表[i]);
    成员.名字 = "年兽";
    成员.头像 = 6162;
    成员.等级 = 饱和取值(2.0 * L);
    成员.道行 = 立方道行(L);
    成员.属性 = 计算怪物属性(成员.等级, "");
    成员.门派 = 外部随机(1, 5);
    敌方.加入(成员);
  }
}

struct 地府守卫 {
  std::string_view 名字;
  std::int32_t 头像;
};

// The underworld's ten: the front five at twice the level, the back five at one and a half
// times; the member's name is its attribute kind, and every one breaks armour.
void 地府十守(std::int32_t L, const 地府守卫& 前排, const 地府守卫& 后排, 阵容列表& 敌方) {
  阵容成员记录 成员;
  for (std::size_t i = 0; i < 敌方站位表.size(); ++i) {
    const bool 前 = i < 5;
    const 地府守卫& 守卫 = 前 ? 前排 : 后排;
    怪物成员(成员, static_cast<std::int32_t>(i) + 1, 敌方站位表[i]);
    成员.名字 = std::string(守卫.名字);
    成员.头像 = 守卫.头像;
    成员.等级 = 饱和取值((前 ? 2.0 : 1.5) * L);
    成员.道行 = 2500;
    成员.属性 = 计算怪物属性(成员.等级, 成员.名字);
    成员.门派 = 外部随机(0, 5);
    成员.几率.破防率 = 30;
    成员.几率.破防度 = 100;
    敌方.加入(成员);
  }
}

}  // namespace

void 生成阵容_抓鬼(std::int32_t L, std::int32_t 怪物ID, 阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_抓鬼");
  世界鬼怪(L, 怪物ID, "抓鬼", 敌方);
}

void 生成阵容_元魔(std::int32_t L, std::int32_t 怪物ID, 阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_元魔");
  世界鬼怪(L, 怪物ID, "世道元魔", 敌方);
}

void 生成阵容_引魂恶鬼(std::int32_t L, 阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_引魂恶鬼");
  十鬼(L, "恶鬼", 6140, "", 敌方);
}

void 生成阵容_经验年兽(std::int32_t L, 阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_经验年兽");
  五年兽(L, 敌方);
}

void 生成阵容_道行年兽(std::int32_t L, 阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_道行年兽");
  五年兽(L, 敌方);
}

void 生成阵容_深入地府(std::int32_t L, 阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_深入地府");
  地府十守(L, {"地府守卫", 20053}, {"地府守卫", 20053}, 敌方);
}

void 生成阵容_探寻地府(std::int32_t L, 阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_探寻地府");
  地府十守(L, {"牛头", 20056}, {"马面", 20057}, 敌方);
}

void 生成阵容_帮派挑战(std::int32_t L, 阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_帮派挑战");
  阵容成员记录 成员;
  const 战斗属性记录 属性 = 计算怪物属性(L, "");
  for (std::size_t i = 0; i < 人物站位表.size(); ++i) {
    怪物成员(成员, static_cast<std::int32_t>(i) + 1, 人物站位表[i]);
    成员.名字 = "帮派挑战";
    成员.头像 = i == 0 ? 6223 : 6224;
    成员.等级 = L;
    成员.道行 = 2000;
    成员.属性 = 属性;
    成员.门派 = 快速随机(0, 5);
    成员.法宝 = 四法宝(取快速随机数(1, 4));
    成员.几率.出法宝 = 10.0f;
    敌方.加入(成员);
  }
}

void 生成阵容_七杀剑阵(阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_七杀剑阵");
  constexpr std::int32_t k等级 = 400;
  阵容成员记录 成员;
  const 战斗属性记录 属性 = 计算怪物属性(k等级, "七杀剑阵");
  // The formation has no first sword: the middle front place stays empty.
  for (std::size_t i = 1; i < 敌方站位表.size(); ++i) {
    怪物成员(成员, static_cast<std::int32_t>(i) + 1, 敌方站位表[i]);
    成员.名字 = "七杀剑阵";
    成员.头像 = 30010;
    成员.等级 = k等级;
    成员.道行 = 36'800'000;
    成员.属性 = 属性;
    成员.门派 = 5;
    成员.法宝 = "定海珠";
    成员.几率.物理必杀率 = 50;
    成员.几率.破防率 = 30;
    成员.几率.破防度 = 100;
    成员.几率.出法宝 = 10.0f;
    敌方.加入(成员);
  }
}

void 注册敌方阵容() {
  using 实参表 = std::span<const 敌方实参>;
  // The ghost fights take (L, the attacked monster); the others their level first.
  注册敌方生成("生成阵容_抓鬼", [](实参表 a, 阵容列表& 敌方) { 生成阵容_抓鬼(整参(a, 0), 整参(a, 1), 敌方); });
  注册敌方生成("生成阵容_元魔", [](实参表 a, 阵容列表& 敌方) { 生成阵容_元魔(整参(a, 0), 整参(a, 1), 敌方); });
  注册敌方生成("生成阵容_引魂恶鬼", [](实参表 a, 阵容列表& 敌方) { 生成阵容_引魂恶鬼(整参(a, 0), 敌方); });
  注册敌方生成("生成阵容_经验年兽", [](实参表 a, 阵容列表& 敌方) { 生成阵容_经验年兽(整参(a, 0), 敌方); });
  注册敌方生成("生成阵容_道行年兽", [](实参表 a, 阵容列表& 敌方) { 生成阵容_道行年兽(整参(a, 0), 敌方); });
  注册敌方生成("生成阵容_深入地府", [](实参表 a, 阵容列表& 敌方) { 生成阵容_深入地府(整参(a, 0), 敌方); });
  注册敌方生成("生成阵容_探寻地府", [](实参表 a, 阵容列表& 敌方) { 生成阵容_探寻地府(整参(a, 0), 敌方); });
  注册敌方生成("生成阵容_帮派挑战", [](实参表 a, 阵容列表& 敌方) { 生成阵容_帮派挑战(整参(a, 0), 敌方); });
  注册敌方生成("生成阵容_七杀剑阵", [](实参表, 阵容列表& 敌方) { 生成阵容_七杀剑阵(敌方); });
  // The walking encounters: robbers at the side's level, the patrol by map name and count.
  注册敌方生成("生成阵容_押镖", [](实参表 a, 阵容列表& 敌方) { 生成阵容_押镖(敌方, 整参(a, 0)); });
  注册敌方生成("生成阵容_巡逻", [](实参表 a, 阵容列表& 敌方) { 生成阵容_巡逻(敌方, 文参(a, 0), 整参(a, 1)); });
  // Story, daily, boss, Tao-hunt and trial fights.
  注册剧情日常阵容();
  注册首领阵容();
  注册刷道阵容();
  注册试炼阵容();
  // The challenges, and the fights against stored characters.
  注册挑战阵容();
  注册人物阵容();
}
