// The actions the server chooses: for the fighters no client controls (guardians, fake
// players and their pets, monsters), and for the players and pets that let the round
// timer run out.
#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "battle/action_intake.h"
#include "battle/battle_manager.h"
#include "battle/round_timer.h"
#include "core/config.h"
#include "core/random.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "pets/auto_battle.h"

namespace {

using 技能表 = std::span<const std::int32_t>;

struct 门派技能 {
  std::array<std::int32_t, 5> 第一;
  std::array<std::int32_t, 5> 第二;
  std::array<std::int32_t, 5> 辅助;
};

// Position 1 is entry 0; the entry 0 stands for a physical attack.
constexpr std::array<门派技能, 5> k门派技能{{
    {{0, 11, 12, 13, 14}, {0, 21, 22, 23, 24}, {0, 31, 32, 33, 34}},
    {{0, 61, 62, 63, 64}, {0, 71, 72, 73, 74}, {0, 81, 82, 83, 84}},
    {{0, 110, 111, 112, 113}, {0, 121, 122, 123, 124}, {0, 131, 132, 133, 134}},
    {{0, 161, 162, 163, 164}, {0, 171, 172, 173, 174}, {0, 181, 182, 183, 184}},
    {{0, 211, 212, 213, 210}, {0, 221, 222, 223, 224}, {0, 231, 232, 233, 234}},
}};

struct 首领技能 {
  std::string_view 名字;
  std::array<std::int32_t, 6> 技能;
  std::size_t 数;
};

// A boss's list takes the place of its school's first list.
constexpr std::array<首领技能, 14> k首领技能{{
    {"黑熊妖皇", {0, 501, 900}, 3},
    {"魅影蝎后", {0, 501, 704}, 3},
    {"血炼魔猪", {0, 501, 703}, 3},
    {"赤血鬼猿", {0, 501, 702}, 3},
    {"七杀星君", {0, 501, 710}, 3},
    {"九幽冥雀", {0, 501, 913, 914, 915, 916}, 6},
    {"真武魔帝", {0, 501, 917, 918}, 4},
    {"东山邪灵", {0, 501, 919}, 3},
    {"杀戮魔皇", {0, 501, 921, 920}, 4},
    {"成天君", {501, 906, 0, 906}, 4},
    {"钧天君", {501, 907, 0, 907}, 4},
    {"玄天君", {501, 910, 0, 910}, 4},
    {"变天君", {501, 911, 0, 911}, 4},
    {"冥炎巨兽", {0, 161, 162, 163, 164, 701}, 6},
}};

// A guardian's spells by school: below level 100, and from 100 on.
struct 守护技能 {
  std::int32_t 辅助低, 辅助高, 攻击低, 攻击高;
};
constexpr std::array<守护技能, 5> k守护技能{{
    {33, 35, 13, 15},
    {83, 85, 63, 65},
    {133, 135, 112, 114},
    {183, 185, 501, 501},
    {233, 235, 501, 501},
}};
constexpr std::int32_t k守护高级 = 100;

// The battle kinds whose monsters choose among all three lists; every other kind uses
// the first list alone.
constexpr std::array<std::string_view, 15> k混合选择战斗{
    "挑战地星", "挑战天星", "上古妖王", "diy1", "diy2", "diy3", "diy4",  "diy5",
    "diy6",     "diy7",     "diy8",     "diy9", "diy10", "假人PK比试", "通天塔"};
constexpr std::int32_t k模式首表 = 0;
constexpr std::int32_t k模式混合 = 3;

std::int32_t 选择模式(std::string_view 类型) {
  return std::find(k混合选择战斗.begin(), k混合选择战斗.end(), 类型) != k混合选择战斗.end() ? k模式混合 : k模式首表;
}

bool 有门派(std::int32_t 门派) { return 门派 >= 1 && 门派 <= 5; }

// Only 1 switches it on.
bool 怪物出手总开关() { return core::取数据表("怪物出手配置")->integer("//配置.总开关") == 1; }

bool 前排(const 阵容成员记录& 成员) { return 成员.站位 >= 1 && 成员.站位 <= 5; }

}  // namespace

