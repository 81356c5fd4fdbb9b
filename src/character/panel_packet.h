// The character panel (FF F7 with 165 fields): every value of the attribute panel in one
// packet. It shows what the document holds; callers that changed an input of the derived
// values run 计算角色 first. Single fields change through the FF F7 updates with a count
// of 1 (更新角色面板包_整数型, 更新角色面板包_文本型) under the same field codes.
#pragma once

#include "character/document.h"
#include "core/json_table.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"


// Appends the framed panel to the buffer. With a connection id other than 0 the buffer's
// whole content is then sent there; callers that append more pass 0 and send themselves.
void 快速_角色面板(发送缓冲& 缓冲, const 角色文档& 文档, net::ConnectionId 连接);
