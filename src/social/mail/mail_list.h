// The mail list a character gets on entering the game, and the packet that closes a
// deleted mail: both are the mail record packet A0 01 (net/mail_packet.h).
#pragma once

#include "core/json_table.h"
#include "net/send_buffer.h"

// Appends one A0 01 holding every mail of the mailbox document in document order, each
// as a mail record with its stored status; nothing for an empty mailbox.
void 初始化邮件_快速_Vey(发送缓冲& 缓冲, const 配置表& 邮箱);

// Appends one A0 01 with the mail as a mail record of status 3, whatever it holds: the
// client drops it. An empty mail writes an empty record.
void 邮件删除包_单一_快速_Vey(发送缓冲& 缓冲, const 配置表& 邮件);
