// The enlightenment panel (53 01): the character's five 悟道 bonuses, the attribute sums
// of its worn soul-slot items and the ten 悟道 stages with what each gives at the
// character's layer. The enlightenment requests of the character send it as well.
#pragma once

#include "character/bag_store.h"
#include "character/document.h"
#include "net/send_buffer.h"

// Appends the panel with the worn soul slots of the bag view given.
void 快速_悟道属性(发送缓冲& 批, const 角色文档& 文档, const 背包类& 背包);
// The same with the character's bag opened here; no worn sums when it cannot be opened.
void 快速_悟道属性(发送缓冲& 批, const 角色文档& 文档);
