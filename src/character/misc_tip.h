// The misc tip (50 00): a line of text the client shows stamped with the time it was
// built, the third tip kind beside the text tip and the combined tip (net/tips.h). Grants,
// titles and entering the game tell the player through it.
#pragma once

#include <string_view>

#include "net/connection_id.h"
#include "net/send_buffer.h"

// Sends it to one connection at once.
void 杂项提示(net::ConnectionId 连接, std::string_view 文本);
// Appends it to the caller's batch.
void 取杂项提示(发送缓冲& 缓冲, std::string_view 文本);
