#include "social/teams/team_answers.h"

#include <optional>
#include <string>
#include <vector>

#include "arena/entry.h"
#include "arena/stage_packet.h"
#include "battle/battle_manager.h"
#include "character/appearance.h"
#include "character/document.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/gangs/gang_applications.h"
#include "social/teams/join_rules.h"
#include "social/teams/pending_requests.h"
#include "social/teams/request_packets.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"
#include "world/map_entry.h"

namespace {

constexpr std::string_view k入帮答复 = "party";
constexpr std::int32_t k妖塔层 = 40000;
// The arena tournament's phase in which a team of the tournament may not change.
constexpr std::int32_t k巅峰准备 = 2;

// One side of an answer: its session, character, position and state.
struct 答方 {
  net::ConnectionId 连接 = 0;
  std::int32_t 角色ID = 0;
  坐标记录 坐标;
  状态记录 状态;
};

答方 取答方(net::ConnectionId 连接) {
  答方 方;
  方.连接 = 连接;
  方.角色ID = 客户表().取坐标_ID_状态(连接, 方.坐标, 方.状态);
  return 方;
}

bool 有队伍索引(net::ConnectionId 连接, std::int32_t& 队伍索引) { return 索引表().取队伍索引(连接, 队伍索引); }

// While the tournament prepares its final, its teams keep their members.
bool 试道锁定(std::int32_t 队伍索引) {
  return 试道阶段().阶段 == k巅峰准备 && 队伍表().取队伍试道(队伍索引) != 0;
}

// The team again after a member joined: a fifth marks its leader (领队) full, shown to the
// leader's map at the pace of the answer's sender (请求).
void 满员时标记(std::int32_t 队伍索引, 答方& 领队, net::ConnectionId 请求) {
  队伍记录 队伍;
  队伍表().取队伍_索引(队伍索引, 队伍);
  if (队伍.队员.size() != 队伍类::k最多队员) return;
  领队.状态.队伍满 = 1;
  客户表().置状态(领队.连接, 领队.状态);
  公布地图状态(请求, 领队.连接);
}

// "request_join" accepted by the leader (领队) of the requester (申请).
void 同意申请(答方 领队, 答方 申请, const 组队申请& 记录) {
  if (领队.状态.是队长 == 0) return;
  std::int32_t 队伍索引 = 0;
  if (申请.状态.在队伍 != 0 || 有队伍索引(申请.连接, 队伍索引)) return 文本提示(领队.连接, "对方已经在队伍中了");
  if (领队.状态.在战斗 != 0) return 文本提示(领队.连接, "还是专心战斗吧");
  // A fighter whose mark went when it left its team in the fight still fights: taken in,
  // it would stand in this team when its battle is settled.
  if (申请.状态.在战斗 != 0 || 战斗中(申请.连接)) return 文本提示(领队.连接, "对方正忙");
  const 角色文档 领队文档 = 取角色(领队.角色ID);
  if (领队.坐标.地图 == k妖塔层 && 领队文档.text("当前妖塔") != 取角色(申请.角色ID).text("当前妖塔")) {
    return 文本提示(领队.连接, "对方与你不在同一层的妖塔，无法组队");
  }
  if (!有队伍索引(领队.连接, 队伍索引)) return;
  if (队伍战斗中(队伍索引)) return 文本提示(领队.连接, k队伍战斗中);
  if (试道锁定(队伍索引)) return 文本提示(领队.连接, "巅峰对决无法调整队伍!");
  队伍记录 队伍;
  队伍表().取队伍(领队.连接, 队伍索引, 队伍, true);
  if (队伍.队员.size() >= 队伍类::k最多队员) return 文本提示(领队.连接, "队伍已满");
  if (队伍.队员.empty()) return;
  // Joining on another map is the joiner's map change: within a second of its last, or
  // onto the tournament field for one who did not sign up, the answer is dropped whole,
  // and the request stays to be answered again.
  if (申请.坐标.地图 != 领队.坐标.地图 && (!试道场可进(申请.角色ID, 领队.坐标.地图) || 换图过快(申请.连接))) {
    return;
  }
  if (!队伍表().增加队员(队伍索引, 申请.连接, 申请.角色ID)) return;
  组队申请表().删除(记录);

  申请.状态.在队伍 = 1;
  申请.状态.是队员 = 1;
  发送缓冲 状态包;
  取加载状态(状态包, 申请.角色ID, 申请.状态);
  服务_Send_快速(申请.连接, 状态包);
  客户表().置状态(申请.连接, 申请.状态);
  满员时标记(队伍索引, 领队, 领队.连接);
  队伍_更新队伍(领队.连接);
  服务_Send(领队.连接, 取清理列表包(k申请入队, 记录.申请者名字, false));
  if (申请.坐标.地图 != 领队.坐标.地图) 加载地图玩家(申请.连接, 申请.坐标.地图, 领队.坐标);
  群发_地图外观(领队.连接, 领队.连接, 外观项::飞行, 队伍飞行外观(领队.连接, true, 申请.连接));
}

// "invite_join" accepted by the invited (受邀) from the inviter (邀请).
void 同意邀请(答方 受邀, 答方 邀请, const 组队申请& 记录) {
  std::int32_t 队伍索引 = 0;
  if (受邀.状态.在队伍 != 0 || 有队伍索引(受邀.连接, 队伍索引)) return;
  if (邀请.状态.在队伍 == 0) return 文本提示(受邀.连接, "对方不在队伍中");
  if (受邀.状态.在战斗 != 0 || 战斗中(受邀.连接)) return 文本提示(受邀.连接, "还是专心战斗吧");
  if (邀请.状态.在战斗 != 0) return 文本提示(受邀.连接, "对方正忙");
  if (!有队伍索引(邀请.连接, 队伍索引)) return;
  // An away member may invite while the others fight: the new member would stand in the
  // team, present, when their fight is settled.
  if (队伍战斗中(队伍索引)) return 文本提示(受邀.连接, k队伍战斗中);
  if (试道锁定(队伍索引)) return 文本提示(受邀.连接, "巅峰对决无法调整队伍!");
  队伍记录 队伍;
  队伍表().取队伍(邀请.连接, 队伍索引, 队伍, true);
  if (队伍.队员.size() >= 队伍类::k最多队员) return 文本提示(受邀.连接, "队伍已满");
  if (队伍.队员.empty()) return;
  // The new member follows the team, so it comes to where the team stands, its leader's
  // place, whoever invited it: a leader's invitation, or an away member's, would otherwise
  // leave it present on another map, where the team's fights would take it in. Coming over
  // is its map change, under the same terms as a request's (onto the tournament field only
  // when signed up, none within a second of the last): the answer is dropped whole
  // otherwise, and the invitation stays to be answered again.
  const net::ConnectionId 队长连接 = 队伍表().取队长客户(队伍索引);
  const 坐标记录 去处 = 队长连接 != 0 ? 客户表().取坐标(队长连接) : 邀请.坐标;
  const bool 换图 = 去处.地图 != 受邀.坐标.地图;
  if (换图 && (!试道场可进(受邀.角色ID, 去处.地图) || 换图过快(受邀.连接))) return;
  if (!队伍表().增加队员(队伍索引, 受邀.连接, 受邀.角色ID)) return;
  组队申请表().删除(记录);

  受邀.状态.在队伍 = 1;
  受邀.状态.是队员 = 1;
  发送缓冲 缓冲;
  取加载状态(缓冲, 受邀.角色ID, 受邀.状态);
  缓冲.追加(取清理列表包(k邀请入队, 记录.申请者名字, false));
  取文本提示(缓冲, "你加入了一支队伍");
  服务_Send_快速(受邀.连接, 缓冲);
  客户表().置状态(受邀.连接, 受邀.状态);
  // The full mark belongs to the team's leader; the inviter may be any member.
  答方 队长 = 队长连接 == 邀请.连接 ? 邀请 : 取答方(队长连接);
  if (队长连接 != 0) 满员时标记(队伍索引, 队长, 受邀.连接);
  队伍_更新队伍(邀请.连接);
  if (换图) 加载地图玩家(受邀.连接, 受邀.坐标.地图, 去处);
  const 角色文档 邀请文档 = 取角色(邀请.角色ID);
  if (邀请文档.integer("起飞") == 1) {
    群发_地图外观(受邀.连接, 邀请.连接, 外观项::飞行, 队伍飞行外观(邀请.连接, true, 邀请.连接));
  }
}

// The pending request of that kind from the character of that name to the sender; nullopt
// (nothing to answer) when none is recorded.
std::optional<组队申请> 待答申请(net::ConnectionId 连接, std::string_view 种类, std::string_view 名字) {
  return 组队申请表().查找(连接, 种类, 名字);
}

}  // namespace

