// The gang services of the NPCs: a member donates coins to its gang's funds (the options
// "帮派捐钱一" and "帮派捐钱二" of a dialog), and a character whose gang keys went stale
// clears its gang at the gang envoy ("清理帮派") so that it can apply to a gang again.
// Also the gang activity commands, which the server accepts and answers with nothing.
#pragma once

#include <cstdint>

#include "net/connection_id.h"
#include "net/packet_reader.h"

// Kind 1 gives 1000000 coins, kind 2 10000000; any other kind does nothing. The funds
// stop at 2000000000 and the donor pays the whole amount all the same; the gang's members
// in the game read the donor's line on the gang channel.
void 帮派_捐献资金(net::ConnectionId 连接, std::int32_t 种类);

// Sets the character's 帮派ID to 0, nothing else of its gang keys. A character in no gang,
// and the leader of a gang that still stands (its gang would have nobody to lead it), are
// told that their gang data is sound.
void 帮派_清理数据(net::ConnectionId 连接);

// D3 0A, D3 0E (帮派周活动 then 帮派读温泉时间) and the gang step of 00 DE.
void 帮派写活动时间(net::ConnectionId 连接, 封包读取类& 读取);
void 帮派周活动(net::ConnectionId 连接, 封包读取类& 读取);
void 帮派读温泉时间(net::ConnectionId 连接);
