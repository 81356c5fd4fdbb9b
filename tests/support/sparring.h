// A practice fight started the way a player starts one, for the tests of what a request
// may not do while its sender fights: the battle fights with copies of the fighting pets
// its line-up brought in, read from the documents as they stood.
#pragma once

#include <cstdint>

#include "net/connection_id.h"
#include "protocol_client.h"

namespace test_support {

// A fresh battle table, both sessions on one map, then the client of `from` asks to spar
// with the character `target_id` of the other session (10 12). True once `from` is
// mapped to the battle; what the clients received meanwhile is theirs to read.
bool start_sparring(ProtocolClient& from, net::ConnectionId from_connection, net::ConnectionId target_connection,
                    std::int32_t target_id);

// Every battle gone, and the sparring's fighters no longer marked as fighting, as a test
// that started one leaves the table. On the logic executor.
void end_battles();

}  // namespace test_support
