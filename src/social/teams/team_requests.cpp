#include "social/teams/team_requests.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "battle/battle_manager.h"
#include "character/appearance.h"
#include "character/document.h"
#include "core/db_pool.h"
#include "core/log.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "session/index_tables.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/confirm_box.h"
#include "social/gangs/gang_applications.h"
#include "social/teams/join_rules.h"
#include "social/teams/name_lookup.h"
#include "social/teams/pending_requests.h"
#include "social/teams/request_packets.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"

namespace {

constexpr std::string_view k请求申请队长 = "request_team_leader";
constexpr std::string_view k远程入帮 = "party_remote";

// Every floor of the demon tower is this one map; the document's "当前妖塔" names the floor.
constexpr std::int32_t k妖塔层地图 = 40000;

bool 同层妖塔(const 角色文档& 甲, const 角色文档& 乙) { return 甲.text("当前妖塔") == 乙.text("当前妖塔"); }

// The document as the team's position list draws it: at the session's current position.
角色文档 带坐标文档(std::int32_t 角色ID, const 坐标记录& 坐标) {
  角色文档 文档 = 取角色(角色ID);
  文档.set_int("x", 坐标.x);
  文档.set_int("y", 坐标.y);
  文档.set_int("z", 坐标.z);
  文档.set_int("map", 坐标.地图);
  return 文档;
}

// The sender's state stored in its slot, and shown to its map (F0 E7) at its pace of looks.
void 公布状态(net::ConnectionId 连接, const 状态记录& 状态) {
  客户表().置状态(连接, 状态);
  公布地图状态(连接, 连接);
}

// A new team led by the sender: its leader marks to the map, then to itself both
// one-member lists, its id, the emptied invitation list and 提示. False when no team
// number was free; nothing is sent then.
bool 组建队伍(net::ConnectionId 连接, std::int32_t 角色ID, const 坐标记录& 坐标, 状态记录& 状态,
              std::string_view 提示) {
  std::int32_t 队伍索引 = 0;
  if (!队伍表().创建队伍(连接, 角色ID, 队伍索引)) return false;
  状态.在队伍 = 1;
  状态.是队长 = 1;
  公布状态(连接, 状态);
  const 角色文档 文档 = 带坐标文档(角色ID, 坐标);
  发送缓冲 缓冲;
  缓冲.追加(组队伍包("1017", 1, 取队员包(文档, false, 0)));
  缓冲.追加(组队伍包("1019", 1, 取队员包(文档, true, 0)));
  缓冲.追加(取确定ID(角色ID));
  缓冲.追加(取清理列表包(k邀请入队, "", true));
  // The emptied list holds no invitation to answer: their senders may send them again.
  组队申请表().清空(连接, k邀请入队);
  取文本提示(缓冲, 提示);
  服务_Send_快速(连接, 缓冲);
  return true;
}

// Before an invitation: a sender in no team gets one first. False (the refusal told) when
// it cannot invite.
bool 邀请前组队(net::ConnectionId 连接, std::int32_t 角色ID, const 坐标记录& 坐标, 状态记录& 状态) {
  if (状态.在队伍 != 0) return true;
  std::int32_t 队伍索引 = 0;
  if (索引表().取队伍索引(连接, 队伍索引)) {
    文本提示(连接, "存在队伍索引!");
    return false;
  }
  if (状态.队伍满 != 0) {
    文本提示(连接, "你的队伍已满!");
    return false;
  }
  // A player still in a battle founds no team: the team would take the battle's pay for
  // it alone, though it fought with another (it left that one in the fight).
  if (战斗中(连接)) {
    文本提示(连接, "战斗中无法组队!");
    return false;
  }
  组建队伍(连接, 角色ID, 坐标, 状态, "你创建了一支队伍!");
  return true;
}

// The request card, the fixed packet that goes with it and the receiver's tip.
void 取申请卡(发送缓冲& 缓冲, std::string_view 种类, const 角色文档& 文档, std::string_view 提示) {
  缓冲.追加(取组队申请包(种类, 文档));
  if (种类 == k申请入队) {
    缓冲.追加(十六进制到字节集(k月卡礼包包));
    取文本提示(缓冲, 提示);
  } else {
    取文本提示(缓冲, 提示);
    缓冲.追加(十六进制到字节集(k月卡礼包包));
  }
}

// The character a request names: its id, else (0) the id of the character of that name,
// read on a worker; then 继续 on the logic executor with the id (0 for an unknown name).
void 取目标ID(net::ConnectionId 连接, std::string 名字, std::int32_t 目标ID, std::function<void(std::int32_t)> 继续) {
  if (目标ID != 0 || 名字.empty()) {
    继续(目标ID);
    return;
  }
  auto 找到 = std::make_shared<std::int32_t>(0);
  net::读库后回复(
      连接, [名字 = std::move(名字), 找到] { *找到 = 名字取ID(名字); },
      [找到, 继续 = std::move(继续)] { 继续(*找到); });
}

// "request_join": founds a team (the own id) or asks the leader of the target's team.
void 申请入队(net::ConnectionId 连接, const std::string& 名字, std::int32_t 目标ID) {
  坐标记录 坐标;
  状态记录 状态;
  const std::int32_t 角色ID = 客户表().取坐标_ID_状态(连接, 坐标, 状态);
  if (角色ID == 0) return;
  std::int32_t 队伍索引 = 0;
  if (索引表().取队伍索引(连接, 队伍索引)) return 文本提示(连接, "存在队伍索引!");
  if (状态.在队伍 != 0) return 文本提示(连接, "无法组队");
  // Its mark gone with the team it left in the fight, a player still in a battle fights.
  if (状态.在战斗 != 0 || 战斗中(连接)) return 文本提示(连接, "战斗中无法组队!");
  if (目标ID == 角色ID) {
    if (!组建队伍(连接, 角色ID, 坐标, 状态, "你创建了一支队伍")) 记录日志("这里组队出错！！！");
    return;
  }
  // Online first: the floor test reads the target's document, which only a character in
  // the game has in memory; any id a client names would otherwise be read from Memcached
  // and the row on the logic executor, and found offline after all.
  const net::ConnectionId 目标连接 = 客户表().ID取客户(目标ID);
  if (目标连接 == 0) return 文本提示(连接, "对方已下线!");
  const 角色文档 文档 = 取角色(角色ID);
  if (坐标.地图 == k妖塔层地图 && !同层妖塔(文档, *看角色(目标ID))) {
    return 文本提示(连接, "对方与你不在同一层的妖塔，无法组队");
  }
  std::int32_t 目标队伍 = 0;
  队伍记录 在场;
  队伍表().取队伍(目标连接, 目标队伍, 在场, false);
  if (目标队伍 == 0) return 文本提示(连接, "对方不在队伍中!");
  if (在场.队员.size() >= 队伍类::k最多队员) return 文本提示(连接, "队伍已满!");
  if (在场.队员.empty()) return;
  if (const net::ConnectionId 队长连接 = 队伍表().取队长客户(目标队伍); 队长连接 != 0) {
    组队申请 申请{std::string(k申请入队), 角色ID, 连接, 文档.text("名字"), 客户表().取ID(队长连接), 队长连接,
                 取时间戳()};
    // The leader holds this request unanswered: it gets no second card of it.
    if (组队申请表().待答(申请)) return;
    发送缓冲 缓冲;
    取申请卡(缓冲, k申请入队, 文档, "#Y" + 文档.text("名字") + "#n向你发起了组队申请");
    服务_Send_快速(队长连接, 缓冲);
    组队申请表().记下(std::move(申请));
  }
  文本提示(连接, "你向#Y" + 名字 + "#n发起了组队申请");
}

// "invite_join" of a player: its client gets the card; the answer decides (10 24).
void 邀请玩家(net::ConnectionId 连接, const std::string& 名字, std::int32_t 目标ID) {
  坐标记录 坐标;
  状态记录 状态;
  const std::int32_t 角色ID = 客户表().取坐标_ID_状态(连接, 坐标, 状态);
  if (角色ID == 0) return;
  const net::ConnectionId 目标连接 = 客户表().ID取客户(目标ID);
  if (!邀请前组队(连接, 角色ID, 坐标, 状态)) return;
  if (目标连接 == 0) return 文本提示(连接, "对方已下线!");
  std::int32_t 目标队伍 = 0;
  if (索引表().取队伍索引(目标连接, 目标队伍)) return 文本提示(连接, "对方已在队伍中了!");
  const 角色文档 文档 = 带坐标文档(角色ID, 坐标);
  组队申请 邀请{std::string(k邀请入队), 角色ID, 连接, 文档.text("名字"), 目标ID, 目标连接, 取时间戳()};
  // The target holds this invitation unanswered: it gets no second card of it.
  if (组队申请表().待答(邀请)) return;
  发送缓冲 缓冲;
  取申请卡(缓冲, k邀请入队, 文档, "#Y" + 文档.text("名字") + "#n邀请你加入他的队伍!");
  服务_Send_快速(目标连接, 缓冲);
  组队申请表().记下(std::move(邀请));
  文本提示(连接, "你邀请#Y" + 名字 + "#n加入队伍");
}

// A fake player as the worker read it: its row (nullopt: none) and the document the map
// shows when it was drawn there (nullopt: none in the cache).
struct 假人读到 {
  std::optional<std::string> 存档;
  std::optional<std::string> 缓存;
};

// "invite_join" of a fake player, once it is read: it joins at once. A fake player holds
// no session here: nothing is sent to it, and its team is found by its character.
void 假人入队(net::ConnectionId 连接, const std::string& 名字, std::int32_t 假人ID, const 假人读到& 读到) {
  坐标记录 坐标;
  状态记录 状态;
  const std::int32_t 角色ID = 客户表().取坐标_ID_状态(连接, 坐标, 状态);
  if (角色ID == 0) return;
  if (!读到.存档) return 文本提示(连接, "对方已下线!");
  const std::string 键 = 角色文档键(假人ID);
  const std::optional<std::string>& 缓存 = 读到.缓存;
  const 角色文档 假人文档 = 角色文档::from_text(缓存 ? *缓存 : *读到.存档);
  const 角色文档 文档 = 取角色(角色ID);
  if (坐标.地图 == k妖塔层地图 && !同层妖塔(文档, 假人文档)) {
    return 文本提示(连接, "对方与你不在同一层的妖塔，无法组队");
  }
  if (!邀请前组队(连接, 角色ID, 坐标, 状态)) return;
  if (队伍表().角色取队伍(假人ID) != 0) return 文本提示(连接, "#G【提示】#n对方已经有队伍了");
  文本提示(连接, "你邀请#Y" + 名字 + "#n加入队伍");
  std::int32_t 队伍索引 = 0;
  if (!索引表().取队伍索引(连接, 队伍索引)) return;
  if (队伍战斗中(队伍索引)) return 文本提示(连接, k队伍战斗中);
  队伍记录 队伍;
  队伍表().取队伍(连接, 队伍索引, 队伍, true);
  if (队伍.队员.size() >= 队伍类::k最多队员) return 文本提示(连接, "#G【提示】#n队伍已满");
  if (队伍.队员.empty()) return;
  if (!队伍表().增加队员(队伍索引, 0, 假人ID)) return;
  // The team lists read every member's document where the rest of the server finds it.
  if (!缓存) 文档缓存().set(键, 假人文档.dump());

  队伍表().取队伍(连接, 队伍索引, 队伍, true);
  if (队伍.队员.size() == 队伍类::k最多队员) {
    状态.队伍满 = 1;
    公布状态(连接, 状态);
  }
  队伍_更新队伍(连接);
  if (文档.integer("起飞") == 1) 群发_地图外观(连接, 连接, 外观项::飞行, 队伍飞行外观(连接, true, 0));
}

void 邀请假人(net::ConnectionId 连接, std::string 名字, std::int32_t 假人ID) {
  auto 读到 = std::make_shared<假人读到>();
  net::读库后回复(
      连接,
      [假人ID, 读到] {
        const core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_mercenary, {假人ID});
        if (!行.has_row()) return;
        读到->存档 = 行.text(0, "角色");
        读到->缓存 = 文档缓存().get(角色文档键(假人ID));
      },
      [连接, 名字 = std::move(名字), 假人ID, 读到] { 假人入队(连接, 名字, 假人ID, *读到); });
}

