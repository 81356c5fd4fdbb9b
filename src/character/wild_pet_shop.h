// The wild-pet shop's request A006: byte kind, text8 name, int16 count. Kind 3 exchanges
// 金元宝 (name "gold_doin") or 银元宝 for 天星石 within the character's "通天兑换"
// allowance; any other kind buys the named pet at its "价格" of "/data/商店/野生配置.json"
// in 游戏币. The confirm router buys a school quest's pet through it too.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

// Kind 3: 1 <= count <= "通天兑换", 50,000 a unit of the chosen currency; the balance,
// the allowance and the stones change together or not at all (no room in the bag takes
// nothing). Refusals: "#R金元宝不足无法购买此道具" / "#R银元宝不足无法购买此道具"; a count
// outside the allowance is dropped without a reply.
// Other kinds: a price outside 1..2,000,000,000 (a name not in the table) is dropped,
// too little 游戏币 answers "金币不足"; the price is taken only once the pet was given
// (so a name the pet table lacks or a full carrying list costs nothing), and the new
// balance follows the pet's own packets.
void 购买_野生宠物(net::ConnectionId 连接, 封包读取类& 读取);
