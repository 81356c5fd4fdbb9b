// The effect, follow-pet and team-icon shops: purchases with 金元宝 and the store views.
//
// A purchase names an item of its kind's own catalogue and needs a free position in its
// store and 8888 金元宝; otherwise nothing is taken and nothing is sent. Bought: the
// balance's panel update, the one-entry store update, the tip "#G【提示】#Y购买成功!" and
// the action "buy_fasion_effect", in one batch. The same name may be bought again: each
// copy takes a position of its own.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

namespace fashion {

void 时装_购买特效(net::ConnectionId 连接, 封包读取类& 读取);  // B226
void 时装_购买跟宠(net::ConnectionId 连接, 封包读取类& 读取);  // D1D0
void 时装_购买队标(net::ConnectionId 连接, 封包读取类& 读取);  // A213
void 时装_所有特效(net::ConnectionId 连接, 封包读取类& 读取);  // B227
void 时装_所有跟宠(net::ConnectionId 连接, 封包读取类& 读取);  // D1D2

}  // namespace fashion
