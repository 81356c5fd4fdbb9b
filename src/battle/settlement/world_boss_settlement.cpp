#include "battle/settlement/world_boss_settlement.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "battle/lineups/monster_lookups.h"
#include "battle/monsters/registry.h"
#include "battle/settlement/paid_members.h"
#include "battle/settlement/reward_engine.h"
#include "character/document.h"
#include "core/config.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/tips.h"
#include "social/chat/chat_packet.h"

namespace {

// Hundred-year boss -> its reward document (a table of core/config.cpp); a boss not
// listed pays its counters only.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> k百年奖励 = {{
    {"羊头怪", "百羊奖励配置"},
    {"牛头怪", "百牛奖励配置"},
    {"狂狮怪", "百狮奖励配置"},
    {"刺猬精", "百刺奖励配置"},
    {"猪妖", "百猪奖励配置"},
    {"象精", "百象奖励配置"},
    {"百花羞", "百花奖励配置"},
    {"牛魔王", "百牛奖励配置"},
    {"罗刹王", "百罗奖励配置"},
    {"白骨精", "百骨奖励配置"},
}};

constexpr std::int32_t k公告频道 = 6;
// How far above a monster's level a member may stand and still be paid.
constexpr std::int32_t k等级差上限 = 50;
constexpr std::int32_t k最低怪物等级 = 10;
constexpr std::string_view k未组队 = "你还未组队，无法获得奖励，道具等。。。";

void 加数(角色文档& 文档, std::string_view 键, double 数) { 文档.set_number(键, 文档.number(键) + 数); }
void 加一(角色文档& 文档, std::string_view 键) { 文档.set_int(键, 文档.integer(键) + 1); }

// The pirates and the war god: every member gets the document, a winner in no team only
// the tip.
void 全队领奖(net::ConnectionId 连接, std::string_view 奖励, std::span<const std::int32_t> 胜方ID) {
  if (客户表().取状态(连接).在队伍 == 0) {
    文本提示(连接, k未组队);
    return;
  }
  std::int32_t 队伍索引 = 0;
  const core::TableSnapshot 文档 = core::取数据表(奖励);
  for (const 队员记录& 员 : 领奖队员(连接, 胜方ID, 队伍索引)) 读给奖励类型(员.连接, *文档);
}

}  // namespace

void BOSS_结算(net::ConnectionId 连接, std::string_view, std::int32_t 怪物ID, std::span<const std::int32_t> 胜方ID) {
  TRACE_ROUTINE("BOSS_结算");
  std::string 名字;
  缓存_取怪物(怪物ID, &名字);
  怪物注册表().删除怪物(怪物ID);
  std::int32_t 队伍索引 = 0;
  const std::vector<队员记录> 队员 = 领奖队员(连接, 胜方ID, 队伍索引);
  const auto 项 = std::find_if(k百年奖励.begin(), k百年奖励.end(), [&](const auto& p) { return p.first == 名字; });
  for (const 队员记录& 员 : 队员) {
    角色文档 文档 = 取角色(员.角色ID);
    if (文档.integer("ID") != 员.角色ID) continue;
    加一(文档, "百年BOSS");
    文档.set_int("铲除妖王活跃度", 1);
    置角色(文档);
    if (项 != k百年奖励.end()) 读给奖励类型(员.连接, *core::取数据表(项->second));
  }
}

void 战斗结算_上古万年(net::ConnectionId 连接, std::int32_t 怪物ID, std::span<const std::int32_t> 胜方ID) {
  TRACE_ROUTINE("战斗结算_上古万年");
  std::string 名字;
  std::int32_t 等级 = 0;
  缓存_取怪物(怪物ID, &名字, nullptr, &等级);
  怪物注册表().删除怪物(怪物ID);
  const std::int32_t 怪物等级 = std::max(等级, k最低怪物等级);
  std::string_view 奖励;
  if (名字 == "上古妖王") 奖励 = "上古奖励配置";
  if (名字 == "万年老妖") 奖励 = "万年奖励配置";
  std::int32_t 队伍索引 = 0;
  const std::vector<队员记录> 队员 = 领奖队员(连接, 胜方ID, 队伍索引);
  // "甲、" for one member, "甲、乙、丙" for three: each name but the first and the last is
  // followed by "、", and so is the first.
  std::string 名单;
  for (std::size_t i = 0; i < 队员.size(); ++i) {
    角色文档 文档 = 取角色(队员[i].角色ID);
    if (文档.integer("ID") != 队员[i].角色ID) continue;
    名单 += 文档.text("名字");
    if (i == 0 || i + 1 < 队员.size()) 名单 += "、";
    if (文档.integer("等级") > 怪物等级 + k等级差上限) {
      文本提示(队员[i].连接, "由于角色等级高于上古万年等级#R50级#n，无法获得奖励");
      continue;
    }
    加一(文档, "上古万年");
    加数(文档, "上古妖王活跃度", 0.5);
    置角色(文档);
    // Another monster under this kind pays no one after the first counter, and is not
    // announced.
    if (奖励.empty()) return;
    读给奖励类型(队员[i].连接, *core::取数据表(奖励));
  }
  系统_喊话(k公告频道, "#R听闻#n入侵中州大陆的#Y" + 名字 + "#R(" + std::to_string(怪物等级) + ")#n已被#Y" + 名单 +
                           "#n成功封印，中州大陆真是人才辈出啊。");
}

void 战斗结算_天星地星(net::ConnectionId 连接, std::int32_t 怪物ID, std::int32_t 星, std::span<const std::int32_t> 胜方ID) {
  TRACE_ROUTINE("战斗结算_天星地星");
  const std::int32_t 怪物等级 = std::max(怪物注册表().取怪物等级(怪物ID), k最低怪物等级);
  怪物注册表().删除怪物(怪物ID);
  const bool 地星 = 星 == 1;
  const core::TableSnapshot 奖励 = core::取数据表(地星 ? "地星奖励配置" : "天星奖励配置");
  std::int32_t 队伍索引 = 0;
  for (const 队员记录& 员 : 领奖队员(连接, 胜方ID, 队伍索引)) {
    角色文档 文档 = 取角色(员.角色ID);
    if (文档.integer("ID") != 员.角色ID) continue;
    if (文档.integer("等级") > 怪物等级 + k等级差上限) {
      文本提示(员.连接, "由于角色等级高于星等级#R50级#n，无法获得奖励");
      continue;
    }
    加一(文档, 地星 ? "地星" : "天星");
    加数(文档, 地星 ? "地煞星活跃度" : "天罡星活跃度", 0.5);
    置角色(文档);
    读给奖励类型(员.连接, *奖励);
  }
}

void 战斗_海盗结算(net::ConnectionId 连接, std::int32_t, std::span<const std::int32_t> 胜方ID) {
  TRACE_ROUTINE("战斗_海盗结算");
  全队领奖(连接, "海盗奖励配置", 胜方ID);
  const std::int32_t 剩余 = 怪物注册表().取海盗数量();
  if (剩余 <= 0) return;
  系统_喊话(k公告频道, "刚刚又有#R1#n名海盗被我们的英雄消灭了！真是了不起啊！尚有#R" + std::to_string(剩余) +
                           "#n名海盗仍在#R无名小镇#n或#R东海渔村#n作乱，请各位英雄继续加油哦");
}

void 战斗_战神结算(net::ConnectionId 连接, std::span<const std::int32_t> 胜方ID) {
  TRACE_ROUTINE("战斗_战神结算");
  全队领奖(连接, "战神奖励配置", 胜方ID);
}
