#include "battle/lineups/story_lineups.h"

#include <array>
#include <span>
#include <string>

#include "battle/lineups/enemy_builders.h"
#include "battle/lineups/enemy_steps.h"
#include "battle/lineups/monster_attributes.h"
#include "battle/lineups/monster_lookups.h"
#include "character/formula.h"
#include "core/random.h"
#include "core/trace.h"

namespace {

// The robbers' two faces, one of them per member on an even chance.
constexpr std::int32_t k强盗头像甲 = 6201;
constexpr std::int32_t k强盗头像乙 = 6202;

std::int32_t 强盗头像() { return 取几率(50.0F) ? k强盗头像甲 : k强盗头像乙; }

// The beginner's rabbit and the story robbers are weak on purpose: a fixed set, not one
// grown from a level.
战斗属性记录 剧情固定属性() {
  战斗属性记录 属性;
  属性.气血 = 300;
  属性.最大气血 = 300;
  属性.速度 = 10;
  属性.防御 = 10;
  属性.物伤 = 100;
  属性.法伤 = 100;
  return 属性;
}

// A story fight: 数量 members of one name, shown at 等级 whatever their values; icon 0
// stands for the robbers' two faces.
struct 剧情配方 {
  std::string_view 名字;
  std::int32_t 数量;
  std::int32_t 等级;
  std::int32_t 头像;
};

void 剧情成员(const 剧情配方& 配方, const 战斗属性记录& 属性, 阵容列表& 敌方) {
  阵容成员记录 成员;
  for (std::int32_t i = 1; i <= 配方.数量; ++i) {
    怪物成员(成员, i, 敌方站位表[static_cast<std::size_t>(i - 1)]);
    成员.名字 = std::string(配方.名字);
    成员.等级 = 配方.等级;
    成员.道行 = 0;
    成员.属性 = 属性;
    成员.门派 = 外部随机(0, 5);
    成员.头像 = 配方.头像 != 0 ? 配方.头像 : 强盗头像();
    成员.法宝.clear();
    // Story foes strike hard more often but never twice in a row.
    成员.几率.物理必杀率 = 30;
    成员.几率.物理连击率 = 30;
    成员.几率.物理连击次 = 0;
    敌方.加入(成员);
  }
}

struct 修行神 {
  std::string_view 名字;
  std::int32_t 头像;
};
constexpr std::array<修行神, 5> k修行神表{{{"雷神", 6232}, {"花神", 6233}, {"龙神", 6234}, {"炎神", 6235}, {"山神", 6236}}};
// A spirit's name and icon go together: only 爆灵 has a face of its own.
constexpr std::array<修行神, 4> k修行灵表{{{"震灵", 6215}, {"艮灵", 6215}, {"离灵", 6215}, {"爆灵", 6214}}};

constexpr std::array<std::string_view, 4> k除暴随从{"喽啰", "帮手", "小弟", "打手"};

}  // namespace

void 生成阵容_新手战斗(阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_新手战斗");
  阵容成员记录 成员;
  怪物成员(成员, 0, 3);
  成员.几率 = 战斗几率记录{};
  成员.名字 = "兔子";
  成员.头像 = 6165;
  成员.等级 = 3;
  成员.属性 = 剧情固定属性();
  敌方.加入(成员);
}

void 生成阵容_主线强盗(阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_主线强盗");
  剧情成员({"强盗", 3, 6, 0}, 剧情固定属性(), 敌方);
}

void 生成阵容_助人为乐(std::int32_t L, 阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_助人为乐");
  剧情成员({"酗酒的暴徒", 3, 6, 0}, 计算怪物属性(L, "白帮忙"), 敌方);
}

void 生成阵容_比试过招(std::int32_t L, 阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_比试过招");
  剧情成员({"无名剑客", 5, 6, 6231}, 计算怪物属性(L, "白帮忙2"), 敌方);
}

void 生成阵容_扫除妖魔(std::int32_t L, 阵容列表& 敌方, std::string_view 变体) {
  TRACE_ROUTINE("生成阵容_扫除妖魔");
  if (变体 == "A") {
    剧情成员({"冤魂", 5, 饱和取值(static_cast<double>(L) - 20), 6140}, 计算怪物属性(L, "白帮忙1"), 敌方);
  } else if (变体 == "B") {
    剧情成员({"愤怒的屈魂", 5, 饱和取值(static_cast<double>(L) + 10), 6140}, 计算怪物属性(L, ""), 敌方);
  }
}

