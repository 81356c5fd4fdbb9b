#include "items/look_update.h"

#include "net/send.h"
#include "world/appearance_packets.h"

void 地图外观更新(const 角色文档& 文档) {
  发送缓冲 外观;
  取更新外观(外观, 文档);
  群发_地图(文档.integer("map"), 外观);
}

void 发送外观更新(发送缓冲& 回复, const 角色文档& 文档) {
  发送缓冲 外观;
  取更新外观(外观, 文档);
  群发_地图(文档.integer("map"), 外观);
  回复.追加(外观.取内容());
}
