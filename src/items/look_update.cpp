#include "items/look_update.h"

#include "net/send.h"
#include "session/client_table.h"
#include "world/appearance_packets.h"

namespace {

// Builds the look update and sends it to the map; the bytes sent come back.
发送缓冲 群发外观(const 角色文档& 文档) {
  发送缓冲 外观;
  取更新外观(外观, 文档);
  群发_地图(文档.integer("map"), 外观);
  return 外观;
}

}  // namespace

void 地图外观更新(const 角色文档& 文档) { 群发外观(文档); }

void 发送外观更新(发送缓冲& 回复, const 角色文档& 文档) { 回复.追加(群发外观(文档).取内容()); }
