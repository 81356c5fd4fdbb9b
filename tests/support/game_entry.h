// A player entering the game on a server process, as the front end lets one in: the
// account's entry in the cache, the login token, then the character by name.
#pragma once

#include <memory>
#include <string>

#include "core/cache_client.h"
#include "support/protocol_client.h"

namespace test_support {

// The client once the entry has ended and everything it sent has been read
// (ProtocolClient::settle); null when the entry did not let the character in. sid: the
// account's id the token carries; rights: the account's (1000: a GM).
std::unique_ptr<ProtocolClient> enter_game(const std::string& port, core::CacheClient& cache, int sid,
                                           const std::string& account, const std::string& name, int rights = 0);

}  // namespace test_support
