#include "character/confirm_router.h"

#include <string>

#include "character/bag_store.h"
#include "character/identity.h"
#include "character/nascent_soul.h"
#include "character/task_store.h"
#include "character/wild_pet_shop.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "economy/shops/npc_shops.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "pets/advancement/mind_method.h"
#include "quests/sect_quest.h"
#include "social/teams/team_leaving.h"
#include "social/teams/team_table.h"

namespace {

constexpr std::int32_t k是 = 1;

// The two effects the client plays after its skill-choice dialog (its own numbers).
constexpr std::uint8_t k学习力法特效[] = {0x4D, 0x5A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xA0, 0x05,
                                          0x00, 0x26, 0x4D, 0x5A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04,
                                          0xA0, 0x05, 0x00, 0x1E};

// The school quest's 师门任务: what it asks for ("所需物品") and where the drug store
// lists it ("物品位置"). Empty when the task is missing.
任务记录 师门任务(net::ConnectionId 连接) {
  任务类 任务;
  任务.打开(客户表().取ID(连接));
  return 任务.取任务("师门任务");
}

// The leader agrees to hand its team to the member who asked (参数2); the box was put to
// the leader's own session (参数3). Meanwhile the asker may have stepped away or left.
void 变更队长(net::ConnectionId 连接, std::int32_t 答案, const 确定记录& 确定) {
  if (答案 != k是 || static_cast<net::ConnectionId>(确定.参数3) != 连接) return;
  std::int32_t 队伍索引 = 0;
  if (!索引表().取队伍索引(连接, 队伍索引) || 队伍表().是否暂离(队伍索引, 确定.参数2) != 0) return;
  队伍_变更队长(连接, 确定.参数2);
}

void 学习力法(net::ConnectionId 连接, std::int32_t 答案, const 确定记录&) {
  if (答案 < 1 || 答案 > 3) return;
  服务_Send(连接, k学习力法特效);
}

void 确认删除(net::ConnectionId 连接, std::int32_t 答案, const 确定记录& 确定) {
  if (答案 != k是) return;
  删除角色(连接, 确定.参数1);
}

void 选择元婴(net::ConnectionId 连接, std::int32_t 答案, const 确定记录&) { 凝结元婴(连接, 答案, false); }

void 遁入仙魔(net::ConnectionId 连接, std::int32_t 答案, const 确定记录&) { 凝结元婴(连接, 答案, true); }

void 师门所需宠物(net::ConnectionId 连接, std::int32_t 答案, const 确定记录&) {
  if (答案 != k是) return;
  const std::string 宠物 = 师门任务(连接).text("所需物品");
  if (宠物.empty()) return;
  // The purchase as the wild-pet shop's own request A006 would carry it: kind 1, the
  // pet's name, one unit.
  封包写入类 写入;
  写入.写字节(1);
  写入.写文本(宠物);
  写入.写短整数(1, true);
  封包读取类 读取(写入.取字节集());
  购买_野生宠物(连接, 读取);
}

void 师门所需物品(net::ConnectionId 连接, std::int32_t 答案, const 确定记录&) {
  if (答案 != k是) return;
  const 任务记录 任务 = 师门任务(连接);
  if (任务.text("所需物品").empty()) return;
  economy::商店_购买药店物品(连接, 任务.integer("物品位置"));
}

void 召唤归队(net::ConnectionId 连接, std::int32_t 答案, const 确定记录&) {
  if (答案 == k是) 队伍_归队处理(连接);
}

void 确认清理背包(net::ConnectionId 连接, std::int32_t 答案, const 确定记录&) {
  if (答案 == k是) 清理背包(连接, 1);
}

void 确认修炼心法(net::ConnectionId 连接, std::int32_t 答案, const 确定记录&) {
  if (答案 == k是) 宠物进阶(连接);
}

}  // namespace

std::array<确定路由, 10>& 确定路由表() {
  static std::array<确定路由, 10> 表{{
      {"request_team_leader", 变更队长},
      {"学习力法", 学习力法},
      {"删除角色", 确认删除},
      {"选择元婴", 选择元婴},
      {"遁入仙魔", 遁入仙魔},
      {"师门所需宠物", 师门所需宠物},
      {"师门所需物品", 师门所需物品},
      {"召唤归队", 召唤归队},
      {"清理背包", 确认清理背包},
      {"修炼心法", 确认修炼心法},
  }};
  return 表;
}

void 简单_客户确定(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("简单_客户确定");
  const std::int32_t 答案 = core::text_to_int32(读取.读文本());
  // Taken whatever the answer and the key: each confirmation is answered once.
  const 确定记录 确定 = 客户表().取确定(连接);
  if (确定.类型.empty()) return;
  for (const 确定路由& 路由 : 确定路由表()) {
    if (路由.键 == 确定.类型) {
      路由.动作(连接, 答案, 确定);
      return;
    }
  }
}

void 清理背包(net::ConnectionId 连接, [[maybe_unused]] std::int32_t 标志) {
  TRACE_ROUTINE("清理背包");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  背包.清空(连接);
  if (背包.保存()) 遍历背包所需(连接, "", false);
}
