/*
 * Turns the kind text of a won battle into a quest step and carries that step out. Each 选择
 * function is a plain lookup returning a 交接 value, and the matching 战斗处理XXXX entry passes it to
 * 执行交接, the one switch that calls the quest routines. The settlements at the end work on character
 * documents themselves: they check that the loaded document carries the expected id, change it,
 * and store it before any item, dialog or message goes out.
 */
#include "battle/settlement/quest_handoffs.h"

#include <array>
#include <string>
#include <vector>

#include "battle/settlement/daily_rounds.h"
#include "battle/settlement/demon_hunting.h"
#include "battle/settlement/heaven_tower.h"
#include "battle/settlement/paid_members.h"
#include "character/document.h"
#include "character/panel_packet.h"
#include "character/task_store.h"
#include "core/number_helpers.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/dream_stages.h"
#include "quests/dungeon_steps.h"
#include "quests/helping_quest.h"
#include "quests/magic_treasure.h"
#include "quests/task_line.h"
#include "quests/task_tracking.h"
#include "social/teams/team_table.h"
#include "world/story_dialogs.h"

namespace {

constexpr std::string_view k法宝任务 = "【法宝任务】";
// 九龙神火罩 stands twice: it is drawn two times in eight.
constexpr std::array<std::string_view, 8> k法宝奖励{"九龙神火罩", "番天印",   "定海珠",     "阴阳镜",
                                                 "混元金斗",   "九龙神火罩", "卸甲金葫", "金蛟剪"};

constexpr std::int32_t k星神剧情 = 888888;
constexpr std::int32_t k助人好心值 = 5;
// The 5 is written into the text, so it has to change together with k助人好心值.
constexpr std::string_view k助人提示 = "由于您帮助其他道友通过高难度任务，获得了#R5#n点好心值的奖励！";

constexpr std::string_view k刷道标记 = "【刷道】";

交接 步(交接步骤 步骤, std::int32_t 数 = 0, std::string_view 文本 = {}) { return {步骤, 数, std::string(文本)}; }

// The first name of the list that the kind contains.
template <std::size_t N>
std::string_view 首个所含(std::string_view 类型, const std::array<std::string_view, N>& 名单) {
  // The list's order decides when a kind contains more than one of the names.
  for (std::string_view 名 : 名单) {
    if (文本_包含(类型, 名)) return 名;
  }
  return {};
}

// 值 and 胜方ID reach only the steps that take them, which is why the entries for the other families
// can pass 0 and an empty span.
void 执行交接(net::ConnectionId 连接, const 交接& 选, [[maybe_unused]] std::int32_t 值,
          std::span<const std::int32_t> 胜方ID) {
  using enum 交接步骤;
  switch (选.步骤) {
    case 无: break;
    // The leading :: is needed wherever a routine shares its name with a step: using enum brings
    // the enumerator into scope, where it would hide the function.
    case 打开剧情对话: ::打开剧情对话(连接, 选.数, 选.文本); break;
    case 打开临时对话: ::打开临时对话(连接, 选.文本); break;
    case 地点战胜: 任务_地点战胜(连接, 选.文本); break;
    case 更新_助人为乐: ::更新_助人为乐(连接, 选.数); break;
    case 更新_通天塔: ::更新_通天塔(连接, 1); break;
    case 战斗结算_修行任务: ::战斗结算_修行任务(连接, 胜方ID); break;
    case 战斗结算_为民除暴: ::战斗结算_为民除暴(连接, 胜方ID); break;
    case 更新_悬赏任务: ::更新_悬赏任务(连接); break;
    case 刷道任务_更新刷道: ::刷道任务_更新刷道(连接, 选.文本, 值, 胜方ID); break;
    case 刷道任务_更新刷道1: ::刷道任务_更新刷道1(连接, 选.文本, 值, 胜方ID); break;
    case 八仙: 八仙_更新(连接, 选.文本); break;
    case 副本: 副本_更新(连接, 选.文本, 胜方ID); break;
    case 法宝_更新领取任务: ::法宝_更新领取任务(连接, 选.数); break;
    case 结算法宝任务: ::结算法宝任务(连接); break;
  }
}

}  // namespace

