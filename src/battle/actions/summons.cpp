// Who stands on a side during a round: a player summoning a pet or swapping the one he
// fights with, a reserve pet taking a fallen pet's place, guardians following their
// fleeing owner, and the kill mark.
#include "battle/actions/summons.h"

#include <string_view>

#include "battle/actions/action_class.h"
#include "battle/actions/reserve_pets.h"
#include "battle/actions/round_packets.h"
#include "battle/round_resolution.h"
#include "character/document.h"
#include "character/pet_store.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/panels/state_packets.h"

namespace {

// A pet fights only while it is at most this many levels above its owner.
constexpr std::int64_t k宠物高出等级上限 = 8;
constexpr std::string_view k没有宠物 = "你没有这个宠物";
constexpr std::string_view k宠物等级过高 = "你的宠物等级高于你9级，不能参战！";
// A summoned pet fights at full loyalty, whatever it has outside the battle.
constexpr std::int32_t k召唤忠诚 = 100;
// Carried pets take the positions 1 to 8 of the pet list.
constexpr std::int32_t k首个携带位置 = 1;
constexpr std::int32_t k末个携带位置 = 8;

}  // namespace

void 取召唤信息(阵容成员记录& 记录, std::int32_t 主人ID, std::int32_t 宠物ID) {
  TRACE_ROUTINE("取召唤信息");
  角色文档 文档 = 取角色(主人ID);
  发送缓冲 缓冲;
  设置_宠物参战(缓冲, 宠物ID, pets::k参战状态);
  文档.set_int("参战", 宠物ID);
  置角色(文档);
  // The restore after the battle puts back the pair stored last: the summoned pet stays
  // the fighting pet.
  const net::ConnectionId 连接 = 客户表().ID取客户(主人ID);
  客户表().置还原宠物(连接, 宠物ID, 文档.integer("掠阵"));
  服务_Send_快速(连接, 缓冲);

  宠物仓库类 仓库;
  仓库.打开宠物(主人ID);
  宠物转阵容(仓库.取宠物(宠物ID), 记录);

  封包写入类 写入;
  写入.写十六进制("FD CB");
  写入.写短整数(1, true);
  写入.写整数(宠物ID, true);
  写入.写字节(2);
  发送缓冲 通知;
  写入.追加封包到(通知);
  服务_Send_快速(连接, 通知);
}

void 掠阵(发送缓冲& 缓冲, std::int32_t ID) {
  封包写入类 写入;
  写入.写十六进制("FD CB");
  写入.写整数(ID, true);
  写入.写十六进制("00 01");
  写入.追加封包到(缓冲);
}

