/*
 * Turns a request for a hunting round into one task record per listed team member, and later turns
 * such a record into a battle. The three request functions differ only in the 刷道给法 they pass to
 * 领取刷道, which checks the kind and the levels and hands an accepted request to 发刷道任务. The two
 * stages share no state except the stored record: the fight functions find it again by its NPC, so
 * it must be stored before a fight can start.
 */
#include "quests/demon_hunt_rounds.h"

#include <array>
#include <cstdlib>
#include <string>

#include "battle/pve_entry.h"
#include "battle/settlement/demon_hunting.h"
#include "character/document.h"
#include "character/task_store.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/task_line.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"
#include "world/dialog_packets.h"
#include "world/map_cache.h"

namespace {

// The giver's fixed order of the three base kinds; a second stage is "二阶" + kind.
constexpr std::array<std::string_view, 3> k刷道基类{"降妖", "伏魔", "飞仙"};
constexpr std::string_view k二阶 = "二阶";
constexpr std::int32_t k末轮 = 10;
constexpr std::int32_t k最大等级差 = 15;

// 站街 uses the second stage's names and records, so 是二阶 is true for it; it differs in starting the
// leader's fight instead of walking him.
enum class 刷道给法 { 一阶, 二阶, 站街 };

bool 是二阶(刷道给法 给法) { return 给法 != 刷道给法::一阶; }

std::string 二阶名(std::string_view 基类) { return std::string(k二阶) + std::string(基类); }

// Whether the kind is one of the giver's own three.
bool 给者之类(刷道给法 给法, std::string_view 类型) {
  for (std::string_view 基类 : k刷道基类) {
    if (是二阶(给法) ? 类型 == 二阶名(基类) : 类型 == 基类) return true;
  }
  return false;
}

// The level band of the kind, both ends included.
bool 在刷道等级段(std::string_view 类型, std::int32_t 等级) {
  // The prefix is stripped so both stages share one band: "二阶伏魔" is tested as "伏魔", 80 to 119. The
  // final return serves 飞仙 alone, because 领取刷道 has already refused kinds outside the three.
  if (类型.starts_with(k二阶)) 类型.remove_prefix(k二阶.size());
  if (类型 == "降妖") return 等级 >= 45 && 等级 <= 79;
  if (类型 == "伏魔") return 等级 >= 80 && 等级 <= 119;
  return 等级 >= 120;
}

// Drops the member's hunting tasks of the other kinds; the stage's other kinds are dropped
// from the client's list whether it held them or not.
void 清理刷道任务(const 队员记录& 员, 刷道给法 给法, std::string_view 类型) {
  任务类 任务;
  任务.打开(员.角色ID);
  const auto 删 = [&](const std::string& 名) {
    任务.删任务(名);
    清除任务(员.连接, 名);
  };
  for (std::string_view 基类 : k刷道基类) {
    const std::string 一阶名(基类);
    const std::string 二阶名字 = 二阶名(基类);
    // For a first-stage "降妖", the second-stage names are removed if held, and "伏魔" and "飞仙"
    // unconditionally. "降妖" itself survives, because its "min" holds the round that 发刷道任务
    // continues from.
    const std::string& 另阶 = 是二阶(给法) ? 一阶名 : 二阶名字;
    const std::string& 同阶 = 是二阶(给法) ? 二阶名字 : 一阶名;
    if (任务.是否存在(另阶)) 删(另阶);
    if (同阶 != 类型) 删(同阶);
  }
  任务.保存();
}

void 群发刷道提示(const 队伍记录& 队伍, std::string_view 文本) {
  发送缓冲 缓冲;
  取文本提示(缓冲, 文本);
  群发_队伍(队伍, 缓冲);
}

// "对话" and "任务类型" are the fields 进入刷道战斗 matches on, and "类型" becomes the battle's name, so
// changing any of them here means changing the lookup too.
任务记录 刷道记录(std::string_view 类型, 刷道给法 给法, std::int32_t 轮, std::int32_t NPC, const std::string& 名称,
              const std::string& 地图名, const std::string& 地点) {
  const std::string 轮次 = std::to_string(轮);
  任务记录 记录;
  记录.set_text("名字", 类型);
  记录.set_text("介绍", "当前第" + 轮次 + "轮（队长轮次）任务：前往#R" + 地图名 + "#n降伏#Y#P" + 名称 + "|" + 地点 +
                          "|M=今天我就要为民除害|$0#P#n。领取任务15分钟后未完成将会失败，当前剩余#R15分钟#n。本任务队员离队、"
                          "暂离、换线、下线或转移队长时会消失，任务轮次不会清除。");
  记录.set_text("窗口", std::string(类型) + "#P" + 名称 + "|" + 地点 + "|M=【刷道】击杀" + 名称 + "|$0#P");
  记录.set_text("奖励", k刷道奖励文本);
  记录.set_int("min", 轮);
  记录.set_int("max", k末轮);
  记录.set_int("对话", NPC);
  记录.set_int("任务时间", 取时间戳());
  记录.set_text("任务类型", "刷道");
  记录.set_text("类型", 类型);
  记录.set_int("介数", 是二阶(给法) ? 2 : 1);
  记录.set_text("按钮", "【刷道】击杀" + 名称);
  return 记录;
}

// Every listed member gets the round; the leader is walked to the target, or, for the
// street grinding, sent into its fight at his turn.
void 发刷道任务(net::ConnectionId 连接, const 队伍记录& 队伍, net::ConnectionId 队长, const 任务类& 队长任务,
           刷道给法 给法, std::string_view 类型) {
  std::int32_t NPC = 0;
  std::string 名称;
  坐标记录 坐标;
  // A draw that finds no NPC gives nothing: a task bound to no one could never be fought.
  if (!地图缓存().取刷道NPC(NPC, 名称, 坐标)) return;
  const std::string 地图名 = 地图缓存().ID取名(坐标.地图);
  const std::string 地点 = 地图名 + "(" + std::to_string(坐标.x) + "," + std::to_string(坐标.y) + ")";
  // The leader's record alone sets the round for everyone: a "min" of 4 gives round 5, while 10
  // gives 11, which wraps to 1.
  std::int32_t 轮 = 队长任务.取任务(类型).integer("min") + 1;
  if (轮 > k末轮) 轮 = 1;
  const 任务记录 记录 = 刷道记录(类型, 给法, 轮, NPC, 名称, 地图名, 地点);

  for (const 队员记录& 员 : 队伍.队员) {
    // Round 1 opens a new series, so each member's "初始效率" is stamped with the current time; later
    // rounds leave it alone. The ID comparison keeps a document that is not this member's from
    // being written back.
    if (轮 == 1) {
      角色文档 文档 = 取角色(员.角色ID);
      if (文档.integer("ID") == 员.角色ID) {
        文档.set_int("初始效率", 取时间戳());
        置角色(文档);
      }
    }
    任务类 任务;
    任务.打开(员.角色ID);
    发送缓冲 缓冲;
    存入任务(任务, 记录, 缓冲);
    服务_Send_快速(员.连接, 缓冲);
    if (员.连接 != 队长) continue;
    // This must follow 存入任务: the fight looks up the leader's stored record by NPC and would find
    // no match for this target before it is stored.
    if (给法 == 刷道给法::站街) {
      战斗进入_刷道1(连接, NPC);
    } else {
      发送缓冲 寻路;
      取自动寻路(寻路, 记录.text("窗口"), 类型);
      服务_Send_快速(队长, 寻路);
    }
  }
  发送缓冲 结语;
  取组合提示(结语, "现有妖魔幻化成#Y" + 名称 + "#n在#R" + 地图名 +
                     (是二阶(给法) ? "#n附近出没，速去将其降伏！" : "#n，速去将其降伏！"));
  群发_队伍(队伍, 结语);
}

void 领取刷道(net::ConnectionId 连接, std::string_view 类型, 刷道给法 给法) {
  // Tested before anything else, since the cleanup below would treat an unknown kind as different
  // from all three and delete them.
  if (!给者之类(给法, 类型)) return;
  if (客户表().取状态(连接).在队伍 == 0) {
    文本提示(连接, "还是先去组队再来接任务把");
    return;
  }
  std::int32_t 队伍索引 = 0;
  队伍记录 队伍;
  队伍表().取队伍(连接, 队伍索引, 队伍, false);
  for (const 队员记录& 员 : 队伍.队员) 清理刷道任务(员, 给法, 类型);

  const net::ConnectionId 队长 = 队伍表().取队长客户(队伍索引);
  const std::int32_t 队长ID = 客户表().取ID(队长);
  const std::int32_t 队长等级 = 看角色(队长ID)->integer("等级");
  任务类 队长任务;
  队长任务.打开(队长ID);

  if (队伍.队员.empty()) return 群发刷道提示(队伍, "#R队伍人数#R不足1人#n，请#R组够1人#n后再来吧");
  if (!在刷道等级段(类型, 队长等级)) return 群发刷道提示(队伍, "#R队长等级低于本次刷道等级，请前往相应等级刷道");
  std::string 差距;
  // Stops at the first member outside the band and names only that one, unlike the level-gap loop
  // below, which collects every name.
  for (const 队员记录& 员 : 队伍.队员) {
    const auto 文档 = 看角色(员.角色ID);
    const std::int32_t 等级 = 文档->integer("等级");
    if (!在刷道等级段(类型, 等级)) {
      return 群发刷道提示(队伍, "#Y" + 文档->text("名字") + "#R等级低于本次刷道等级，请前往相应等级刷道");
    }
  }
  for (const 队员记录& 员 : 队伍.队员) {
    if (员.连接 == 队长) continue;
    const auto 文档 = 看角色(员.角色ID);
    // The gap counts in both directions: with a leader at 60, members at 45 and 75 pass, while one
    // at 76 is listed.
    if (std::abs(文档->integer("等级") - 队长等级) > k最大等级差) {
      差距 += (差距.empty() ? "#Y" : ",#Y") + 文档->text("名字") + "#n";
    }
  }
  if (连接 == 队长 && 差距.empty()) return 发刷道任务(连接, 队伍, 队长, 队长任务, 给法, 类型);
  // Reached when the requester is not the leader or a gap was found. The requester's own temporary
  // absence is reported first, and only to him; the gap list goes to the team.
  if (队伍表().是否暂离(队伍索引, 客户表().取ID(连接)) != 0) {
    文本提示(连接, "组队暂离做什么任务！");
  } else if (!差距.empty()) {
    群发刷道提示(队伍, "队伍中，玩家" + 差距 + "等级过高或者过低，无法组队领取任务");
  }
}

void 进入刷道战斗(net::ConnectionId 连接, std::int32_t NPC, std::string_view 前缀) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  任务类 任务;
  任务.打开(角色ID);
  const 任务文档 全部 = 任务.取所有任务();
  for (const std::string& 名 : 全部.member_names()) {
    const 任务记录 记录 = 任务.取任务(名);
    if (记录.integer("对话") == NPC && 记录.text("任务类型") == "刷道") {
      // The kind comes from the record, not from the caller, so a second-stage "降妖" yields
      // "【刷道】二阶降妖", or "【刷道1】二阶降妖" for street grinding.
      进入战斗PVE(连接, std::string(前缀) + 记录.text("类型"), NPC, 0);
      return;
    }
  }
  文本提示(连接, "等老子抢完这个再来抢你!");
}

}  // namespace

void 刷道任务_领取任务(net::ConnectionId 连接, std::string_view 类型) {
  TRACE_ROUTINE("刷道任务_领取任务");
  领取刷道(连接, 类型, 刷道给法::一阶);
}

void 刷道任务_二阶任务(net::ConnectionId 连接, std::string_view 类型) {
  TRACE_ROUTINE("刷道任务_二阶任务");
  领取刷道(连接, 类型, 刷道给法::二阶);
}

void 刷道任务_二阶任务1(net::ConnectionId 连接, std::string_view 类型) {
  TRACE_ROUTINE("刷道任务_二阶任务1");
  领取刷道(连接, 类型, 刷道给法::站街);
}

void 战斗进入_刷道(net::ConnectionId 连接, std::int32_t NPC) {
  TRACE_ROUTINE("战斗进入_刷道");
  进入刷道战斗(连接, NPC, "【刷道】");
}

void 战斗进入_刷道1(net::ConnectionId 连接, std::int32_t NPC) {
  TRACE_ROUTINE("战斗进入_刷道1");
  进入刷道战斗(连接, NPC, "【刷道1】");
}
