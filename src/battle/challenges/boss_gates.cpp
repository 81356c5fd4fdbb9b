#include "battle/challenges/boss_gates.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/lineups/enemy_builders.h"
#include "battle/lineups/monster_lookups.h"
#include "battle/monsters/registry.h"
#include "battle/pve_entry.h"
#include "character/document.h"
#include "core/config.h"
#include "core/position.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/tips.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"
#include "world/dialog_packets.h"

namespace {

// The boss a gate is asked about, as its dialog shows it.
struct 挑战对象 {
  std::int32_t ID = 0;  // the world monster's id, or the NPC's
  std::string 名字;
  std::int32_t 头像 = 0;
};

// The challenger and the members present in his team, the leader first; a player in no
// team has none.
struct 挑战队伍 {
  net::ConnectionId 连接 = 0;
  std::int32_t 索引 = 0;
  队伍记录 队伍;
  bool 在队伍 = false;
  bool 是队长 = false;
};

struct 超级BOSS {
  std::int32_t NPC;
  std::string_view 名字;
  std::int32_t 头像;
};
constexpr std::array<超级BOSS, 8> k超级BOSS = {{
    {19001, "九幽冥雀", 6610},
    {19002, "真武魔帝", 6611},
    {19003, "东山邪灵", 6612},
    {19004, "杀戮魔皇", 6613},
    {19005, "黑熊妖皇", 6600},
    {19006, "血炼魔猪", 6603},
    {19007, "赤血鬼猿", 6604},
    {19008, "魅影蝎后", 6605},
}};

constexpr std::string_view k尚浅70 = "你修为尚浅，待70级再来挑战我吧！[好的/离开]";
constexpr std::string_view k有队伍挑战 = "有队伍正在挑战";
// Farthest a world monster may stand from the player who challenges it.
constexpr float k怪物可及距离 = 20.0F;

挑战队伍 取挑战队伍(net::ConnectionId 连接) {
  挑战队伍 队;
  队.连接 = 连接;
  队.在队伍 = 客户表().取状态(连接).在队伍 != 0;
  队伍表().取队伍(连接, 队.索引, 队.队伍, false);
  队.是队长 = 队.索引 != 0 && 队伍表().取队长客户(队.索引) == 连接;
  return 队;
}

挑战对象 世界怪物(std::int32_t 怪物ID, std::int32_t* 等级 = nullptr) {
  挑战对象 对象;
  对象.ID = 怪物ID;
  缓存_取怪物(怪物ID, &对象.名字, &对象.头像, 等级);
  return 对象;
}

std::int32_t 每日上限(std::string_view 路径) { return core::取数据表("每日挑战次数")->integer(路径); }

// The first present member whose document the test picks out; nullopt when none.
std::optional<角色文档> 首个成员(const 挑战队伍& 队, const std::function<bool(const 角色文档&)>& 选中) {
  for (const 队员记录& 员 : 队.队伍.队员) {
    角色文档 文档 = 取角色(员.角色ID);
    if (选中(文档)) return 文档;
  }
  return std::nullopt;
}

// A refusal in the boss's dialog, to the challenger alone.
void 对话挑战者(const 挑战队伍& 队, const 挑战对象& 对象, std::string_view 内容) {
  发送缓冲 缓冲;
  组npc对话(队.连接, 对象.名字, 对象.ID, 对象.头像, 内容, 缓冲);
}
// The same to the challenger, then to every present member, the challenger among them.
void 对话全队(const 挑战队伍& 队, const 挑战对象& 对象, std::string_view 内容) {
  发送缓冲 缓冲;
  组npc对话(队.连接, 对象.名字, 对象.ID, 对象.头像, 内容, 缓冲);
  群发_队伍(队.队伍, 缓冲);
}

// Adds 数 to the counter of every present member.
void 改计数(const 挑战队伍& 队, std::string_view 键, std::int32_t 数) {
  for (const 队员记录& 员 : 队.队伍.队员) {
    角色文档 文档 = 取角色(员.角色ID);
    if (文档.integer("ID") != 员.角色ID) continue;
    文档.set_int(键, 文档.integer(键) + 数);
    置角色(文档);
  }
}

// The world monster's fight, under its lock: taken in one step, held by the battle from
// its registration on (its settlement pays only then), given back when the battle does
// not start. "有队伍正在挑战" when another team holds it, or the monster is gone.
bool 锁定后开战(net::ConnectionId 连接, const std::string& 类型, std::int32_t 怪物ID) {
  if (!怪物注册表().锁定挑战(怪物ID)) {
    文本提示(连接, k有队伍挑战);
    return false;
  }
  登记开战提交([连接, 怪物ID] { 战斗表().置锁定怪物(战斗表().取索引(连接), 怪物ID); });
  if (进入战斗PVE(连接, 类型, 怪物ID)) return true;
  怪物注册表().更新状态(怪物ID, 0);
  return false;
}
bool 锁定后开战(net::ConnectionId 连接, std::string_view 前缀, const 挑战对象& 对象) {
  return 锁定后开战(连接, std::string(前缀) + 对象.名字, 对象.ID);
}

// A world monster of the kind on the player's map, within 可及 of him when a reach is
// given: a pirate, war god or 元魔 that is not there is not fought, whatever option names
// it.
bool 此地怪物(net::ConnectionId 连接, std::int32_t 怪物ID, const std::function<bool(const 怪物记录&)>& 是此类,
          std::optional<float> 可及 = std::nullopt) {
  const 怪物记录* 怪物 = 怪物注册表().取怪物(怪物ID);
  if (怪物 == nullptr || !是此类(*怪物)) return false;
  const 坐标记录 坐标 = 客户表().取坐标(连接);
  const 坐标记录 怪物坐标{怪物->integer("x"), 怪物->integer("y"), 怪物->integer("z"), 怪物->integer("地图")};
  return 怪物坐标.地图 == 坐标.地图 && (!可及 || 外部_取坐标距离(怪物坐标, 坐标) <= *可及);
}
bool 身边怪物(net::ConnectionId 连接, std::int32_t 怪物ID, const std::function<bool(const 怪物记录&)>& 是此类) {
  return 此地怪物(连接, 怪物ID, 是此类, k怪物可及距离);
}

}  // namespace

