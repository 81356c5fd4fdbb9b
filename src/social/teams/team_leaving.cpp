#include "social/teams/team_leaving.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "arena/entry.h"
#include "battle/battle_manager.h"
#include "character/appearance.h"
#include "character/document.h"
#include "character/misc_tip.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/hex_bytes.h"
#include "session/index_tables.h"
#include "session/map_looks.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/teams/pending_requests.h"
#include "social/teams/request_packets.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"
#include "world/appearance_packets.h"
#include "world/map_entry.h"

namespace {

// The client empties both team lists and closes its team panel (B0 12). The frame bytes
// 5D 4F 89 CC are the ones its clients have always been sent here.
constexpr std::string_view k清空列表与面板 =
    "4D 5A 00 00 5D 4F 89 CC 00 04 10 17 00 00 4D 5A 00 00 5D 4F 89 CC 00 04 10 19 00 00 "
    "4D 5A 00 00 5D 4F 89 CC 00 03 B0 12 00";
constexpr std::string_view k清空列表 =
    "4D 5A 00 00 00 00 00 00 00 04 10 17 00 00 4D 5A 00 00 00 00 00 00 00 04 10 19 00 00";
// An away member no longer sees the members present.
constexpr std::string_view k清空在场列表 = "4D 5A 00 00 00 00 00 53 00 04 10 17 00 00";
// Every member's client after a leader change: the team id and the panel reset.
constexpr std::string_view k队长变更包 =
    "4D 5A 00 00 00 00 00 00 00 03 50 58 00 4D 5A 00 00 00 00 00 00 00 03 B0 12 00";
constexpr std::string_view k申请队长 = "request_team_leader";

// The leader's vehicle while its team changes: what it rode and whether it flew, to be
// given back afterwards. 载具 0: nothing was changed.
struct 载具暂停 {
  net::ConnectionId 连接 = 0;
  std::int32_t 角色ID = 0;
  std::int32_t 载具 = 0;
  std::int32_t 起飞 = 0;
};

// A leader on a vehicle (1 to 4) lands for the change; its flight look goes into the batch
// sent next.
载具暂停 暂停载具(net::ConnectionId 队长连接, 发送缓冲& 缓冲) {
  const std::int32_t 角色ID = 客户表().取ID(队长连接);
  if (角色ID == 0) return {};
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 载具 = 文档.integer("载具");
  if (载具 < 1 || 载具 > 4) return {};
  const 载具暂停 暂停{队长连接, 角色ID, 载具, 文档.integer("起飞")};
  文档.set_int("起飞", 0);
  置角色(文档);
  取更新队员飞行外观(缓冲, 文档, 文档, 队长连接);
  return 暂停;
}

// A member leaving: a large vehicle (3, 4) shrinks to the small one (2) for the change.
载具暂停 缩小载具(net::ConnectionId 队长连接, 发送缓冲& 缓冲) {
  const std::int32_t 角色ID = 客户表().取ID(队长连接);
  if (角色ID == 0) return {};
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 载具 = 文档.integer("载具");
  if (载具 != 3 && 载具 != 4) return {};
  const 载具暂停 暂停{队长连接, 角色ID, 载具, 文档.integer("起飞")};
  文档.set_int("载具", 2);
  置角色(文档);
  取更新队员飞行外观(缓冲, 文档, 文档, 队长连接);
  return 暂停;
}

std::vector<std::int32_t> 成员ID(const 队伍记录& 队伍) {
  std::vector<std::int32_t> ID;
  for (const 队员记录& 员 : 队伍.队员) ID.push_back(员.角色ID);
  return ID;
}

// The character's look update (F0 DD) as it stands when it leaves.
地图外观类::生成器 角色外观更新(net::ConnectionId 连接) {
  return [连接](发送缓冲& 外观) { 取更新外观(外观, 取角色(客户表().取ID(连接))); };
}

// The vehicle as it was, the leader put back where it stands so its map draws it anew.
// Not within a second of its last map entry (members joining and leaving on the map,
// which no limit holds, would otherwise have the leader entered again at their pace): the
// map then gets the team's flight looks, as for a new leader, and sees the vehicle back.
void 恢复载具(const 载具暂停& 暂停, net::ConnectionId 请求) {
  if (暂停.载具 == 0) return;
  角色文档 文档 = 取角色(暂停.角色ID);
  if (文档.integer("ID") != 暂停.角色ID) return;
  文档.set_int("起飞", 暂停.起飞);
  文档.set_int("载具", 暂停.载具);
  置角色(文档);
  if (换图过快(暂停.连接)) {
    群发_地图外观(请求, 暂停.连接, 外观项::飞行, [连接 = 暂停.连接](发送缓冲& 飞行) {
      队伍记录 队伍;
      std::int32_t 队伍索引 = 0;
      队伍表().取队伍(连接, 队伍索引, 队伍, false);
      const 角色文档 队长 = 取角色(客户表().取ID(连接));
      if (队伍.队员.empty()) 取更新队员飞行外观(飞行, 队长, 队长, 连接);  // the team is gone
      for (const 角色文档& 成员 : 取多个角色(成员ID(队伍))) 取更新队员飞行外观(飞行, 成员, 队长, 连接);
    });
    return;
  }
  const 坐标记录 坐标 = 客户表().取坐标(暂停.连接);
  加载地图玩家(暂停.连接, 坐标.地图, 坐标);
}

// The connection leaves every team mark: its state is stored all zero and appended.
void 清除状态(发送缓冲& 缓冲, net::ConnectionId 连接, std::int32_t 角色ID) {
  客户表().置状态(连接, 状态记录{});
  取加载状态(缓冲, 角色ID, 状态记录{});
}

// The leader leaves: the team ends. Members on the arena field go to 5000 first.
void 解散(std::int32_t 队伍索引, net::ConnectionId 队长连接) {
  发送缓冲 缓冲;
  const 载具暂停 暂停 = 暂停载具(队长连接, 缓冲);
  队伍记录 队伍;
  队伍表().取队伍_索引(队伍索引, 队伍);
  std::int32_t 地图 = 客户表().取坐标(队长连接).地图;
  if (地图 == k试道场地图) {
    for (const 队员记录& 员 : 队伍.队员) {
      if (员.连接 != 0) 加载地图玩家(员.连接, 客户表().取坐标(员.连接).地图, k试道离场坐标);
    }
    地图 = k试道离场坐标.地图;
  }
  for (const 队员记录& 员 : 队伍.队员) {
    清除状态(缓冲, 员.连接, 员.角色ID);
    if (员.连接 == 队长连接) {
      // The map sees the leader out of its team at the leader's pace of looks (a team
      // founded and ended without end reaches it once a second), the landing with it.
      群发_地图外观(队长连接, 队长连接, 外观项::状态, 缓冲, 地图状态(队长连接), true);
      缓冲.追加(取清理列表包(k申请入队, "", true));
      缓冲.追加(取清理列表包(k申请队长, "", true));
      // The emptied list holds no request to answer: their senders may send them again.
      组队申请表().清空(队长连接, k申请入队);
    }
    缓冲.追加(十六进制到字节集(k清空列表));
    取杂项提示(缓冲, "你的队伍解散了");
    服务_Send_快速(员.连接, 缓冲);
    缓冲.清空();
  }
  队伍表().解散队伍(队伍索引);
  // Each member drawn out of any team for the leader's map, once the team is gone, as a
  // look of its own: one look of them all, under the leader, was replaced by the leader's
  // next look of its own while it waited, and dropped with the leader's going.
  for (const 队员记录& 员 : 队伍.队员) {
    if (员.连接 == 0 || 客户表().取坐标(员.连接).地图 != 地图) continue;
    群发_地图外观(队长连接, 员.连接, 外观项::外观更新, 角色外观更新(员.连接));
  }
  恢复载具(暂停, 队长连接);
}

// After a member went on 请求's request: a leader that led five no longer leads a full
// team, its map sees it (behind what the buffer holds) at 请求's pace of looks. With 总是
// its mark is shown whatever the count.
void 公布队长未满(std::int32_t 队伍索引, net::ConnectionId 队长连接, net::ConnectionId 请求, 发送缓冲& 缓冲, bool 总是) {
  if (!总是 && 队伍表().取人数(队伍索引) != static_cast<std::int32_t>(队伍类::k最多队员) - 1) return;
  坐标记录 坐标;
  状态记录 状态;
  const std::int32_t 角色ID = 客户表().取坐标_ID_状态(队长连接, 坐标, 状态);
  if (角色ID == 0) return;
  状态.队伍满 = 0;
  客户表().置状态(队长连接, 状态);
  取加载状态(缓冲, 角色ID, 状态);
  群发_地图外观(请求, 队长连接, 外观项::状态, 缓冲, 地图状态(队长连接));
  缓冲.清空();
}

// Both lists, then the tip (when there is one), to every member of the team as it is now.
void 发送队伍列表(std::int32_t 队伍索引, 发送缓冲& 缓冲, std::string_view 提示) {
  队伍记录 队伍;
  队伍表().取队伍_索引(队伍索引, 队伍);
  取队伍列表(缓冲, 队伍);
  if (!提示.empty()) 取文本提示(缓冲, 提示);
  群发_队伍(队伍, 缓冲);
}

// A member (not the leader) leaves.
void 队员离队(std::int32_t 队伍索引, net::ConnectionId 连接, net::ConnectionId 队长连接) {
  坐标记录 坐标;
  状态记录 状态;
  const std::int32_t 角色ID = 客户表().取坐标_ID_状态(连接, 坐标, 状态);
  发送缓冲 缓冲;
  const 载具暂停 暂停 = 缩小载具(队长连接, 缓冲);
  清除状态(缓冲, 连接, 角色ID);
  缓冲.追加(十六进制到字节集(k清空列表与面板));
  取文本提示(缓冲, "你离开了队伍！");
  服务_Send_快速(连接, 缓冲);
  缓冲.清空();

  队伍表().减少队员(队伍索引, 连接);
  公布队长未满(队伍索引, 队长连接, 连接, 缓冲, true);
  const 角色文档 文档 = 取角色(角色ID);
  发送队伍列表(队伍索引, 缓冲, "#Y" + 文档.text("名字") + "#n离开了队伍");

  群发_地图外观(连接, 连接, 外观项::外观更新, 角色外观更新(连接));
  客户表().离队更新外观(连接, 角色ID);
  恢复载具(暂停, 连接);
}

}  // namespace

