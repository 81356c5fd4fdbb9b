// The packet that shows one mail (A0 01).
#pragma once

#include "core/json_table.h"
#include "net/send_buffer.h"

// Appends the packet of one mail, read from its JSON object by the keys "id", "sender",
// "title", "msg", "attachment", "create_time", "expired_time" and "status". The mail
// count in the packet is always 1.
void 邮件包_单一_快速_Vey(发送缓冲& 缓冲, const 配置表& 邮件);
