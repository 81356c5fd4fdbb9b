#include "battle/battle_manager.h"

#include <utility>

#include "battle/auto_battle.h"
#include "battle/battle_end.h"
#include "battle/monsters/registry.h"
#include "battle/round_timer.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"

namespace {

// A side with someone still standing (not fallen, not fled).
bool 有人站立(const 阵容列表& 阵营) {
  for (const 阵容成员记录& 成员 : 阵营) {
    if (成员.存活 != 0 && 成员.离场 == 0) return true;
  }
  return false;
}

}  // namespace

void 战斗类::创建() {
  TRACE_ROUTINE("战斗类.创建");
  // Sides stay empty until a battle is registered: ten eager members a side would cost
  // every idle record some ten kilobytes.
  记录_.assign(k记录数, 战斗记录{});
  连接数_.assign(k记录数, 0);
  待回放_.assign(k记录数, 0);
  已结束_.assign(k记录数, 0);
  连接表_.clear();
  下一索引_ = 1;
}

std::int32_t 战斗类::取索引(net::ConnectionId 连接) const {
  const auto 项 = 连接表_.find(连接);
  return 项 == 连接表_.end() ? 0 : 项->second.索引;
}

std::int32_t 战斗类::取阵营(net::ConnectionId 连接) const {
  const auto 项 = 连接表_.find(连接);
  return 项 == 连接表_.end() ? 0 : 项->second.阵营;
}

// The next index of the rotation whose battle has no mapped connection left. A battle that
// still has one is running (or its players have not reported its end yet): reusing its
// record would drop them into the new battle.
std::int32_t 战斗类::取空闲索引() {
  const std::int32_t 数 = 取记录数();
  for (std::int32_t 次 = 0; 次 < 数; ++次) {
    const std::int32_t 索引 = 下一索引_;
    下一索引_ = 索引 % 数 + 1;
    if (连接数_[索引 - 1] == 0) return 索引;
  }
  return 0;
}

void 战斗类::离开(std::int32_t 索引) {
  if (!有效(索引) || 连接数_[索引 - 1] <= 0) return;
  // Nobody is left to act or to report the round's end: the timer would only force the
  // rounds of a battle nobody plays, and its watchers would wait for an end that no
  // report brings.
  if (--连接数_[索引 - 1] == 0) {
    删除全体计时(索引);
    观战结束(索引);
    // Its world monster, still standing, is free for the next team at once: nobody will
    // report this battle's end. One that fell waits for the settlement, and for the
    // vanish pass when nobody settles. A player who leaves while others still fight
    // frees nothing: the lock is the battle's, not its players'.
    战斗记录& 记录 = 记录_[索引 - 1];
    if (有人站立(记录.阵营2)) 放开锁定怪物(索引);
    // Nobody reads the fighters of a battle without a player (a report takes its copy
    // before it leaves): they go now, not when the index comes round again 10000
    // battles later, so the table holds only the battles in play.
    记录.阵营1 = 阵容列表{};
    记录.阵营2 = 阵容列表{};
  }
}

void 战斗类::登记阵营(const 阵容列表& 阵营, std::int32_t 索引, std::int32_t 阵营号) {
  for (const 阵容成员记录& 成员 : 阵营) {
    if (成员.类别 != k类别玩家 || 成员.连接ID == 0) continue;
    auto [项, 新] = 连接表_.try_emplace(成员.连接ID, 位置{索引, 阵营号});
    if (新) {
      ++连接数_[索引 - 1];
    } else {
      // A connection still mapped to an older battle leaves it for this one.
      if (项->second.索引 != 索引) {
        离开(项->second.索引);
        ++连接数_[索引 - 1];
      }
      项->second = 位置{索引, 阵营号};
    }
    加入个人计时(成员.连接ID);
  }
}

