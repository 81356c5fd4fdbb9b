#include "arena/tournament.h"

#include <algorithm>
#include <vector>

#include "arena/entry.h"
#include "arena/places.h"
#include "battle/battle_manager.h"
#include "battle/formations.h"
#include "battle/lineups/own_side.h"
#include "battle/start_packets.h"
#include "battle/start_side_actions.h"
#include "character/document.h"
#include "core/number_helpers.h"
#include "core/trace.h"
#include "net/send_buffer.h"
#include "net/tips.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "social/teams/team_leaving.h"
#include "social/teams/team_lists.h"
#include "world/map_entry.h"

namespace {

constexpr std::int32_t k初始对决值 = 3;
constexpr const char* k人数不足 = "队伍人数不足,你被请离试道场!";

core::线程池类* 计时池_ = nullptr;

// Whether a player already stands where the clear-out sends it (a leader's leaving on
// the field moves the whole team there first).
bool 已在离场处(net::ConnectionId 连接) {
  const 坐标记录 坐标 = 客户表().取坐标(连接);
  return 坐标.地图 == k试道离场坐标.地图 && 坐标.x == k试道离场坐标.x && 坐标.y == k试道离场坐标.y;
}

// The connections standing on the field now, in the order of the online table. Only
// positions are read: the documents of those elsewhere are never touched.
std::vector<net::ConnectionId> 场上连接() {
  std::vector<net::ConnectionId> 连接表;
  for (const auto& [角色ID, 连接] : 客户表().ID表()) {
    if (客户表().取坐标(连接).地图 == k试道场地图) 连接表.push_back(连接);
  }
  return 连接表;
}

// A player on the field whose team cannot fight: none, or an empty one.
bool 无队伍(net::ConnectionId 连接, std::int32_t& 队伍索引) {
  队伍索引 = 0;
  return !索引表().取队伍索引(连接, 队伍索引) || 队伍表().取人数(队伍索引) < 1;
}

// A team as the sign-up let it in: its leader signed up, and every player who follows it
// signed up in the leader's bracket and stands on the field (away members do not fight;
// figures of the server's own have no session and are not signed up). Any other team (one
// whose leader never signed up, one that took on a player of another bracket or none, or
// one with a follower elsewhere) takes no part in the duels: the sign-up's bracket rule
// would otherwise be bypassed, and a duel would take a player off its map.
bool 报名队伍(const 队伍记录& 队伍) {
  const std::int32_t 队长ID = 客户表().取ID(取名单队长(队伍));
  if (!试道已报名(队长ID)) return false;
  const std::int32_t 赛区 = 试道报名赛区(队长ID);
  return std::ranges::all_of(队伍.队员, [&](const 队员记录& 员) {
    return 员.暂离 != 0 || 员.连接 == 0 ||
           (试道已报名(员.角色ID) && 试道报名赛区(员.角色ID) == 赛区 && 客户表().取坐标(员.连接).地图 == k试道场地图);
  });
}

// Those of the team who fight its duels: the members following it. One away stands aside
// wherever it is: the duel neither sends it the battle nor marks it fighting, and the side
// is led (and its end reported) by the first player of those who fight.
队伍记录 出战成员(const 队伍记录& 队伍) {
  队伍记录 出战 = 队伍;
  std::erase_if(出战.队员, [](const 队员记录& 员) { return 员.暂离 != 0; });
  return 出战;
}

// Whether a player follows the team: one to lead its side. A team whose every player
// stepped away (the leader too) has nobody to fight its duel.
bool 有人出战(const 队伍记录& 队伍) {
  return std::ranges::any_of(队伍.队员, [](const 队员记录& 员) { return 员.暂离 == 0 && 员.连接 != 0; });
}

}  // namespace

std::int32_t 取试道赛区(std::int32_t 等级) {
  const std::int32_t 十 = 外部_取绝对整(等级);
  return std::find(k试道赛区.begin(), k试道赛区.end(), 十) != k试道赛区.end() ? 十 : 0;
}

net::ConnectionId 取名单队长(const 队伍记录& 队伍) {
  for (const 队员记录& 员 : 队伍.队员) {
    if (员.队长 != 0) return 员.连接;
  }
  return 0;
}

std::int32_t 取名单赛区(const 队伍记录& 队伍) {
  const net::ConnectionId 队长 = 取名单队长(队伍);
  const std::int32_t 角色ID = 客户表().取ID(队长);
  if (角色ID == 0) return 0;
  return 取试道赛区(看角色(角色ID)->integer("等级"));
}

