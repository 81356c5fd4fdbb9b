// The settlement of one side of a tournament fight.
#include <algorithm>

#include "arena/places.h"
#include "arena/stage_packet.h"
#include "arena/tournament.h"
#include "character/document.h"
#include "core/trace.h"
#include "net/tips.h"
#include "session/client_table.h"
#include "social/teams/team_table.h"

namespace {

constexpr std::int32_t k最高对决值 = 5;
constexpr const char* k胜利 = "恭喜你的队伍,本次取得胜利,获得1点试道积分!";
constexpr const char* k战败 = "真遗憾,你的队伍战败了,失去1点对决值,当对决值为0时将被清出试道场!";

// The members of the team now who fought for it, in team order, present or stepped away:
// a member who flees steps away from its team, and a team that fled whole has lost, every
// one of it.
队伍记录 参战名单(std::int32_t 队伍索引, std::span<const std::int32_t> 参战ID) {
  队伍记录 全部;
  队伍表().取队伍_索引(队伍索引, 全部);
  队伍记录 参战;
  for (const 队员记录& 员 : 全部.队员) {
    if (std::find(参战ID.begin(), 参战ID.end(), 员.角色ID) != 参战ID.end()) 参战.队员.push_back(员);
  }
  return 参战;
}

}  // namespace

void 试道类::试道结算(std::int32_t 战斗索引, std::int32_t 阵营号, std::int32_t 胜,
                    std::span<const std::int32_t> 参战ID) {
  TRACE_ROUTINE("试道类.试道结算");
  auto 项 = 对决方_.find({战斗索引, 阵营号});
  if (项 == 对决方_.end()) return;
  const 对决方 方 = 项->second;
  对决方_.erase(项);
  const std::int32_t 键 = 方.队伍索引;
  // The team that fought has dissolved since: its number leaves the tables, whoever holds
  // it now, and a bracket that is down to one team ends.
  if (队伍表().取创建序号(键) != 方.序号) {
    auto 登记 = 登记序号_.find(键);
    if (登记 != 登记序号_.end() && 登记->second == 方.序号) 出表(键);
    赛区结束检查();
    return;
  }
  // A team that has left the tables meanwhile (cleared out, crowned, the tournament over)
  // is settled in its documents only.
  const bool 在表 = 本队仍在(键);
  if (在表) 参战角色_[键].insert(参战ID.begin(), 参战ID.end());

  队伍记录 名单 = 参战名单(键, 参战ID);
  // The team's leader now: the one who led into the fight may have fled or left.
  net::ConnectionId 队长 = 队伍表().取队长客户(键);
  if (队长 == 0 && !名单.队员.empty()) 队长 = 名单.队员.front().连接;
  if (队长 == 0) return;
  角色文档 文档 = 取角色(客户表().取ID(队长));
  const std::int32_t 赛区等级 = 取试道赛区(文档.integer("等级"));
  赛区表* 表 = 在表 ? 赛区(赛区等级) : nullptr;

  // The 元魔值 earned in the invasion becomes the duel value at the first settlement.
  if (文档.integer("元魔值") > 0) 文档.set_int("对决值", 文档.integer("元魔值"));
  文档.set_int("元魔值", 0);
  置角色(文档);

  const bool 胜利 = 胜 != 0;
  if (胜利) {
    const std::int32_t 新值 = std::min(文档.integer("对决值") + 1, k最高对决值);
    文档.set_int("对决值", 新值);
    置角色(文档);
    if (表 != nullptr) {
      表->对决值表.置(键, 新值);
      表->待战表.置(键, 1);
    }
    文本提示(队长, k胜利);
    试道_阶段封包(队长, 0, 文档.integer("对决值"), 0);
  } else {
    std::int32_t 分 = 0;
    if (表 != nullptr) {
      分 = 表->对决值表.取值(键) - 1;
      表->对决值表.置(键, 分);
      表->待战表.置(键, 1);
    }
    文本提示(队长, k战败);
    文档.set_int("对决值", static_cast<std::int32_t>(文档.integer64("对决值") - 1));
    置角色(文档);
    试道_阶段封包(队长, 0, 文档.integer("对决值"), 0);
    if (分 <= 0 && 在表) {
      const std::size_t 队数 = 表 != nullptr ? 表->待战表.数量() : 0;
      if (队数 == 3 || 队数 == 2) {
        名单 = 参战名单(键, 参战ID);
        if (队数 == 3) {
          获得勇者(名单);
        } else {
          获得强者(名单);
        }
      }
      清出试道场(键, 赛区等级);
    }
  }
  赛区结束检查();

  const std::int32_t 对决值 = 文档.integer("对决值");
  for (const 队员记录& 员 : 名单.队员) {
    if (员.连接 == 0 || 员.连接 == 队长) continue;
    角色文档 员文档 = 取角色(员.角色ID);
    员文档.set_int("对决值", 对决值);
    if (员文档.integer("元魔值") > 0) 员文档.set_int("元魔值", 0);
    置角色(员文档);
    文本提示(员.连接, 胜利 ? k胜利 : k战败);
    试道_阶段封包(员.连接, 0, 对决值, 0);
  }
}