// "request_team_leader": the leader is asked, in a box, to hand the lead to the sender.
void 申请当队长(net::ConnectionId 连接, std::int32_t 目标ID) {
  std::int32_t 队伍索引 = 0;
  if (!索引表().取队伍索引(连接, 队伍索引)) return;
  const net::ConnectionId 队长连接 = 队伍表().取队长客户(队伍索引);
  if (队长连接 == 0) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  // While the leader's box of this request is up, asking again puts up no other.
  const 确定记录 待答 = 客户表().看确定(队长连接);
  if (待答.类型 == k请求申请队长 && 待答.参数2 == 角色ID) return;
  确定提问(队长连接, "#Y" + ID取名字(角色ID) + "#n申请成为队长，是否同意？", "reject_count_down", 30,
           确定记录{目标ID, 角色ID, static_cast<std::int32_t>(队长连接), std::string(k请求申请队长)});
}

}  // namespace

void 队伍_加入队伍(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("队伍_加入队伍");
  std::string 名字 = 读取.读文本_短长度();
  const std::int32_t 目标ID = 读取.读整数();
  const std::string 种类 = 读取.读文本_短长度();
  if (客户表().取ID(连接) == 0) return;
  if (种类 == k申请入队) {
    取目标ID(连接, 名字, 目标ID, [连接, 名字](std::int32_t 目标) { 申请入队(连接, 名字, 目标); });
  } else if (种类 == k邀请入队) {
    取目标ID(连接, 名字, 目标ID, [连接, 名字](std::int32_t 目标) {
      if (是假人(目标)) {
        邀请假人(连接, 名字, 目标);
      } else {
        邀请玩家(连接, 名字, 目标);
      }
    });
  } else if (种类 == k请求申请队长) {
    申请当队长(连接, 目标ID);
  } else if (种类 == k远程入帮) {
    提交帮派申请(连接, 名字);
  }
}
