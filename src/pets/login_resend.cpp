#include "pets/login_resend.h"

#include <string>
#include <vector>

#include "core/text_helpers.h"
#include "core/trace.h"
#include "net/send.h"
#include "pets/auto_battle.h"
#include "pets/computation.h"
#include "pets/panels/bonus.h"
#include "pets/panels/panel.h"
#include "pets/panels/partial_panels.h"
#include "pets/panels/skill_lists.h"
#include "pets/panels/state_packets.h"

namespace {

struct 角色宠物 {
  std::int32_t ID;
  std::int32_t 参战;
  std::int32_t 掠阵;
  std::int32_t 乘骑;
  std::int32_t 鬼宠参战;
};

// The one state a pet is shown in, tested in this order: a pet both fighting and ridden
// shows as fighting, without the ride toggle.
void 追加状态(发送缓冲& 缓冲, std::int32_t 宠物ID, const 角色宠物& 角色) {
  if (宠物ID == 角色.参战) {
    设置_宠物参战(缓冲, 宠物ID, pets::k参战状态);
  } else if (宠物ID == 角色.掠阵) {
    设置_宠物参战(缓冲, 宠物ID, pets::k掠阵状态);
  } else if (宠物ID == 角色.乘骑) {
    设置_宠物参战(缓冲, 宠物ID, pets::k乘骑状态);
    设置_宠物乘骑(缓冲, 宠物ID);
  } else if (宠物ID == 角色.鬼宠参战) {
    设置_宠物参战(缓冲, 宠物ID, pets::k参战状态);
  }
}

void 追加携带宠物(发送缓冲& 缓冲, 宠物记录& 宠物, const 角色宠物& 角色, const 宠物仓库类& 仓库) {
  const std::int32_t 宠物ID = 宠物.integer("ID");
  // The symbiosis partner is looked up in the document already open, when it is the
  // owner's the record names.
  if (宠物.integer("主人ID") == 角色.ID) {
    快速_宠物面板(缓冲, 宠物, 仓库);
  } else {
    快速_宠物面板(缓冲, 宠物);
  }
  快速_宠物增益(缓冲, 宠物);
  追加状态(缓冲, 宠物ID, 角色);
  if (core::text_to_int32(宠物.text("共生ID")) != 0 && !宠物.text("共生名").empty()) 快速共生界面(缓冲, 宠物);
  取宠物天书包(缓冲, 宠物);
  刷新宠物技能(缓冲, 宠物);
  刷新宠物天机技能(缓冲, 宠物);
  if (pets::是鬼宠(宠物.integer("类型"))) {
    快速凝神界面(缓冲, 宠物);
    快速培元界面(缓冲, 宠物);
  }
}

}  // namespace

void 宠物_初始化宠物(net::ConnectionId 连接, const 角色文档& 文档) {
  TRACE_ROUTINE("宠物_初始化宠物");
  宠物仓库类 仓库;
  if (!仓库.打开宠物(文档.integer("ID"))) return;
  std::vector<std::int32_t> 宠物们;
  仓库.取所有ID(宠物们);
  const 角色宠物 角色{文档.integer("ID"), 文档.integer("参战"), 文档.integer("掠阵"), 文档.integer("乘骑"),
                      文档.integer("鬼宠参战")};

  发送缓冲 缓冲;
  for (std::int32_t 宠物ID : 宠物们) {
    宠物记录 宠物 = 仓库.取宠物(宠物ID);
    // A key that names no pet ID reads as an empty record: nothing to show or store.
    if (!宠物.has("ID")) continue;
    计算宠物(宠物, true);
    // Stored pets are brought up to date too, but the client lists only the carried.
    if (宠物.integer("位置") <= pets::k携带位置末) 追加携带宠物(缓冲, 宠物, 角色, 仓库);
    仓库.置宠物(宠物);
  }
  宠物_取自动战斗(缓冲, 角色.ID, 角色.参战);
  服务_Send_快速(连接, 缓冲);
  仓库.保存();
}
