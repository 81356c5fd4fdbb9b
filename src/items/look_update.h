// The look the others see changes with the worn weapon, the suit and its pedestal, and
// the vehicle: after such a change the character's look update goes to everyone on its
// map, and the same bytes into the owner's own reply.
#pragma once

#include "character/document.h"
#include "net/send_buffer.h"

void 发送外观更新(发送缓冲& 回复, const 角色文档& 文档);