void 队伍_离开队伍(net::ConnectionId 连接) {
  TRACE_ROUTINE("队伍_离开队伍");
  std::int32_t 队伍索引 = 0;
  if (!索引表().取队伍索引(连接, 队伍索引)) return;
  const net::ConnectionId 队长连接 = 队伍表().取队长客户(队伍索引);
  if (连接 == 队长连接) return 解散(队伍索引, 队长连接);
  队员离队(队伍索引, 连接, 队长连接);
}

void 队伍_请求离队(net::ConnectionId 连接) {
  TRACE_ROUTINE("队伍_请求离队");
  std::int32_t 队伍索引 = 0;
  if (!索引表().取队伍索引(连接, 队伍索引)) return;
  if (客户表().取坐标(连接).地图 == k试道场地图) {
    // Leaving the field moves off it: the leader's leave moves every member at once, so
    // it waits until none of them fights.
    队伍记录 队伍;
    队伍表().取队伍_索引(队伍索引, 队伍);
    const bool 是队长 = 队伍表().取队长客户(队伍索引) == 连接;
    if (是队长 ? std::ranges::any_of(队伍.队员, [](const 队员记录& 员) { return 战斗中(员.连接); })
             : 战斗中(连接)) {
      return;
    }
  }
  队伍_离开队伍(连接);
}

