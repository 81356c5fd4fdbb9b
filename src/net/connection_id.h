// The TCP server's number of a connection. 0 never names a connection: callers use it
// for "none", and the send routines ignore it.
#pragma once

#include <cstdint>

namespace net {
using ConnectionId = std::uint64_t;
}  // namespace net