std::int32_t 战斗类::随机目标(const 阵容列表& 阵营) {
  if (阵营.empty()) return 0;
  const auto 数 = static_cast<std::int32_t>(阵营.size());
  const std::int32_t 抽 = std::clamp(外部_取随机数(1, 数), 1, 数);
  return 阵营[static_cast<std::size_t>(抽 - 1)].成员ID;
}

void 战斗类::怪物随机技能(std::int32_t 门派, std::int32_t 等级, std::int32_t 模式, std::int32_t& 己方目标,
                     std::int32_t& 动作, std::int32_t& 技能, std::string_view 名字) {
  if (!有门派(门派)) {
    动作 = k动作物理;
    技能 = 2;
    己方目标 = 0;
    return;
  }
  const 门派技能& 本门 = k门派技能[static_cast<std::size_t>(门派 - 1)];
  技能表 第一 = 本门.第一;
  for (const 首领技能& 首领 : k首领技能) {
    if (首领.名字 == 名字) 第一 = 技能表(首领.技能.data(), 首领.数);
  }
  技能表 选中 = 第一;
  bool 有表 = true;
  if (模式 == k模式混合) {
    const std::int32_t 抽 = 外部_取随机数(1, 300);
    if (抽 >= 1 && 抽 <= 99) {
      选中 = 第一;
    } else if (抽 >= 100 && 抽 <= 199) {
      选中 = 本门.辅助;
      己方目标 = 1;
    } else if (抽 >= 201 && 抽 <= 300) {
      选中 = 本门.第二;
    } else {
      // 200 falls in no range: the skill word stays as it was.
      有表 = false;
    }
  }
  if (有表) {
    const std::int32_t 位 = 外部_取随机数(1, 等级 >= 60 ? 5 : 4);
    if (位 >= 1 && static_cast<std::size_t>(位) <= 选中.size()) 技能 = 选中[static_cast<std::size_t>(位 - 1)];
  }
  if (技能 == 0) {
    动作 = k动作物理;
    己方目标 = 0;
  } else {
    动作 = k动作法术;
  }
}

void 战斗类::守护出手(std::int32_t 索引) {
  TRACE_ROUTINE("战斗类.守护出手");
  战斗记录& 记录 = 记录_[索引 - 1];
  // Once a member's draw has called a support round, it holds for the rest of the call.
  bool 辅助回合 = false;
  for (阵容成员记录& 成员 : 记录.阵营1) {
    if (成员.类别 < k类别守护) continue;
    成员.待出手 = 1;
    if (记录.回合 == 1 || 取几率(50.0f)) 辅助回合 = true;
    const bool 辅助 = 成员.攻辅 == 1 && 辅助回合;
    成员.目标ID = 随机目标(辅助 ? 记录.阵营1 : 记录.阵营2);
    成员.动作类型 = k动作法术;
    if (!有门派(成员.门派)) continue;  // the skill word stays
    const 守护技能& 技能 = k守护技能[static_cast<std::size_t>(成员.门派 - 1)];
    const bool 高级 = 成员.等级 >= k守护高级;
    成员.动作参数 = 辅助 ? (高级 ? 技能.辅助高 : 技能.辅助低) : (高级 ? 技能.攻击高 : 技能.攻击低);
  }
}