bool 战斗动作类::召唤动画(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者) {
  TRACE_ROUTINE("战斗动作类.召唤动画");
  if (出手者.存活 == 0) return false;
  // Only a player summons: a pet's link is its owner, whom a swap would replace.
  if (出手者.类别 != k类别玩家) return false;
  const std::int32_t 本方 = 取阵营(出手者.成员ID);
  阵容列表* 本方列表 = 阵营列表(本方);
  if (本方列表 == nullptr) return false;
  发送缓冲& 本方缓冲 = 本方 == 1 ? 阵营1 : 阵营2;
  发送缓冲& 对方缓冲 = 本方 == 1 ? 阵营2 : 阵营1;

  // Nothing changes before the summon is allowed: the client names the pet, and only a
  // pet the player carries, not yet in this battle and near his level may come in.
  const std::int32_t 宠物ID = 出手者.目标ID;
  宠物仓库类 仓库;
  仓库.打开宠物(出手者.成员ID);
  const 宠物记录 宠物 = 仓库.取宠物(宠物ID);
  const std::int32_t 位置 = 宠物.integer("位置");
  if (宠物.text("名字").empty() || 位置 < k首个携带位置 || 位置 > k末个携带位置) {
    文本提示(出手者.连接ID, k没有宠物);
    return false;
  }
  // A pet already here, standing or fallen, would hold its id twice.
  if (取阵营(宠物ID) != 0) return false;
  if (std::int64_t{宠物.integer("等级")} - 出手者.等级 > k宠物高出等级上限) {
    文本提示(出手者.连接ID, k宠物等级过高);
    return false;
  }

  const std::int32_t 旧宠物 = 出手者.关联ID;
  if (旧宠物 != 0 && 取阵营(旧宠物) == 本方) {
    // A swap: the new pet takes the old one's place with the old one's statuses and
    // bonuses, and full 气血 and 法力.
    阵容成员记录 新宠物 = 取成员(旧宠物, 本方);
    取消失动画(双方, 旧宠物);
    取召唤信息(新宠物, 出手者.成员ID, 宠物ID);
    掠阵替换(旧宠物, 新宠物);
    const std::int32_t 新方 = 取阵营(新宠物.成员ID);
    快速_掠阵包A(新方 == 1 ? 阵营1 : 阵营2, 新宠物);
    快速_掠阵包B(新方 == 1 ? 阵营2 : 阵营1, 新宠物);
    置成员(新宠物);
    return true;
  }

  // A side already holds ten fighters: there is no room behind the summoner.
  if (本方列表->size() >= 阵容列表::k上限) return false;
  阵容成员记录 未用;
  取召唤信息(未用, 出手者.成员ID, 宠物ID);
  开始出手(双方, 0, 0, 0, 0, 记录_.回合);
  结束出手(双方, 0);
  出手者.关联ID = 宠物ID;
  置成员(出手者);

  // A first summon brings the pet in as it is outside the battle: its stored 气血 and 法力.
  阵容成员记录 新宠物;
  宠物转阵容(宠物, 新宠物);
  新宠物.关联ID = 出手者.成员ID;
  新宠物.站位 = 出手者.站位 + 5;
  新宠物.属性.气血 = 宠物.integer("气血");
  新宠物.属性.法力 = 宠物.integer("法力");
  新宠物.忠诚 = k召唤忠诚;
  置阵营(新宠物.成员ID, 本方);
  快速_掠阵包A(本方缓冲, 新宠物);
  快速_掠阵包B(对方缓冲, 新宠物);
  本方列表->加入(新宠物);
  return true;
}

void 战斗动作类::掠阵替换(std::int32_t 离场ID, 阵容成员记录& 新成员) {
  TRACE_ROUTINE("战斗动作类.掠阵替换");
  const std::int32_t 阵营 = 取阵营(离场ID);
  新成员.待出手 = 0;
  删阵营(离场ID);
  阵容列表* 列表 = 阵营列表(阵营);
  if (列表 == nullptr) return;
  置阵营(新成员.成员ID, 阵营);
  const std::int32_t 新ID = 新成员.成员ID;
  // 新成员 may be the list element itself, already rebuilt (the round start's reserve).
  for (阵容成员记录& 元素 : *列表) {
    if (元素.成员ID == 离场ID && &元素 != &新成员) 元素 = 新成员;
    if (元素.关联ID == 离场ID) 元素.关联ID = 新ID;
  }
}

void 战斗动作类::守护逃跑(std::int32_t 未用, std::int32_t 主人ID, std::vector<std::int32_t>& 列表) {
  (void)未用;
  // Guardians fight on their owner's side, and only a player's own side has them.
  for (阵容成员记录& 成员 : 记录_.阵营1) {
    if (成员.类别 != k类别守护 || 成员.关联ID != 主人ID) continue;
    成员.待出手 = 0;
    成员.存活 = 0;
    成员.离场 = 1;
    列表.push_back(成员.成员ID);
  }
}

void 战斗动作类::置杀戮(std::int32_t 成员ID) {
  for (const std::int32_t 号 : {1, 2}) {
    for (阵容成员记录& 成员 : 记录_.阵营(号)) {
      if (成员.成员ID != 成员ID) continue;
      成员.状态.杀戮 = k杀戮回合;
      break;
    }
  }
}
