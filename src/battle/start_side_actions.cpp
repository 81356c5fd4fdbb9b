/*
 * Runs the side effects of a battle's start. Each player's client gets a packet naming the pets
 * its character document holds, and a 杀戮魔皇 among the enemies shouts, then puts 杀戮 on one random
 * companion. That state is written into the caller's enemy list itself, so a copy passed in would
 * lose it.
 */
#include "battle/start_side_actions.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "battle/fighter_packets.h"
#include "character/document.h"
#include "core/random.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "social/chat/chat_packet.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"

namespace {

constexpr std::string_view k开战杀戮魔皇 = "杀戮魔皇";

}  // namespace

void 宠物是否参战(const 阵容列表& 阵容) {
  TRACE_ROUTINE("宠物是否参战");
  for (const 阵容成员记录& 成员 : 阵容) {
    if (成员.类别 == k类别玩家) 转宠物召唤界面消失(成员.连接ID, 成员.成员ID);
  }
}

void 转宠物召唤界面消失(net::ConnectionId 连接, std::int32_t 角色ID) {
  const std::shared_ptr<const 角色文档> 文档 = 看角色(角色ID);
  std::vector<std::int32_t> 宠物;
  // An id of 0 means the slot is empty; ids are gathered first because the packet states their
  // count before listing them.
  for (const char* 键 : {"参战", "掠阵"}) {
    if (const std::int32_t id = 文档->integer(键); id != 0) 宠物.push_back(id);
  }
  if (宠物.empty()) return;
  封包写入类 写入;
  写入.写十六进制("FD CB");
  写入.写短整数(static_cast<std::int32_t>(宠物.size()), true);
  for (const std::int32_t id : 宠物) {
    写入.写整数(id, true);
    写入.写字节(1);
  }
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, 缓冲);
}

void 杀戮魔皇对话(net::ConnectionId 连接, 阵容列表& 敌方, const 阵容列表& 己方) {
  TRACE_ROUTINE("杀戮魔皇对话");
  const auto 魔皇 = std::find_if(敌方.begin(), 敌方.end(), [](const 阵容成员记录& m) { return m.名字 == k开战杀戮魔皇; });
  if (魔皇 == 敌方.end()) return;
  // The caller's team members who are not away; a player in no team is a team of one.
  队伍记录 队伍;
  队伍.队员.push_back({.连接 = 连接, .角色ID = 客户表().取ID(连接), .队长 = 1, .暂离 = 0, .投票 = 0});
  std::int32_t 队伍索引 = 0;
  队伍表().取队伍(连接, 队伍索引, 队伍, false);

  发送缓冲 喊话;
  组合喊话(喊话, 喊话频道::战斗, 魔皇->成员ID, k开战杀戮魔皇, 150, "吾等同生，尔等共死！", 0);
  群发_阵容(己方, 喊话);

  // Every enemy bearing the boss's name is left out, so a second 杀戮魔皇 is never drawn.
  std::vector<std::size_t> 其余;
  for (std::size_t i = 0; i < 敌方.size(); ++i) {
    if (敌方[i].名字 != k开战杀戮魔皇) 其余.push_back(i);
  }
  if (其余.empty()) return;
  const auto 数 = static_cast<std::int32_t>(其余.size());
  // With three companions the draw is 1 to 3, giving 其余 index 0 to 2.
  const std::int32_t 抽 = std::clamp(外部_取随机数(1, 数), 1, 数);
  阵容成员记录& 目标 = 敌方[其余[static_cast<std::size_t>(抽 - 1)]];
  目标.状态.杀戮 = k杀戮回合;
  发送缓冲 标记;
  附加战斗状态(标记, 目标.成员ID, 目标.状态);
  群发_队伍(队伍, 标记);
}

void 群发_阵容(const 阵容列表& 阵容, const 发送缓冲& 缓冲) {
  std::vector<net::ConnectionId> 连接表;
  for (const 阵容成员记录& 成员 : 阵容) {
    // Entries with connection 0 have no client to send to.
    if (成员.类别 == k类别玩家 && 成员.连接ID != 0) 连接表.push_back(成员.连接ID);
  }
  服务_Send_多(连接表, 缓冲);
}
