#include "items/look_update.h"

#include "net/send.h"
#include "session/client_table.h"
#include "session/map_looks.h"
#include "world/appearance_packets.h"

namespace {

// Builds the look update and sends it to the map; the bytes sent come back. The caller
// stores the document after this: a look that waits for its second is built again from
// what is stored by then. With 本人已有 the owner gets its copy in its reply. A character
// out of the game, or whose session stands on another map than its document names (not
// placed yet), has no pace of its own there: the look goes at once.
发送缓冲 群发外观(const 角色文档& 文档, bool 本人已有) {
  发送缓冲 外观;
  取更新外观(外观, 文档);
  const net::ConnectionId 连接 = 客户表().ID取客户(文档.integer("ID"));
  if (连接 == 0 || 客户表().取坐标(连接).地图 != 文档.integer("map")) {
    群发_地图(文档.integer("map"), 外观);
    return 外观;
  }
  群发_地图外观(
      连接, 连接, 外观项::外观更新, 外观, [连接](发送缓冲& 缓冲) { 取更新外观(缓冲, 取角色(客户表().取ID(连接))); },
      本人已有);
  return 外观;
}

}  // namespace

void 地图外观更新(const 角色文档& 文档) { 群发外观(文档, false); }

void 发送外观更新(发送缓冲& 回复, const 角色文档& 文档) { 回复.追加(群发外观(文档, true).取内容()); }
