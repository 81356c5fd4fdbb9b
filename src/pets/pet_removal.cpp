#include "pets/pet_removal.h"

#include <string_view>
#include <utility>

#include "battle/battle_manager.h"
#include "character/document.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "pets/computation.h"
#include "pets/mounts/mounts.h"
#include "pets/panels/state_packets.h"

namespace {

constexpr std::string_view k共生值[] = {"共生气血", "共生法力", "共生速度", "共生物攻", "共生法攻"};

}  // namespace

bool 出战或乘骑(const 角色文档& 文档, std::int32_t 宠物ID) {
  return 文档.integer("参战") == 宠物ID || 文档.integer("乘骑") == 宠物ID;
}

bool 宠物可离开(net::ConnectionId 连接, const 角色文档& 文档, std::int32_t 宠物ID) {
  return !战斗中(连接) && !出战或乘骑(文档, 宠物ID);
}

void 清除共生(宠物记录& 宠物) {
  宠物.set_int("共生ID", 0);
  宠物.set_text("共生名", "");
  for (std::string_view 键 : k共生值) 宠物.set_int(键, 0);
}

bool 宠物离开(net::ConnectionId 连接, std::int32_t 角色ID, 宠物仓库类& 仓库, std::int32_t 宠物ID, 发送缓冲& 缓冲) {
  TRACE_ROUTINE("宠物离开");
  // The store as it was: a save the cache refuses leaves the caller's store untouched, so
  // that a later save of it (a merge that goes on with the pets that did leave) does not
  // take this one too.
  宠物仓库类 原仓库 = 仓库;
  const 宠物记录 宠物 = 仓库.取宠物(宠物ID);
  仓库.删宠物(宠物ID);
  const std::int32_t 伙伴ID = core::text_to_int32(宠物.text("共生ID"));
  if (宠物记录 伙伴 = 仓库.取宠物(伙伴ID); 伙伴ID != 0 && 伙伴.has("ID")) {
    清除共生(伙伴);
    计算宠物(伙伴, false);
    仓库.置宠物(伙伴);
  }
  if (!仓库.保存()) {
    仓库 = std::move(原仓库);
    return false;
  }
  取删除宠物(缓冲, 宠物ID);

  角色文档 文档 = 取角色(角色ID);
  bool 改了 = false;
  for (std::string_view 键 : {"参战", "掠阵", "鬼宠参战"}) {
    if (文档.integer(键) != 宠物ID) continue;
    文档.set_int(键, 0);
    改了 = true;
  }
  if (改了) 置角色(文档);
  // The ridden mount is got off as 111E with 0 does: with only 乘骑 and the bonuses
  // cleared, its rider went on with the look and the speed of a mount it no longer had.
  if (文档.integer("乘骑") == 宠物ID) 乘骑坐骑(连接, 0);
  return true;
}

bool 放走宠物(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t 宠物ID, 发送缓冲& 缓冲) {
  TRACE_ROUTINE("放走宠物");
  if (角色ID == 0) return false;
  if (!宠物可离开(连接, 取角色(角色ID), 宠物ID)) return false;
  宠物仓库类 仓库;
  if (!仓库.打开宠物(角色ID) || !仓库.有宠物(宠物ID)) return false;
  return 宠物离开(连接, 角色ID, 仓库, 宠物ID, 缓冲);
}
