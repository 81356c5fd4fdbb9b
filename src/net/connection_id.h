// The TCP server's number of a connection: unsigned 32-bit, as clients and the client
// table know it. 0 never names a connection: callers use it for "none", and the send
// routines ignore it.
#pragma once

#include <cstdint>

namespace net {
using ConnectionId = std::uint32_t;
}  // namespace net
