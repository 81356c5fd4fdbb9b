// The mail the one-time activities pay by: a letter from GM, three days, the reward as
// its attachment, shown in the open mailbox at once.
#pragma once

#include <cstdint>
#include <string_view>

#include "character/mail_store.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

inline constexpr std::int32_t k活动邮件天数 = 3;
// The rules letters carry this token attachment.
inline constexpr std::string_view k玩法附件 = "#I经验|经验#r1#I";

// Whether the mailbox holds a mail of that title whose attachment is still to be claimed.
bool 有未领邮件(邮件类& 邮箱, std::string_view 标题);

// Adds the mail to the opened mailbox and saves it; only when the save went through, the
// mail's packet joins 缓冲 and the whole batch goes out twice, one send right after
// the other. False, nothing sent, when the cache refused the mailbox.
bool 寄活动邮件(net::ConnectionId 连接, 邮件类& 邮箱, std::string_view 附件, std::string_view 标题,
            std::string_view 内容, 发送缓冲& 缓冲);

// The rules letter of an activity: added only while no such letter waits unclaimed, so
// clicking again neither fills the mailbox nor hands out one more attachment. The tip
// answers either way.
void 寄玩法邮件(net::ConnectionId 连接, std::string_view 标题, std::string_view 内容, std::string_view 提示);
