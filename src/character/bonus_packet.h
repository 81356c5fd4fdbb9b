// The character bonus panel (FF E7 with 35 fields): for each combat value, element,
// attribute, resistance and resistance-ignore the sum of the bonuses the document holds
// (equipment, transformation cards, titles, mounts, enlightenment, skills, spirit
// attachment). Field ids are the character panel's: there the value, here its bonus.
#pragma once

#include "character/document.h"
#include "core/json_table.h"
#include "net/send_buffer.h"


// Appends the framed packet. With 发送 set the buffer's whole content then goes to the
// owner's connection.
void 快速_角色增益(发送缓冲& 缓冲, const 角色文档& 文档, bool 发送);