void 送离试道场(net::ConnectionId 连接) {
  const std::int32_t 旧地图 = 客户表().取坐标(连接).地图;
  坐标记录 不用;
  客户表().置坐标(连接, k试道离场坐标, 不用, false);
  加载地图玩家源(连接, 旧地图, k试道离场坐标);
}

void 请离试道场(net::ConnectionId 连接) {
  取消试道报名(客户表().取ID(连接));
  文本提示(连接, k人数不足);
  送离试道场(连接);
}

试道类& 试道() {
  static 试道类 控制;
  return 控制;
}

void 试道统计(std::int32_t) { 试道().实时统计(); }

void 置试道计时池(core::线程池类* 池) { 计时池_ = 池; }
core::线程池类& 试道计时池() { return 计时池_ != nullptr ? *计时池_ : core::线程池(); }

试道类::赛区表* 试道类::赛区(std::int32_t 等级) {
  auto 位 = std::find(k试道赛区.begin(), k试道赛区.end(), 等级);
  return 位 == k试道赛区.end() ? nullptr : &赛区_[static_cast<std::size_t>(位 - k试道赛区.begin())];
}

const 试道类::赛区表* 试道类::取赛区表(std::int32_t 等级) const {
  return const_cast<试道类*>(this)->赛区(等级);
}

bool 试道类::本队仍在(std::int32_t 队伍索引) const {
  auto 项 = 登记序号_.find(队伍索引);
  return 项 != 登记序号_.end() && 项->second == 队伍表().取创建序号(队伍索引);
}

试道类::对决方 试道类::取对决方(std::int32_t 战斗索引, std::int32_t 阵营号) const {
  auto 项 = 对决方_.find({战斗索引, 阵营号});
  return 项 == 对决方_.end() ? 对决方{} : 项->second;
}

void 试道类::登记(std::int32_t 队伍索引, const 队伍记录& 队伍) {
  赛区表* 表 = 赛区(取名单赛区(队伍));
  if (表 == nullptr) return;
  表->对决值表.置(队伍索引, k初始对决值);
  表->参赛队伍表.置(队伍索引, 0);
  表->待战表.置(队伍索引, 1);
  登记序号_[队伍索引] = 队伍表().取创建序号(队伍索引);
  // Those who follow it now play for it. One away (left in town by the sign-up, which moved
  // only its followers, or standing aside on the field) plays no part in its duels unless
  // it comes back and fights one.
  for (const 队员记录& 员 : 队伍.队员) {
    if (员.暂离 == 0) 参战角色_[队伍索引].insert(员.角色ID);
  }
}

队伍记录 试道类::参赛成员(std::int32_t 队伍索引) const {
  队伍记录 全部;
  队伍表().取队伍_索引(队伍索引, 全部);
  队伍记录 参赛;
  const auto 项 = 参战角色_.find(队伍索引);
  if (项 == 参战角色_.end()) return 参赛;
  for (const 队员记录& 员 : 全部.队员) {
    if (项->second.contains(员.角色ID)) 参赛.队员.push_back(员);
  }
  return 参赛;
}

void 试道类::出表(std::int32_t 队伍索引) {
  for (赛区表& 表 : 赛区_) {
    表.对决值表.删(队伍索引);
    表.参赛队伍表.删(队伍索引);
    表.待战表.删(队伍索引);
  }
  登记序号_.erase(队伍索引);
  参战角色_.erase(队伍索引);
  已对决_.erase(队伍索引);
}

void 试道类::回到待战(std::int32_t 队伍索引, const 队伍记录& 队伍) {
  if (赛区表* 表 = 赛区(取名单赛区(队伍))) 表->待战表.置(队伍索引, 1);
}

void 试道类::开始对决() {
  TRACE_ROUTINE("试道类.开始对决");
  for (net::ConnectionId 连接 : 场上连接()) {
    std::int32_t 队伍索引 = 0;
    if (无队伍(连接, 队伍索引)) {
      请离试道场(连接);
      continue;
    }
    队伍记录 队伍;
    队伍表().取队伍_索引(队伍索引, 队伍);
    if (!报名队伍(队伍)) continue;
    登记(队伍索引, 队伍);
    队伍表().置队伍试道(队伍索引, 1);
  }
  for (std::int32_t 赛区等级 : k试道赛区) 随机分配对决(赛区等级);
  试道计时池().加入计时(k试道统计毫秒, core::计时键{core::计时类别::活动, k试道统计计时ID}, 试道统计);
}

