#include "pets/care/fighting_pet.h"

#include "battle/battle_manager.h"
#include "character/document.h"
#include "character/pet_store.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "pets/mounts/mounts.h"
#include "pets/panels/state_packets.h"
#include "pets/record.h"

namespace {

constexpr std::int32_t k撤下 = 0;
constexpr std::int32_t k参战 = 1;
constexpr std::int32_t k掠阵 = 2;
constexpr std::int32_t k乘骑 = 3;
constexpr std::int32_t k强制参战 = 7;
constexpr std::int32_t k最多高出等级 = 15;
constexpr std::int32_t k鬼宠类型起 = 6;

bool 携带中(const 宠物记录& 宠物) {
  const std::int32_t 位置 = 宠物.integer("位置");
  return 宠物.has("ID") && 位置 >= 1 && 位置 <= pets::k携带位置末;
}

}  // namespace

void 宠物_设置参战(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_设置参战");
  const std::int32_t 宠物ID = 读取.读整数();
  const std::int32_t 状态 = 读取.读短整数();
  // The pets a battle brings in are set before it: changed mid-fight, 掠阵 named the
  // pet that had just fallen and it came back at every fall. Nothing is echoed either,
  // so the client keeps showing what holds.
  if (战斗表().取索引(连接) != 0) return;
  发送缓冲 缓冲;
  设置_宠物参战(缓冲, 宠物ID, 状态);
  服务_Send_快速(连接, 缓冲);

  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  宠物仓库类 仓库;
  仓库.打开宠物(角色ID);
  const 宠物记录 宠物 = 仓库.取宠物(宠物ID);
  角色文档 文档 = 取角色(角色ID);
  if (std::int64_t{宠物.integer("等级")} - 文档.integer("等级") > k最多高出等级) return;

  const bool 设置 = 状态 == k参战 || 状态 == k掠阵 || 状态 == k乘骑 || 状态 == k强制参战;
  if (设置 && !携带中(宠物)) return;
  if (状态 == k乘骑 && 宠物.integer("是否坐骑") == 0) return;
  switch (状态) {
    case k撤下:
      if (文档.integer("掠阵") == 宠物ID) {
        文档.set_int("掠阵", 0);
        客户表().置还原宠物(连接, 文档.integer("参战"), 0);
      } else {
        客户表().置还原宠物(连接, 0, 文档.integer("掠阵"));
        文档.set_int("参战", 0);
      }
      break;
    case k参战:
      文档.set_int(宠物.integer("类型") >= k鬼宠类型起 ? "鬼宠参战" : "参战", 宠物ID);
      break;
    case k掠阵:
      文档.set_int("掠阵", 宠物ID);
      break;
    case k乘骑:
      // Riding takes the mount's bonuses and look along: a bare 乘骑 here left the
      // bonuses of the mount ridden before, which could then be converted away.
      乘骑坐骑(连接, 宠物ID);
      return;
    case k强制参战:
      文档.set_int("参战", 宠物ID);
      break;
    default:
      break;
  }
  置角色(文档);
}