void 队伍_暂离队伍(net::ConnectionId 连接) {
  TRACE_ROUTINE("队伍_暂离队伍");
  std::int32_t 队伍索引 = 0;
  if (!索引表().取队伍索引(连接, 队伍索引)) return;
  队伍表().暂离队伍(连接);
  发送缓冲 缓冲;
  const 载具暂停 暂停 = 暂停载具(队伍表().取队长客户(队伍索引), 缓冲);
  发送队伍列表(队伍索引, 缓冲, "");

  坐标记录 坐标;
  状态记录 状态;
  const std::int32_t 角色ID = 客户表().取坐标_ID_状态(连接, 坐标, 状态);
  状态.是队员 = 0;
  客户表().置状态(连接, 状态);
  发送缓冲 自己;
  取加载状态(自己, 角色ID, 状态);
  自己.追加(十六进制到字节集(k清空在场列表));
  取文本提示(自己, "你暂离了队伍");
  服务_Send_快速(连接, 自己);
  群发_地图外观(连接, 连接, 外观项::外观更新, 角色外观更新(连接));
  恢复载具(暂停, 连接);
}

void 队伍_归队处理(net::ConnectionId 连接) {
  TRACE_ROUTINE("队伍_归队处理");
  std::int32_t 队伍索引 = 0;
  if (!索引表().取队伍索引(连接, 队伍索引)) return;
  const net::ConnectionId 队长连接 = 队伍表().取队长客户(队伍索引);
  坐标记录 队长坐标;
  状态记录 队长状态;
  客户表().取坐标_ID_状态(队长连接, 队长坐标, 队长状态);
  坐标记录 坐标;
  状态记录 状态;
  const std::int32_t 角色ID = 客户表().取坐标_ID_状态(连接, 坐标, 状态);
  // A team led by a figure of the server's own takes nobody back.
  if (是假人(队伍表().取队长ID(队伍索引))) return 文本提示(连接, "不能归队！！");
  if (队长状态.在战斗 != 0) return 文本提示(连接, "队伍正在战斗中!");
  if (战斗中(连接)) return;
  // Coming back from another map is a map change: within a second of the last one the
  // request is dropped whole (away and back can be asked for without end), and so is one
  // onto the tournament field by a member who did not sign up for it.
  const bool 换图 = 队长连接 != 0 && 坐标.地图 != 队长坐标.地图;
  if (换图 && (!试道场可进(角色ID, 队长坐标.地图) || 换图过快(连接))) return;
  队伍表().归队处理(连接);
  if (!索引表().取队伍索引(连接, 队伍索引)) return;

  // Another map: the member comes to the leader's very spot; on the same map it walks back.
  if (换图) 加载地图玩家(连接, 坐标.地图, 队长坐标);
  const 角色文档 文档 = 取角色(角色ID);
  发送缓冲 缓冲;
  取文本提示(缓冲, "#Y" + 文档.text("名字") + "#n回到了队伍!");
  发送队伍列表(队伍索引, 缓冲, "");

  状态.在队伍 = 1;
  // The leader coming back keeps its leader's marks, without the follower's.
  if (状态.是队长 == 0) 状态.是队员 = 1;
  客户表().置状态(连接, 状态);
  发送缓冲 自己;
  取加载状态(自己, 角色ID, 状态);
  取文本提示(自己, "你回到了队伍");
  服务_Send_快速(连接, 自己);

  群发_地图外观(连接, 连接, 外观项::外观更新, 角色外观更新(连接));
  const 角色文档 队长文档 = 取角色(队伍表().取队长ID(队伍索引));
  if (队长文档.integer("起飞") == 1) {
    群发_地图外观(连接, 队长连接, 外观项::飞行, 队伍飞行外观(队长连接, true, 队长连接));
  }
}

