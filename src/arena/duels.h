// Life-and-death duels (生死状): the paperwork of a challenge one player issues to another
// by name, with a duel time, a format, a kind of stake and an amount. The client fills the
// form in a settings dialog and has each field checked; the finished challenge shows on
// both players' clients and the challenged player accepts or refuses it. No battle is
// started and no stake is taken or paid.
//
// The server keeps each challenger's last challenge and writes it behind to the cache
// under "<challenger id>生死状" for outside readers; answers read the server's copy, and
// only the challenged player's first answer counts. A challenge of the same player while
// the last one waits for its answer shows nothing. Names are looked up on the worker pool.
//
// Logic executor only.
#pragma once

#include <cstdint>
#include <optional>

#include "arena/duel_packets.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"

// B1 DB: challenged name, duel time, format, stake kind, stake amount.
void 生死状_发起挑战(net::ConnectionId 连接, 封包读取类& 读取);
// B1 DD: the time choices.
void 生死状_取对决时间(net::ConnectionId 连接, 封包读取类& 读取);
// B1 E2: check name, first value, second value.
void 生死状_校验(net::ConnectionId 连接, 封包读取类& 读取);
// B1 E5 / B1 E6: the challenger's id as decimal text.
void 生死状_接受挑战(net::ConnectionId 连接, 封包读取类& 读取);
void 生死状_拒绝挑战(net::ConnectionId 连接, 封包读取类& 读取);

// The NPC options "开启生死状" (the settings dialog) and "查看个人信息" (the record list,
// then the requester's own card).
void 生死状_打开设置(net::ConnectionId 连接);
void 生死状_个人信息(net::ConnectionId 连接);

// The challenge the challenger issued last; nullopt when none since the server started.
std::optional<生死状记录> 取生死状(std::int32_t 挑战者ID);
// Forgets every challenge (tests).
void 清空生死状();