void 生成阵容_日常除暴(std::int32_t L, std::int32_t 怪物ID, 阵容列表& 敌方, std::int32_t 人数) {
  TRACE_ROUTINE("生成阵容_日常除暴");
  std::string 头目;
  缓存_取怪物(怪物ID, &头目);
  if (头目.empty()) 头目 = "老大";
  // A bigger team meets a bigger gang.
  const std::int32_t 数量 = 人数 > 2 ? 外部随机(7, 10) : 5;
  阵容成员记录 成员;
  for (std::int32_t i = 1; i <= 数量; ++i) {
    怪物成员(成员, i, 敌方站位表[static_cast<std::size_t>(i - 1)]);
    成员.名字 = i == 1 ? 头目 : std::string(k除暴随从[static_cast<std::size_t>(外部随机(1, 4) - 1)]);
    成员.等级 = 饱和取值(static_cast<double>(L) + (i == 1 ? 10 : 0));
    成员.道行 = 38800;
    成员.属性 = 计算怪物属性(成员.等级, "除暴");
    成员.门派 = 外部随机(0, 5);
    成员.头像 = 强盗头像();
    敌方.加入(成员);
  }
}

void 生成阵容_日常修行(std::int32_t L, 阵容列表& 敌方, std::int32_t 神号) {
  TRACE_ROUTINE("生成阵容_日常修行");
  if (神号 < 1 || 神号 > static_cast<std::int32_t>(k修行神表.size())) return;
  const 战斗属性记录 属性 = 计算怪物属性(L, "修行");
  阵容成员记录 成员;
  for (std::int32_t i = 1; i <= static_cast<std::int32_t>(人物站位表.size()); ++i) {
    怪物成员(成员, i, 人物站位表[static_cast<std::size_t>(i - 1)]);
    if (i == 1) {
      const 修行神& 神 = k修行神表[static_cast<std::size_t>(神号 - 1)];
      成员.名字 = std::string(神.名字);
      成员.头像 = 神.头像;
      成员.等级 = 饱和取值(static_cast<double>(L) + 20);
      成员.门派 = 神号;
    } else {
      const 修行神& 灵 = k修行灵表[static_cast<std::size_t>(外部随机(1, 4) - 1)];
      成员.名字 = std::string(灵.名字);
      成员.头像 = 灵.头像;
      成员.等级 = L;
      成员.门派 = 外部随机(1, 5);
    }
    成员.道行 = 77600;
    成员.属性 = 属性;
    敌方.加入(成员);
  }
}

void 生成阵容_悬赏(std::int32_t L, std::int32_t 怪物ID, 阵容列表& 敌方) {
  TRACE_ROUTINE("生成阵容_悬赏");
  std::string 名字;
  std::int32_t 头像 = 0;
  缓存_取怪物(怪物ID, &名字, &头像);
  const 战斗属性记录 属性 = 计算怪物属性(L, "特殊");
  阵容成员记录 成员;
  for (std::int32_t i = 1; i <= static_cast<std::int32_t>(人物站位表.size()); ++i) {
    怪物成员(成员, i, 人物站位表[static_cast<std::size_t>(i - 1)]);
    成员.名字 = 名字;
    成员.头像 = 头像;
    成员.等级 = 饱和取值(static_cast<double>(L) * (i == 1 ? 3 : 2));
    成员.道行 = 1'104'000;
    成员.属性 = 属性;
    成员.门派 = 外部随机(1, 5);
    敌方.加入(成员);
  }
}

void 注册剧情日常阵容() {
  using 实参表 = std::span<const 敌方实参>;
  注册敌方生成("生成阵容_新手战斗", [](实参表, 阵容列表& 敌方) { 生成阵容_新手战斗(敌方); });
  注册敌方生成("生成阵容_主线强盗", [](实参表, 阵容列表& 敌方) { 生成阵容_主线强盗(敌方); });
  注册敌方生成("生成阵容_助人为乐", [](实参表 a, 阵容列表& 敌方) { 生成阵容_助人为乐(整参(a, 0), 敌方); });
  注册敌方生成("生成阵容_比试过招", [](实参表 a, 阵容列表& 敌方) { 生成阵容_比试过招(整参(a, 0), 敌方); });
  注册敌方生成("生成阵容_扫除妖魔", [](实参表 a, 阵容列表& 敌方) { 生成阵容_扫除妖魔(整参(a, 0), 敌方, 文参(a, 1)); });
  // (L, the villain's world monster, the own side's count)
  注册敌方生成("生成阵容_日常除暴",
             [](实参表 a, 阵容列表& 敌方) { 生成阵容_日常除暴(整参(a, 0), 整参(a, 1), 敌方, 整参(a, 2)); });
  注册敌方生成("生成阵容_日常修行", [](实参表 a, 阵容列表& 敌方) { 生成阵容_日常修行(整参(a, 0), 敌方, 整参(a, 1)); });
  注册敌方生成("生成阵容_悬赏", [](实参表 a, 阵容列表& 敌方) { 生成阵容_悬赏(整参(a, 0), 整参(a, 1), 敌方); });
}
