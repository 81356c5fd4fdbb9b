// Equipment inheritance (operations 31 preview, 30 confirmation): two pieces exchange
// their reform level, reform group "10" and resonance group "27", each recomputed for
// its own level and position, for 500 积分 and 500,000,000 游戏币; every piece has two
// inheritances (field 80, absent counts as 2).
#pragma once

#include <cstdint>

#include "net/connection_id.h"

class 封包读取类;

// The text is the source's bag slot (preview) or "source|mode" (confirmation, mode "0" or
// "1"). Both send A1 17 with the two pieces as the exchange leaves them; the preview also
// shows the notice box unless the character turned it off (公告提示). A confirmation
// stores only for two distinct bag slots of equipment of one position, each with a charge
// left, and a character that can pay.
void 装备继承(net::ConnectionId 连接, std::int32_t 目标格, 封包读取类& 读取, bool 确认);
