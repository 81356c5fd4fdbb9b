// The mails the welfare pages send: a reward or an information text from "GM", lasting
// three days, saved in the cache and announced with one A001 each.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"

namespace economy {

// Adds the mail, saves the mailbox and sends its packet; false when the mailbox could not
// be opened or saved.
bool 寄福利邮件(net::ConnectionId 连接, std::int32_t 角色ID, std::string_view 附件, std::string_view 标题,
            std::string_view 内容);

// An information mail (a one-experience attachment): added only while no unclaimed mail
// of that title waits, so clicking again does not fill the mailbox; the tip (5001) goes out
// either way.
void 寄说明邮件(net::ConnectionId 连接, std::string_view 标题, std::string_view 内容, std::string_view 提示);

}  // namespace economy