bool 战斗类::加入战斗(const 阵容列表& 阵营1, const 阵容列表& 阵营2, net::ConnectionId 队长1, net::ConnectionId 队长2,
                   std::string_view 类型, std::int32_t 战斗值) {
  TRACE_ROUTINE("战斗类.加入战斗");
  const std::int32_t 索引 = 取空闲索引();
  if (索引 == 0) return false;
  登记阵营(阵营1, 索引, 1);
  登记阵营(阵营2, 索引, 2);
  战斗记录& 记录 = 记录_[索引 - 1];
  记录.回合 = 1;
  记录.队长1 = 队长1;
  记录.队长2 = 队长2;
  记录.阵营1 = 阵营1;
  记录.阵营2 = 阵营2;
  记录.类型 = std::string(类型);
  记录.战斗值 = 战斗值;
  // A record reused after a battle whose monster fell still names that monster: the new
  // battle holds no lock until its starter gives it one.
  记录.锁定怪物 = 0;
  // The watchers of the record's previous battle do not watch this one.
  观战结束(索引);
  待回放_[索引 - 1] = 0;
  已结束_[索引 - 1] = 0;
  加入全体计时(索引);
  return true;
}

void 战斗类::置待回放(std::int32_t 索引, bool 待回放) {
  if (有效(索引)) 待回放_[索引 - 1] = 待回放 ? 1 : 0;
}

bool 战斗类::待回放(std::int32_t 索引) const { return 有效(索引) && 待回放_[索引 - 1] != 0; }

bool 战斗类::成员在战斗(std::int32_t 索引, const 阵容成员记录& 成员) const {
  if (成员.连接ID == 0) return false;
  const auto 项 = 连接表_.find(成员.连接ID);
  return 项 != 连接表_.end() && 项->second.索引 == 索引;
}

void 战斗类::战斗Send(std::int32_t 索引, std::int32_t 阵营号, const 发送缓冲& 字节) {
  TRACE_ROUTINE("战斗类.战斗Send");
  if (!有效(索引) || (阵营号 != 1 && 阵营号 != 2)) return;
  const 战斗记录& 记录 = 记录_[索引 - 1];
  std::vector<net::ConnectionId> 收件;
  发送缓冲 结束包;
  for (const 阵容成员记录& 成员 : 记录.阵营(阵营号)) {
    if (!成员在战斗(索引, 成员)) continue;
    // A team player who fled sees its own fight end; the team fights on without it.
    if (成员.离场 != 0 && 成员.类别 == k类别玩家 && 客户表().取状态(成员.连接ID).在队伍 != 0) {
      if (结束包.取长度() == 0) 结束战斗(结束包);
      服务_Send_快速(成员.连接ID, 结束包);
    } else {
      收件.push_back(成员.连接ID);
    }
  }
  const std::set<net::ConnectionId>& 观战 = 阵营号 == 1 ? 记录.观战1 : 记录.观战2;
  收件.insert(收件.end(), 观战.begin(), 观战.end());
  服务_Send_多(收件, 字节);
}

void 战斗类::取出战斗(std::int32_t 索引, 战斗记录& 记录) {
  if (!有效(索引)) return;
  std::swap(记录_[索引 - 1], 记录);
}

void 战斗类::放回战斗(std::int32_t 索引, 战斗记录& 记录, const 发送缓冲& 阵营1字节, const 发送缓冲& 阵营2字节) {
  if (!有效(索引)) return;
  std::swap(记录_[索引 - 1], 记录);
  战斗Send(索引, 1, 阵营1字节);
  战斗Send(索引, 2, 阵营2字节);
}

void 战斗类::取出成员组(std::int32_t 索引, 战斗记录& 记录) {
  if (!有效(索引)) return;
  std::swap(记录_[索引 - 1], 记录);
}

bool 战斗类::取成员(std::int32_t 索引, 战斗记录& 记录) const {
  if (!有效(索引)) return false;
  记录 = 记录_[索引 - 1];
  return true;
}