void 队伍_踢出队伍(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("队伍_踢出队伍");
  const std::string 名字 = 读取.读文本();
  坐标记录 坐标;
  状态记录 状态;
  if (客户表().取坐标_ID_状态(连接, 坐标, 状态) == 0 || 状态.是队长 == 0) return;
  std::int32_t 队伍索引 = 0;
  if (!索引表().取队伍索引(连接, 队伍索引) || 队伍表().取队长客户(队伍索引) != 连接) return;
  // Only a player of the leader's own team, the leader aside, can be sent away.
  队伍记录 队伍;
  队伍表().取队伍_索引(队伍索引, 队伍);
  const std::vector<角色文档> 文档 = 取多个角色(成员ID(队伍));
  std::size_t 目标 = 队伍.队员.size();
  for (std::size_t i = 0; i < 队伍.队员.size(); ++i) {
    const 队员记录& 员 = 队伍.队员[i];
    if (员.连接 != 0 && 员.连接 != 连接 && 文档[i].text("名字") == 名字) 目标 = i;
  }
  if (目标 == 队伍.队员.size()) return;
  const net::ConnectionId 目标连接 = 队伍.队员[目标].连接;
  const 角色文档& 目标文档 = 文档[目标];
  // Out of the team on the arena field is off the field: not in the middle of a fight.
  if (客户表().取坐标(目标连接).地图 == k试道场地图 && 战斗中(目标连接)) return;

  状态记录 目标状态 = 客户表().取状态(目标连接);
  目标状态.在队伍 = 0;
  目标状态.是队长 = 0;
  目标状态.队伍满 = 0;
  目标状态.是队员 = 0;
  客户表().置状态(目标连接, 目标状态);
  发送缓冲 告知;
  取加载状态(告知, 目标文档.integer("ID"), 目标状态);
  告知.追加(十六进制到字节集(k清空列表与面板));
  取文本提示(告知, "你被请离了队伍");
  服务_Send_快速(目标连接, 告知);

  发送缓冲 缓冲;
  const 载具暂停 暂停 = 暂停载具(连接, 缓冲);
  队伍表().减少队员(队伍索引, 目标连接);
  公布队长未满(队伍索引, 连接, 连接, 缓冲, false);
  发送队伍列表(队伍索引, 缓冲, "");
  群发_地图外观(连接, 目标连接, 外观项::飞行, [目标连接](发送缓冲& 外观) {
    const 角色文档 文档 = 取角色(客户表().取ID(目标连接));
    取更新队员飞行外观(外观, 文档, 文档, 目标连接);
  });
  恢复载具(暂停, 连接);
}