void 战斗_海盗战斗(net::ConnectionId 连接, std::int32_t 怪物ID) {
  TRACE_ROUTINE("战斗_海盗战斗");
  if (!身边怪物(连接, 怪物ID, [](const 怪物记录& m) { return m.text("是否海盗") == "真"; })) return;
  锁定后开战(连接, "海盗", 怪物ID);
}

void 战斗_元魔战斗(net::ConnectionId 连接, std::int32_t 怪物ID) {
  TRACE_ROUTINE("战斗_元魔战斗");
  // The field's 元魔 stand at random points of it, and a team may take on any of them.
  if (!此地怪物(连接, 怪物ID, [](const 怪物记录& m) { return m.text("名字") == "元魔"; })) return;
  锁定后开战(连接, "元魔", 怪物ID);
}

void 战斗_战神战斗(net::ConnectionId 连接, std::int32_t 怪物ID) {
  TRACE_ROUTINE("战斗_战神战斗");
  if (!身边怪物(连接, 怪物ID, [](const 怪物记录& m) { return m.text("名字") == "战神"; })) return;
  const 挑战队伍 队 = 取挑战队伍(连接);
  if (!队.在队伍) {
    文本提示(连接, "战神挑战，需要队伍配合，组队后再来把");
    return;
  }
  // Only the leader spends his members' challenges.
  if (!队.是队长) return;
  if (const auto 满 = 首个成员(队, [](const 角色文档& d) { return d.integer("战神挑战") <= 0; })) {
    文本提示(连接, "#R" + 满->text("名字") + "#n挑战战神次数已满，他已无法挑战");
    return;
  }
  if (锁定后开战(连接, "战神", 怪物ID)) 改计数(队, "战神挑战", -1);
}

void 战斗挑战_BOSS(net::ConnectionId 连接, std::int32_t 怪物ID) {
  TRACE_ROUTINE("战斗挑战_BOSS");
  const 挑战对象 对象 = 世界怪物(怪物ID);
  const 挑战队伍 队 = 取挑战队伍(连接);
  const std::int32_t 上限 = 每日上限("//百年.次数");
  if (const auto 满 = 首个成员(队, [&](const 角色文档& d) { return d.integer("百年BOSS") >= 上限; })) {
    对话全队(队, 对象, "队伍中#R" + 满->text("名字") + "#n斩杀#Y百年BOSS#n已达#R上限#n，调整队伍后再来挑战我吧！[好的/离开]");
    return;
  }
  if (!队.在队伍 || 队.队伍.队员.empty()) {
    对话挑战者(队, 对象, "队伍人数不足1人，无法挑战#R" + 对象.名字 + "#n。[好的/离开]");
    return;
  }
  if (取角色(客户表().取ID(连接)).integer("等级") < 70) {
    对话挑战者(队, 对象, k尚浅70);
    return;
  }
  if (!队.是队长) {
    对话挑战者(队, 对象, "你已暂离队伍，无法挑战#R" + 对象.名字 + "#n。[好的/离开]");
    return;
  }
  锁定后开战(连接, "【野生BOSS】", 对象);
}

