#include "world/follow_pet.h"

#include <cstdint>

#include "character/appearance.h"
#include "character/document.h"
#include "character/pet_store.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"

namespace {

// The pet that followed vanishes from the map, at the pace of the session's map looks.
void 旧宠物走开(net::ConnectionId 连接, const 发送缓冲& 消失) {
  群发_地图外观(连接, 连接, 外观项::跟随消失, 消失, [消失](发送缓冲& 缓冲) { 缓冲.追加(消失.取内容()); });
}

}  // namespace

void 宠物跟随(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物跟随");
  const std::int32_t 宠物ID = 读取.读整数();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  发送缓冲 旧宠物消失;
  取角色消失(旧宠物消失, 文档.integer("跟随宠物ID"));

  if (宠物ID == 0) {
    文档.set_int("跟随宠物ID", 0);
    文档.set_int("跟随宠物头像", 0);
    文档.set_text("跟随宠物名字", "");
    置角色(文档);
    旧宠物走开(连接, 旧宠物消失);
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
  旧宠物走开(连接, 旧宠物消失);
  文档.set_int("跟随宠物ID", 宠物ID);
  文档.set_int("跟随宠物头像", 宠物.integer("头像"));
  文档.set_text("跟随宠物名字", 宠物.text("名字"));
  置角色(文档);
  角色_更新当前(连接);
  跟宠按钮(连接, 宠物ID);
}