void 试道类::实时统计() {
  TRACE_ROUTINE("试道类.实时统计");
  for (net::ConnectionId 连接 : 场上连接()) {
    std::int32_t 队伍索引 = 0;
    if (无队伍(连接, 队伍索引)) 请离试道场(连接);
  }
  for (std::int32_t 赛区等级 : k试道赛区) 随机分配对决(赛区等级);
}

void 试道类::随机分配对决(std::int32_t 赛区等级) {
  TRACE_ROUTINE("试道类.随机分配对决");
  赛区表* 表 = 赛区(赛区等级);
  if (表 == nullptr) return;
  if (表->参赛队伍表.数量() < 2) {
    结束试道_类(赛区等级);
    return;
  }
  // The fights started from here may clear teams out and pair this bracket again: the
  // walk goes by the keys as they were and reads each one's flag afresh.
  std::int32_t 待配 = 0;
  for (std::int32_t 键 : 表->待战表.键表()) {
    if (表->待战表.取值(键) != 1) continue;
    if (待配 == 0) {
      待配 = 键;
      continue;
    }
    表->待战表.置(键, 0);
    表->待战表.置(待配, 0);
    尝试进入战斗(std::exchange(待配, 0), 键);
  }
}

void 试道类::尝试进入战斗(std::int32_t 索引A, std::int32_t 索引B) {
  TRACE_ROUTINE("试道类.尝试进入战斗");
  队伍记录 A;
  队伍记录 B;
  // A team stays in the tournament only as the sign-up let it in: one that took on a
  // player who did not sign up in its bracket, or stands partly off the field, is taken
  // out as one that has left. So is one with no player following it when its pair is
  // drawn: it cannot fight, and kept it would be paired with its partner every pass while
  // neither fights.
  const auto 仍在 = [this](std::int32_t 索引, 队伍记录& 队伍) {
    return 队伍表().取队伍_索引(索引, 队伍) != 0 && 本队仍在(索引) && 报名队伍(队伍) && 有人出战(队伍);
  };
  const bool A在 = 仍在(索引A, A);
  const bool B在 = 仍在(索引B, B);
  if (A在 && B在) {
    const std::int32_t 赛区A = 取名单赛区(A);
    if (赛区A == 取名单赛区(B)) {
      if (试道开始干仗(索引A, 出战成员(A), 索引B, 出战成员(B))) return;
      // No battle free: both wait for the next pass.
      回到待战(索引A, A);
      回到待战(索引B, B);
      return;
    }
    // A leader crossed a ten since registration: no fight, and neither waits again (put
    // back in the bracket of its leader now, a team alone there would be crowned in a
    // bracket it never joined). The first team's bracket is paired again at once.
    随机分配对决(赛区A);
    return;
  }
  if (!A在) 清出试道场(索引A, 取名单赛区(A));
  if (!B在) 清出试道场(索引B, 取名单赛区(B));
  if (A在) 回到待战(索引A, A);
  if (B在) 回到待战(索引B, B);
}

bool 试道类::试道开始干仗(std::int32_t 索引A, const 队伍记录& A, std::int32_t 索引B, const 队伍记录& B) {
  TRACE_ROUTINE("试道类.试道开始干仗");
  // Each side is led, and its end reported, by its first player: a figure of the server's
  // own listed before it has no session, and a duel registered under none is never
  // settled. A side without a player starts nothing.
  const auto 领头 = [](const 队伍记录& 方) {
    const auto 员 = std::ranges::find_if(方.队员, [](const 队员记录& 员) { return 员.连接 != 0; });
    return 员 == 方.队员.end() ? net::ConnectionId{0} : 员->连接;
  };
  const net::ConnectionId 方A = 领头(A);
  const net::ConnectionId 方B = 领头(B);
  if (方A == 0 || 方B == 0) return false;
  阵容列表 阵营A;
  阵容列表 阵营B;
  std::int32_t 等级 = 0;
  std::int32_t 人数 = 0;
  生成阵容_A(A.队员, 0, 阵营A, 等级, 人数);
  生成阵容_A(B.队员, 0, 阵营B, 等级, 人数);
  if (阵营A.empty() || 阵营B.empty()) return false;

  发送缓冲 包A;
  快速_开战(包A, 阵营A, 阵营B);
  发送缓冲 包B;
  快速_进入战斗(包B);
  快速_组合阵容(包B, 阵营A, 1);
  快速_组合阵容(包B, 阵营B, 0);
  快速_回合标志(包B, 1);
  快速_战斗控制(包B, 1);

  if (!战斗表().加入战斗(阵营A, 阵营B, 方A, 方B, "试道", 0)) return false;
  const std::int32_t 战斗索引 = 战斗表().取索引(方A);
  对决方_[{战斗索引, 1}] = 对决方{索引A, 队伍表().取创建序号(索引A)};
  对决方_[{战斗索引, 2}] = 对决方{索引B, 队伍表().取创建序号(索引B)};
  已对决_.insert(索引A);
  已对决_.insert(索引B);
  群发_队伍(A, 包A);
  置队伍战斗状态(A.队员, 阵营A, false, 0, 0);
  群发_队伍(B, 包B);
  置队伍战斗状态(B.队员, 阵营B, false, 0, 0);
  宠物是否参战(阵营B);
  宠物是否参战(阵营A);
  return true;
}