void 战斗挑战_四大BOSS(net::ConnectionId 连接, std::int32_t NPC) {
  TRACE_ROUTINE("战斗挑战_四大BOSS");
  // Another NPC names no boss: there is nothing to fight.
  const auto 项 = std::find_if(k超级BOSS.begin(), k超级BOSS.end(), [&](const 超级BOSS& b) { return b.NPC == NPC; });
  if (项 == k超级BOSS.end()) return;
  const 挑战对象 对象{.ID = NPC, .名字 = std::string(项->名字), .头像 = 项->头像};
  const 挑战队伍 队 = 取挑战队伍(连接);
  if (!队.在队伍) {
    对话挑战者(队, 对象, "人数不足挑战，无法挑战#R" + 对象.名字 + "#n。[好的/离开]");
    return;
  }
  if (取角色(客户表().取ID(连接)).integer("等级") < 70) {
    对话挑战者(队, 对象, k尚浅70);
    return;
  }
  const std::int32_t 上限 = 每日上限("//超级boss.次数");
  if (const auto 满 = 首个成员(队, [&](const 角色文档& d) { return d.integer("超级") >= 上限; })) {
    对话全队(队, 对象, "#R" + 满->text("名字") + "#n今天挑战次数已用完，明天再来！[好的/离开]");
    return;
  }
  if (!队.是队长) {
    对话挑战者(队, 对象, "你已暂离队伍，无法挑战#R" + 对象.名字 + "#n。[好的/离开]");
    return;
  }
  if (进入战斗PVE(连接, "【超级】" + 对象.名字, NPC)) 改计数(队, "超级", 1);
}

void 战斗挑战_天星地星(net::ConnectionId 连接, std::int32_t 怪物ID) {
  TRACE_ROUTINE("战斗挑战_天星地星");
  const 挑战对象 对象 = 世界怪物(怪物ID);
  const 挑战队伍 队 = 取挑战队伍(连接);
  if (!队.在队伍 || 队.队伍.队员.empty()) {
    对话挑战者(队, 对象, "队伍人数不足#R1人#n，无法挑战#R" + 对象.名字 + "#n。[好的/离开]");
    return;
  }
  if (取角色(客户表().取ID(连接)).integer("等级") < 40) {
    对话挑战者(队, 对象, "你修为尚浅，待40级再来挑战我吧！[好的/离开]");
    return;
  }
  if (!队.是队长) {
    对话挑战者(队, 对象, "你已暂离队伍，无法挑战#R" + 对象.名字 + "#n。[好的/离开]");
    return;
  }
  const bool 天星 = 对象.名字.starts_with("天");
  const std::string_view 星 = 天星 ? "天星" : "地星";
  const std::int32_t 上限 = 每日上限(天星 ? "//天星.次数" : "//地星.次数");
  if (const auto 满 = 首个成员(队, [&](const 角色文档& d) { return d.integer(星) >= 上限; })) {
    对话全队(队, 对象,
             "#R" + 满->text("名字") + "#n今日#R" + std::string(星) + "#n挑战次数上限#n，调整队伍后再次挑战吧。[好的/离开]");
    return;
  }
  锁定后开战(连接, "【天地】", 对象);
}

void 战斗挑战_上古万年(net::ConnectionId 连接, std::int32_t 怪物ID) {
  TRACE_ROUTINE("战斗挑战_上古万年");
  const 挑战对象 对象 = 世界怪物(怪物ID);
  const 挑战队伍 队 = 取挑战队伍(连接);
  const std::int32_t 上限 = 每日上限("//上古万年.次数");
  // The count is tested before the level, member by member.
  for (const 队员记录& 员 : 队.队伍.队员) {
    const 角色文档 文档 = 取角色(员.角色ID);
    std::string_view 原因;
    if (文档.integer("上古万年") >= 上限) {
      原因 = "#n挑战次数已经上限，调整队伍后再来挑战我吧！[好的/离开]";
    } else if (文档.integer("等级") < 60) {
      原因 = "#n修为尚浅，待60级再来挑战我吧！[好的/离开]";
    } else {
      continue;
    }
    对话全队(队, 对象, "队伍中#R" + 文档.text("名字") + std::string(原因));
    return;
  }
  if (!队.在队伍 || 队.队伍.队员.empty()) {
    对话挑战者(队, 对象, "队伍人数不足1人，无法挑战#R" + 对象.名字 + "#n。[好的/离开]");
    return;
  }
  if (!队.是队长) {
    对话挑战者(队, 对象, "你已暂离队伍，无法挑战#R" + 对象.名字 + "#n。[好的/离开]");
    return;
  }
  锁定后开战(连接, "【上古万年】", 对象);
}