void 队伍_同意入队(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("队伍_同意入队");
  const std::string 名字 = 读取.读文本_短长度();
  const std::string 种类 = 读取.读文本_短长度();
  if (客户表().取ID(连接) == 0) return;
  if (种类 == k入帮答复) return 同意帮派申请(连接, 名字);
  if (种类 != k申请入队 && 种类 != k邀请入队) return;
  const std::optional<组队申请> 记录 = 待答申请(连接, 种类, 名字);
  if (!记录) return;
  if (!组队申请表类::申请者在线(*记录)) {
    组队申请表().删除(*记录);
    return 文本提示(连接, "对方已下线!");
  }
  const 答方 自己 = 取答方(连接);
  const 答方 对方 = 取答方(记录->申请者连接);
  if (种类 == k申请入队) {
    同意申请(自己, 对方, *记录);
  } else {
    同意邀请(自己, 对方, *记录);
  }
}

void 队伍_拒绝入队(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("队伍_拒绝入队");
  const std::string 名字 = 读取.读文本_短长度();
  const std::string 种类 = 读取.读文本_短长度();
  if (客户表().取ID(连接) == 0) return;
  if (种类 == k入帮答复) return 拒绝帮派申请(连接, 名字);
  if (种类 != k申请入队 && 种类 != k邀请入队) return;
  const bool 是申请 = 种类 == k申请入队;
  发送缓冲 缓冲;
  缓冲.追加(取清理列表包(种类, 名字, false));
  取文本提示(缓冲, "你拒绝了#R" + 名字 + (是申请 ? "#n的组队申请" : "#n的组队邀请"));
  服务_Send_快速(连接, 缓冲);
  const std::optional<组队申请> 记录 = 待答申请(连接, 种类, 名字);
  if (!记录) return;
  组队申请表().删除(*记录);
  if (组队申请表类::申请者在线(*记录)) {
    文本提示(记录->申请者连接, 是申请 ? "对方拒绝了你的组队申请" : "对方拒绝了你的组队邀请");
  }
}