bool 战斗类::检测战斗(net::ConnectionId 连接, std::int32_t& 索引, net::ConnectionId& 胜者, net::ConnectionId& 败者,
                   std::string& 类型, std::int32_t& 战斗值, std::int32_t& 回合,
                   std::vector<std::int32_t>& 离场表) const {
  TRACE_ROUTINE("战斗类.检测战斗");
  索引 = 取索引(连接);
  const std::int32_t 阵营号 = 取阵营(连接);
  离场表.clear();
  if (!有效(索引) || 阵营号 == 0) return true;
  const 战斗记录& 记录 = 记录_[索引 - 1];
  // Every kind of member counts: a side is down when none of it stands.
  auto 站立数 = [&](const 阵容列表& 阵营) {
    std::int32_t 数 = 0;
    for (const 阵容成员记录& 成员 : 阵营) {
      if (成员.存活 != 0) ++数;
      if (成员.离场 != 0) 离场表.push_back(成员.成员ID);
    }
    return 数;
  };
  const std::int32_t 站立1 = 站立数(记录.阵营1);
  const std::int32_t 站立2 = 站立数(记录.阵营2);
  回合 = 记录.回合;
  战斗值 = 记录.战斗值;
  类型 = 记录.类型;
  if (站立1 == 0) {
    胜者 = 记录.队长2;
    败者 = 记录.队长1;
    return true;
  }
  if (站立2 == 0) {
    胜者 = 记录.队长1;
    败者 = 记录.队长2;
    return true;
  }
  // The connection's own member has left (fled): the battle is over for it alone.
  for (std::int32_t 号 : {1, 2}) {
    for (const 阵容成员记录& 成员 : 记录.阵营(号)) {
      if (成员.连接ID == 连接 && 成员.离场 != 0) {
        败者 = 连接;
        return true;
      }
    }
  }
  return false;
}

bool 战斗类::清理战斗(net::ConnectionId 连接) {
  TRACE_ROUTINE("战斗类.清理战斗");
  const auto 项 = 连接表_.find(连接);
  if (项 == 连接表_.end()) return false;
  const std::int32_t 索引 = 项->second.索引;
  连接表_.erase(项);
  离开(索引);
  return 索引 != 0;
}

战斗类::概况 战斗类::取概况() const {
  概况 结果;
  结果.连接 = static_cast<std::int32_t>(连接表_.size());
  for (std::int32_t 索引 = 1; 索引 <= 取记录数(); ++索引) {
    const 战斗记录& 记录 = 记录_[索引 - 1];
    if (连接数_[索引 - 1] > 0) ++结果.战斗;
    结果.观战 += static_cast<std::int32_t>(记录.观战1.size() + 记录.观战2.size());
    if (有战斗计时({core::计时类别::战斗回合, 索引})) ++结果.回合计时;
  }
  return 结果;
}

bool 战斗类::首次结束(std::int32_t 索引) {
  if (!有效(索引) || 已结束_[索引 - 1] != 0) return false;
  已结束_[索引 - 1] = 1;
  return true;
}

void 战斗类::置锁定怪物(std::int32_t 索引, std::int32_t 怪物ID) {
  if (!有效(索引)) return;
  记录_[索引 - 1].锁定怪物 = 怪物ID;
  if (怪物ID != 0) 怪物注册表().置持有战斗(怪物ID, 索引);
}

void 战斗类::放开锁定怪物(std::int32_t 索引) {
  if (!有效(索引)) return;
  const std::int32_t 怪物 = std::exchange(记录_[索引 - 1].锁定怪物, 0);
  if (怪物 != 0 && 怪物注册表().取持有战斗(怪物) == 索引) 怪物注册表().更新状态(怪物, 0);
}

bool 战斗类::持有锁定(std::int32_t 索引, std::int32_t 怪物ID) const {
  return 有效(索引) && 怪物ID != 0 && 记录_[索引 - 1].锁定怪物 == 怪物ID && 怪物注册表().取持有战斗(怪物ID) == 索引;
}

bool 战斗类::交出锁定(std::int32_t 索引, std::int32_t 怪物ID) {
  if (!持有锁定(索引, 怪物ID)) return false;
  记录_[索引 - 1].锁定怪物 = 0;
  return true;
}

std::set<std::int32_t> 战斗类::战斗中锁定怪物() const {
  std::set<std::int32_t> 怪物;
  for (std::size_t i = 0; i < 记录_.size(); ++i) {
    if (连接数_[i] > 0 && 记录_[i].锁定怪物 != 0) 怪物.insert(记录_[i].锁定怪物);
  }
  return 怪物;
}

战斗类& 战斗表() {
  static 战斗类 表;
  return 表;
}

bool 战斗中(net::ConnectionId 连接) {
  return 客户表().取状态(连接).在战斗 != 0 || 战斗表().取索引(连接) != 0;
}
