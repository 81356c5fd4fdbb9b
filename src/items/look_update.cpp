#include "items/look_update.h"

void 发送外观更新([[maybe_unused]] 发送缓冲& 回复, [[maybe_unused]] const 角色文档& 文档) {
  // TODO(world): 取更新外观 (外观, 文档) builds F0 DD; 群发_地图 (文档 "map", 外观), then append 外观 to 回复.
}