void 试道类::清出试道场(std::int32_t 队伍索引, std::int32_t) {
  TRACE_ROUTINE("试道类.清出试道场");
  if (队伍索引 <= 0) return;
  // A number the registered team no longer holds leaves the tables; the team that holds
  // it now has nothing to do with the tournament's bookkeeping.
  const bool 本队 = 本队仍在(队伍索引);
  出表(队伍索引);
  if (!本队) return;
  队伍记录 队伍;
  队伍表().取队伍_索引(队伍索引, 队伍);
  队伍表().置队伍试道(队伍索引, 0);
  // The leader's leaving dissolves the team, and on the field sends every member to the
  // exit: those are not moved a second time.
  const net::ConnectionId 队长 = 取名单队长(队伍);
  if (队长 != 0) 队伍_离开队伍(队长);
  for (const 队员记录& 员 : 队伍.队员) {
    取消试道报名(员.角色ID);
    if (员.连接 == 0 || 已在离场处(员.连接)) continue;
    送离试道场(员.连接);
  }
}

void 试道类::结束试道_类(std::int32_t 赛区等级) {
  TRACE_ROUTINE("试道类.结束试道_类");
  赛区表* 表 = 赛区(赛区等级);
  if (表 == nullptr) return;
  // A key the settlement or a put-back wrote under the bracket its leader stands in now
  // is no team of this bracket: only a registered one is crowned here.
  std::vector<std::int32_t> 键;
  for (std::int32_t 项 : 表->待战表.键表()) {
    if (表->参赛队伍表.有(项)) 键.push_back(项);
  }
  if (键.size() == 1 && 本队仍在(键.front())) {
    获得王者(参赛成员(键.front()), 赛区等级);
    清出试道场(键.front(), 赛区等级);
  }
  表 = 赛区(赛区等级);
  for (const 有序表* 表项 : {&表->参赛队伍表, &表->待战表}) {
    for (std::int32_t 项 : 表项->键表()) {
      登记序号_.erase(项);
      参战角色_.erase(项);
      已对决_.erase(项);
    }
  }
  表->对决值表.清空();
  表->参赛队伍表.清空();
  表->待战表.清空();
}

void 试道类::强制结束试道(std::int32_t 赛区等级) {
  TRACE_ROUTINE("试道类.强制结束试道");
  const 赛区表* 表 = 赛区(赛区等级);
  if (表 == nullptr) return;
  // Teams rank by their score: the first of the highest above 0 stays to be crowned. Of
  // several, only a team that has fought a duel ranks: one never paired with an opponent
  // that fought (last of an odd count each pass, or its partners all away) has won
  // nothing, and its starting score would crown it over every team that lost a duel. The
  // bracket's last team is crowned as the bracket's end crowns it.
  const std::vector<std::int32_t> 键表 = 表->参赛队伍表.键表();
  std::int32_t 候选 = 0;
  std::int32_t 最高 = 0;
  for (std::int32_t 键 : 键表) {
    const std::int32_t 值 = 键表.size() == 1 || 已对决_.contains(键) ? 表->对决值表.取值(键) : 0;
    if (值 > 最高) {
      最高 = 值;
      if (候选 != 0) 清出试道场(候选, 赛区等级);
      候选 = 键;
    } else {
      清出试道场(键, 赛区等级);
    }
  }
  结束试道_类(赛区等级);
}

void 试道类::赛区结束检查() {
  for (std::int32_t 赛区等级 : k试道赛区) {
    if (赛区(赛区等级)->待战表.数量() == 1) {
      结束试道_类(赛区等级);
      return;
    }
  }
}
