// The io_context under the logic executor, for the network layer only: its sockets and
// timers run on the executor's threads; what they decode goes to game code through
// core::post_logic. Valid from start_executor() until stop_executor(), so the network
// layer closes its sockets before the executor stops.
#pragma once

#include <boost/asio/io_context.hpp>

namespace core {

boost::asio::io_context& io_context();

}  // namespace core
