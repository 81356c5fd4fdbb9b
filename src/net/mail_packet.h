// The mail record packet A0 01: the mail list, one mail, a deleted mail and a friend
// request all travel as its records.
#pragma once

#include <cstdint>

#include "core/json_table.h"
#include "net/packet_writer.h"
#include "net/send_buffer.h"

// What a record of A0 01 is to the client: a mail, or a friend request it answers.
inline constexpr std::int32_t k邮件记录_邮件 = 0;
inline constexpr std::int32_t k邮件记录_好友申请 = 1;

// The status word the client closes a record by: a deleted mail, an answered request.
inline constexpr std::int32_t k邮件状态_已去 = 3;

// Writes one record (no command, no count) from the mail's JSON object: text8 "id",
// int16 kind, text8 "sender" and "title", text16 "msg" and "attachment", int32
// "create_time" and "expired_time", int16 status. Absent keys write 0 or the empty text.
void 写邮件记录(封包写入类& 写入, const 配置表& 邮件, std::int32_t 种类, std::int32_t 状态);

// Appends the packet of one mail with its own status; the mail count is always 1.
void 邮件包_单一_快速_Vey(发送缓冲& 缓冲, const 配置表& 邮件);
