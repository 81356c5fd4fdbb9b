// The look the others see changes with the worn weapon, the suit and its pedestal, the
// vehicle and a transformation: after such a change the character's look update goes to
// everyone on its map.
#pragma once

#include "character/document.h"
#include "net/send_buffer.h"

// The look update to everyone on the document's map ("map"); for a character in the game,
// at its session's pace of map looks (session/map_looks.h).
void 地图外观更新(const 角色文档& 文档);
// The same, and the same bytes into the owner's own reply.
void 发送外观更新(发送缓冲& 回复, const 角色文档& 文档);