void 队伍_升为队长(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("队伍_升为队长");
  队伍_变更队长(连接, core::text_to_int32(读取.读文本()));
}

void 队伍_变更队长(net::ConnectionId 连接, std::int32_t 角色ID) {
  TRACE_ROUTINE("队伍_变更队长");
  std::int32_t 队伍索引 = 0;
  if (角色ID == 0 || !索引表().取队伍索引(连接, 队伍索引)) return;
  if (队伍表().取队长客户(队伍索引) != 连接 || 队伍表().取队长ID(队伍索引) == 角色ID) return;
  // 是否暂离 answers 1 for a character outside the team as well.
  if (队伍表().是否暂离(队伍索引, 角色ID) != 0) return 文本提示(连接, "暂离队员无法升为队长");
  if (是假人(角色ID)) return 文本提示(连接, "无法升为队长！！");
  队伍记录 旧队伍;
  队伍表().取队伍_索引(队伍索引, 旧队伍);
  队伍记录 新队伍;
  新队伍.队员.push_back(队员记录{});
  for (const 队员记录& 员 : 旧队伍.队员) {
    if (员.角色ID == 角色ID) {
      新队伍.队员.front() = 队员记录{员.连接, 角色ID, 1, 0, 0};
      continue;
    }
    队员记录 其余 = 员;
    其余.队长 = 0;
    新队伍.队员.push_back(其余);
  }
  const net::ConnectionId 新连接 = 新队伍.队员.front().连接;
  if (新连接 == 0) return;

  // The marks over both heads, shown to their map at the old leader's pace of looks.
  状态记录 旧状态 = 客户表().取状态(连接);
  旧状态.在队伍 = 1;
  旧状态.是队长 = 0;
  旧状态.队伍满 = 0;
  旧状态.是队员 = 1;
  客户表().置状态(连接, 旧状态);
  状态记录 新状态 = 客户表().取状态(新连接);
  新状态.在队伍 = 1;
  新状态.是队长 = 1;
  新状态.是队员 = 0;
  新状态.队伍满 = 新队伍.队员.size() == 队伍类::k最多队员 ? 1 : 0;
  客户表().置状态(新连接, 新状态);
  公布地图状态(连接, 连接);
  公布地图状态(连接, 新连接);

  组合提示(新连接, "你成为了新的队长");
  const 角色文档 新队长文档 = 取角色(角色ID);
  发送缓冲 缓冲;
  取队伍列表(缓冲, 新队伍);
  缓冲.追加(十六进制到字节集(k队长变更包));
  取文本提示(缓冲, "#Y" + 新队长文档.text("名字") + "#n成为了队长");
  群发_队伍(新队伍, 缓冲);
  队伍记录 存入 = 新队伍;  // 置队伍 hands the old record back in it
  队伍表().置队伍(队伍索引, 存入);

  群发_地图外观(连接, 新连接, 外观项::飞行, 队伍飞行外观(新连接, true, 新连接));
}

net::ConnectionId 队伍_交出队长(net::ConnectionId 连接) {
  TRACE_ROUTINE("队伍_交出队长");
  std::int32_t 队伍索引 = 0;
  队伍记录 在场;
  队伍表().取队伍(连接, 队伍索引, 在场, false);
  if (队伍索引 == 0 || 队伍表().取队长客户(队伍索引) != 连接) return 0;
  for (const 队员记录& 员 : 在场.队员) {
    if (员.连接 == 0 || 员.连接 == 连接 || 员.暂离 != 0) continue;
    队伍_变更队长(连接, 员.角色ID);
    return 队伍表().取队长客户(队伍索引) == 员.连接 ? 员.连接 : 0;
  }
  return 0;
}
