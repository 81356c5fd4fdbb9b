#include "quests/activities/seven_kill.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "battle/pve_entry.h"
#include "character/bag_store.h"
#include "character/document.h"
#include "core/config.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/bag_units.h"
#include "items/item_packet.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"

namespace {

// Units handed in: one at each of the first three positions named.
constexpr std::size_t k交付数 = 3;
constexpr std::int32_t k首格 = 41;
constexpr std::int32_t k末格 = 165;

// The present members at the day's limit, named in list order ("#YA#n，#YB#n"); empty
// when none is.
std::string 达上限名单(const 队伍记录& 队伍) {
  const std::int32_t 上限 = core::取数据表("每日挑战次数")->integer("//七杀.次数");
  std::string 名单;
  for (const 队员记录& 员 : 队伍.队员) {
    if (员.连接 == 0) continue;
    const 角色文档 文档 = 取角色(员.角色ID);
    if (文档.integer("七杀阵次数") < 上限) continue;
    名单 += (名单.empty() ? "#Y" : "，#Y") + 文档.text("名字") + "#n";
  }
  return 名单;
}

// How many units each slot gives: the first three positions, each a bag slot; empty when
// the list is shorter or a position is no bag slot.
std::map<std::int32_t, std::int32_t> 交付表(std::string_view 位置文本) {
  const std::vector<std::string_view> 位置 = core::split(位置文本, '|');
  std::map<std::int32_t, std::int32_t> 表;
  if (位置.size() < k交付数) return 表;
  for (std::size_t i = 0; i < k交付数; ++i) {
    const std::int32_t 格 = core::text_to_int32(位置[i]);
    if (格 < k首格 || 格 > k末格) return {};
    ++表[格];
  }
  return 表;
}

// The stacks as they were before the hand-in, each back at its slot of the bag that took
// them: the refused entry touched no bag, so the slots hold what the hand-in left them.
void 退还剑符(net::ConnectionId 连接, 背包类& 袋, const std::map<std::int32_t, 物品文档>& 原物) {
  发送缓冲 批;
  for (const auto& [格, 物品] : 原物) {
    袋.置物品(格, 物品);
    快速_道具包_单(批, 格, 物品);
  }
  if (袋.保存()) 服务_Send_快速(连接, 批);
}

}  // namespace

void 七杀_七杀任务(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("七杀_七杀任务");
  const std::string 位置文本 = 读取.读文本();
  if (客户表().取状态(连接).在队伍 == 0) {
    文本提示(连接, "请先组队");
    return;
  }
  std::int32_t 队伍索引 = 0;
  队伍记录 队伍;
  队伍表().取队伍(连接, 队伍索引, 队伍, false);
  if (队伍索引 == 0 || 队伍表().取队长客户(队伍索引) != 连接) return;

  const std::string 名单 = 达上限名单(队伍);
  if (!名单.empty()) {
    发送缓冲 批;
    取文本提示(批, "队伍中" + 名单 + "次数已达上限，无法继续挑战");
    群发_队伍(队伍, 批);
    return;
  }

  // Everything is checked before anything is taken: the positions, the units behind them
  // and the team's readiness to fight.
  const std::map<std::int32_t, std::int32_t> 交付 = 交付表(位置文本);
  if (交付.empty() || 队伍在战斗(队伍)) return;
  背包类 袋;
  if (!袋.打开背包(客户表().取ID(连接))) return;
  for (const auto& [格, 件数] : 交付) {
    // A lowered stack the bag would not store back would leave the units where they are.
    const 物品文档 物品 = 袋.取物品(格);
    if (物品.integer("//0.203") < 件数 || !可扣除件数(物品, 件数)) return;
  }

  // One unit a naming, a slot packet a unit, as the client counts them down.
  std::map<std::int32_t, 物品文档> 原物;
  发送缓冲 批;
  for (const auto& [格, 件数] : 交付) {
    物品文档 物品 = 袋.取物品(格);
    原物.emplace(格, 物品);
    std::int32_t 数量 = 物品.integer("//0.203");
    for (std::int32_t i = 0; i < 件数; ++i) {
      --数量;
      if (数量 == 0) {
        快速_置空背包_单(批, 格);
        continue;
      }
      物品.set_int("//0.203", 数量);
      封包写入类 条目;
      快速_道具包(条目, 格, 物品);
      快速_组合背包(批, 1, 条目.取字节集());
    }
    if (数量 == 0) {
      袋.删物品(格);
    } else {
      袋.置物品(格, 物品);
    }
  }
  if (!袋.保存()) return;
  服务_Send_快速(连接, 批);
  // The builder of 七杀剑阵 reads nothing stored, so the entry answers at once: false is a
  // refusal (no battle free), and the units go back where they were.
  if (进入战斗PVE(连接, "七杀剑阵", 0)) return;
  退还剑符(连接, 袋, 原物);
}
