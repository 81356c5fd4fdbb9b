// The status view: during a battle a player inspects one fighter of its battle, ally or
// enemy, and sees its support counters and its bonus attributes (A0 08). The rest of the
// view's fields are constants the client expects in every answer.
#pragma once

#include <cstdint>

#include "battle/lineups/member_record.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

// The view of the fighter for the requested id: 83 fields, the supports of schools 1 to
// 5 (status words 5 to 9) as their lowest byte, the bonus 防御, 物伤, 法伤 and 速度 in four
// bytes; 358 bytes of payload whatever the fighter holds. An empty record gives zeros.
void 快速_查看状态(发送缓冲& 缓冲, std::int32_t 请求ID, const 阵容成员记录& 成员);

// F908 sub-command 20007: the fighter's member id as a decimal text. The fighter is looked
// for on both sides of the requester's battle (a match on side 2 wins); a requester out of
// battle, or an id nobody has, gets the view with zeros. The view is the only reply.
void 战斗查看状态(net::ConnectionId 连接, 封包读取类& 读取);
