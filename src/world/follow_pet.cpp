#include "world/follow_pet.h"

#include <cstdint>

#include "character/appearance.h"
#include "character/document.h"
#include "character/pet_store.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"

void 宠物跟随(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物跟随");
  const std::int32_t 宠物ID = 读取.读整数();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const std::int32_t 地图 = 客户表().取坐标(连接).地图;
  角色文档 文档 = 取角色(角色ID);
  发送缓冲 旧宠物消失;
  取角色消失(旧宠物消失, 文档.integer("跟随宠物ID"));

  if (宠物ID == 0) {
    文档.set_int("跟随宠物ID", 0);
    文档.set_int("跟随宠物头像", 0);
    文档.set_text("跟随宠物名字", "");
    置角色(文档);
    群发_地图(地图, 旧宠物消失);
    角色_更新当前(连接);
    跟宠按钮(连接, 0);
    return;
  }

  宠物仓库类 仓库;
  仓库.打开宠物(角色ID);
  const 宠物记录 宠物 = 仓库.取宠物(宠物ID);
  // Only a pet the player carries in its own store can follow it; any other id would
  // show someone else's pet (or an empty one) under this player's name.
  if (宠物.empty()) return;
  跟宠按钮(连接, 0);
  群发_地图(地图, 旧宠物消失);
  文档.set_int("跟随宠物ID", 宠物ID);
  文档.set_int("跟随宠物头像", 宠物.integer("头像"));
  文档.set_text("跟随宠物名字", 宠物.text("名字"));
  置角色(文档);
  角色_更新当前(连接);
  跟宠按钮(连接, 宠物ID);
}