交接 选择剧情交接(std::string_view 类型) {
  using enum 交接步骤;
  if (类型 == "新手战斗") return 步(打开剧情对话, 16025, "【主线】与宠物并肩作战1");
  // The two fights of places: their stories ("【主线】找到玉佩", "【主线】教训强盗1") open
  // with the place marked won.
  if (类型 == "寻找玉佩" || 类型 == "教训强盗") return 步(地点战胜, 0, 类型);
  if (类型 == "主线打劫") return 步(打开剧情对话, 17046, "【主线】打劫1");
  return {};
}

交接 选择日常交接(std::string_view 类型, std::int32_t 自道) {
  using enum 交接步骤;
  if (类型 == "扫除妖魔B") return 步(更新_助人为乐, 7);
  if (类型 == "扫除妖魔A") return 步(打开剧情对话, 16297, "【助人】询问帮派使者1");
  if (类型 == "助人为乐") return 步(打开剧情对话, 16167, "【助人】帮助冯喜来1");
  if (类型 == "比试过招") return 步(打开剧情对话, 16272, "【助人】比试过招1");
  if (类型 == "通天塔") return 步(更新_通天塔, 1);
  if (文本_包含(类型, "【修行】")) return 步(战斗结算_修行任务);
  if (文本_包含(类型, "【除暴】")) return 步(战斗结算_为民除暴);
  if (文本_包含(类型, "【悬赏】")) return 步(更新_悬赏任务);
  // The text after the last mark is the hunting kind: "【刷道】二阶飞仙" gives "二阶飞仙". The contains test
  // guarantees that rfind finds the mark.
  if (文本_包含(类型, k刷道标记)) return 步(刷道任务_更新刷道, 0, 类型.substr(类型.rfind(k刷道标记) + k刷道标记.size()));
  // The 1 before the closing bracket keeps this kind from matching k刷道标记 above, so it gets this
  // far; with 自道 other than 1 it ends as an empty step.
  if (类型 == "【刷道1】二阶飞仙" && 自道 == 1) return 步(刷道任务_更新刷道1, 0, "二阶飞仙");
  return {};
}

交接 选择八仙交接(std::string_view 类型) {
  const std::string_view 仙人 = 首个所含(类型, k八仙关卡);
  return 仙人.empty() ? 交接{} : 步(交接步骤::八仙, 0, 仙人);
}

交接 选择副本交接(std::string_view 类型) {
  const std::string_view 副本 = 首个所含(类型, k副本名);
  return 副本.empty() ? 交接{} : 步(交接步骤::副本, 0, 副本);
}

交接 选择法宝交接(std::string_view 类型) {
  using enum 交接步骤;
  static constexpr std::array<std::string_view, 4> k四象{"玄武", "白虎", "青龙", "朱雀"};
  for (std::size_t i = 0; i < k四象.size(); ++i) {
    // The position in the list fixes the step: 玄武 is 0 + 5 = 5, 白虎 6, 青龙 7 and 朱雀 8. Reordering
    // k四象 would change the quest's steps.
    if (文本_包含(类型, k四象[i])) return 步(法宝_更新领取任务, static_cast<std::int32_t>(i) + 5);
  }
  if (文本_包含(类型, "仙魄")) return 步(结算法宝任务);
  // Whatever names neither a beast nor 仙魄 becomes step 2, so this table, unlike the others, never
  // answers 无.
  return 步(法宝_更新领取任务, 2);
}

void 剧情战斗处理XXXX(net::ConnectionId 连接, std::string_view 类型) {
  TRACE_ROUTINE("剧情战斗处理XXXX");
  执行交接(连接, 选择剧情交接(类型), 0, {});
}

void 日常战斗处理XXXX(net::ConnectionId 连接, std::string_view 类型, std::int32_t 值,
                std::span<const std::int32_t> 胜方ID) {
  TRACE_ROUTINE("日常战斗处理XXXX");
  const std::int32_t 自道 = 看角色(客户表().取ID(连接))->integer("自道");
  执行交接(连接, 选择日常交接(类型, 自道), 值, 胜方ID);
}

void 八仙战斗处理XXXX(net::ConnectionId 连接, std::string_view 类型) {
  TRACE_ROUTINE("八仙战斗处理XXXX");
  执行交接(连接, 选择八仙交接(类型), 0, {});
}