void 战斗类::怪物出手(std::int32_t 索引) {
  TRACE_ROUTINE("战斗类.怪物出手");
  战斗记录& 记录 = 记录_[索引 - 1];
  const std::int32_t 模式 = 选择模式(记录.类型);
  // Cleared once for the call: a member whose choice neither sets nor clears it targets
  // the side the previous member chose.
  std::int32_t 己方目标 = 0;
  for (阵容成员记录& 成员 : 记录.阵营2) {
    // Players and pets of side 2 (a battle between teams) keep the actions their clients
    // gave.
    if (成员.类别 < k类别守护) continue;
    成员.待出手 = 1;
    if (怪物出手总开关()) {
      怪物随机技能(成员.门派, 成员.等级, 模式, 己方目标, 成员.动作类型, 成员.动作参数, 记录.类型);
    } else if (前排(成员)) {
      怪物随机技能(成员.门派, 成员.等级, 模式, 己方目标, 成员.动作类型, 成员.动作参数, 成员.名字);
      怪物随机技能(成员.门派, 成员.等级, k模式首表, 己方目标, 成员.动作类型, 成员.动作参数, 成员.名字);
    }
    成员.目标ID = 随机目标(己方目标 != 0 ? 记录.阵营2 : 记录.阵营1);
  }
}

std::int32_t 战斗类::假人出手(std::int32_t 索引) {
  TRACE_ROUTINE("战斗类.假人出手");
  战斗记录& 记录 = 记录_[索引 - 1];
  for (阵容成员记录& 成员 : 记录.阵营1) {
    // The players and pets of side 1 keep the actions their clients gave.
    if (成员.是否假人 != 1) continue;
    std::int32_t 己方目标 = 0;
    成员.待出手 = 1;
    怪物随机技能(成员.门派, 成员.等级, 前排(成员) ? k模式混合 : k模式首表, 己方目标, 成员.动作类型, 成员.动作参数,
             成员.名字);
    成员.目标ID = 随机目标(记录.阵营2);
  }
  return static_cast<std::int32_t>(记录.阵营1.size());
}

bool 战斗类::强制出手(std::int32_t 索引) {
  TRACE_ROUTINE("战斗类.强制出手");
  if (!有效(索引)) return false;
  战斗记录& 记录 = 记录_[索引 - 1];
  bool 有怪物 = false, 有守护 = false, 有假人 = false;
  // The players and pets acted for take their stored automatic actions, read for all of
  // them in one cache request.
  std::vector<阵容成员记录*> 自动;
  std::vector<std::int32_t> 自动ID;
  for (const std::int32_t 号 : {1, 2}) {
    阵容列表& 本方 = 记录.阵营(号);
    const 阵容列表& 对方 = 记录.阵营(号 == 1 ? 2 : 1);
    for (阵容成员记录& 成员 : 本方) {
      if (成员.待出手 != 0) continue;
      成员.待出手 = 1;
      if (成员.类别 < k类别守护) {
        // A player taken out of the battle is acted for, but hears nothing of it.
        if (成员.类别 == k类别玩家 && 成员在战斗(索引, 成员)) 置自动开(成员.连接ID);
        自动.push_back(&成员);
        自动ID.push_back(成员.成员ID);
        成员.目标ID = 随机目标(对方);
      } else if (号 == 2) {
        有怪物 = true;
      } else if (成员.是否假人 == 1) {
        有假人 = true;
      } else if (成员.类别 == k类别守护) {
        有守护 = true;
      }
    }
  }
  const std::vector<自动方法> 方法 = ID取自动方法(自动ID);
  for (std::size_t i = 0; i < 自动.size() && i < 方法.size(); ++i) {
    自动[i]->动作类型 = 方法[i].方式;
    自动[i]->动作参数 = 方法[i].技能;
  }
  if (有怪物) 怪物出手(索引);
  if (有守护) 守护出手(索引);
  if (有假人) 假人出手(索引);
  return true;
}

void 战斗类::置自动开(net::ConnectionId 连接) {
  const std::int32_t id = 客户表().取ID(连接);
  删除计时({core::计时类别::自动战斗, id});
  客户表().置自动开关(连接, 1);
  发送缓冲 缓冲;
  更新角色面板包_整数型(缓冲, id, "013301", 1);
  服务_Send_快速(连接, 缓冲);
}