void 副本战斗处理XXXX(net::ConnectionId 连接, std::string_view 类型, std::span<const std::int32_t> 胜方ID) {
  TRACE_ROUTINE("副本战斗处理XXXX");
  执行交接(连接, 选择副本交接(类型), 0, 胜方ID);
}

void 法宝战斗处理XXXX(net::ConnectionId 连接, std::string_view 类型) {
  TRACE_ROUTINE("法宝战斗处理XXXX");
  执行交接(连接, 选择法宝交接(类型), 0, {});
}

void 结算法宝任务(net::ConnectionId 连接) {
  TRACE_ROUTINE("结算法宝任务");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  任务类 任务;
  任务.打开(角色ID);
  // The weapon pays for the task it ends: only a removal that was stored pays.
  if (!任务.是否存在(k法宝任务)) return;
  任务.删任务(k法宝任务);
  if (!任务.保存()) return;
  清除任务(连接, k法宝任务);
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("ID") != 角色ID) return;
  文档.set_int("法宝任务活跃度", 1);
  置角色(文档);
  // The draw runs from 1 to 8 and is lowered by one to index the list; 1 and 6 both land on 九龙神火罩.
  const std::int32_t 抽 = 外部_取随机数(1, static_cast<std::int32_t>(k法宝奖励.size()));
  获得道具(连接, k法宝奖励[static_cast<std::size_t>(抽 - 1)], 1, 0, 1);
}

void 队伍结算_十二星神(net::ConnectionId 连接, std::span<const std::int32_t> 胜方ID) {
  TRACE_ROUTINE("队伍结算_十二星神");
  std::int32_t 队伍索引 = 0;
  const std::vector<队员记录> 队员 = 领奖队员(连接, 胜方ID, 队伍索引);
  // Index 0 means the reporter has no team. The member list is empty then, so he is settled here
  // by his own id.
  if (队伍索引 == 0) {
    const std::int32_t 角色ID = 客户表().取ID(连接);
    角色文档 文档 = 取角色(角色ID);
    if (角色ID == 0 || 文档.integer("ID") != 角色ID) return;
    文档.set_int("星神战斗", 封顶相加(文档.integer("星神战斗"), 1));
    置角色(文档);
    打开剧情对话(连接, k星神剧情, "1");
    return;
  }
  // A team none of whose present members won ends here; front() below needs at least one entry.
  if (队员.empty()) return;
  // The step the team fought for is its leader's; his record heads the list.
  const std::int32_t 步 = 看角色(队员.front().角色ID)->integer("星神战斗");
  // 步 was read before the loop because the loop moves members on. If it is 3, the first member is
  // stored as 4, and a later member still on 3 must be compared with 3 to advance as well.
  for (const 队员记录& 员 : 队员) {
    角色文档 文档 = 取角色(员.角色ID);
    // A member whose document does not load under his id is passed over, and the rest are still
    // settled.
    if (文档.integer("ID") != 员.角色ID) continue;
    if (文档.integer("星神战斗") == 步) {
      文档.set_int("星神战斗", 封顶相加(步, 1));
      置角色(文档);
      打开剧情对话(员.连接, k星神剧情, "1");
    } else {
      文档.set_int("好心值", 封顶相加(文档.integer("好心值"), k助人好心值));
      置角色(文档);
      组合提示(员.连接, k助人提示);
    }
  }
}

void 获得声望(net::ConnectionId 连接, std::int32_t 数额, std::string_view) {
  TRACE_ROUTINE("获得声望");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  if (角色ID == 0 || 文档.integer("ID") != 角色ID) return;
  // With 声望 at 30 and 数额 at -50 the sum is -20, so the field stays at 30.
  if (const std::int32_t 和 = 封顶相加(文档.integer("声望"), 数额); 和 > 0) 文档.set_int("声望", 和);
  置角色(文档);
  发送缓冲 缓冲;
  取组合提示(缓冲, "你获得了#R" + std::to_string(数额) + "#n点声望");
  // Built from the document after the change, so the panel carries the new 声望.
  快速_角色面板(缓冲, 文档, 0);
  服务_Send_快速(连接, 缓冲);
}
