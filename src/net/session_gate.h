// What a connection may ask for, by the state of its session. The dispatch consults it
// before any handler runs, so a handler never sees a packet its sender had no right to
// send: before login only the login, line, heartbeat and start-time requests; after
// login also role creation and random names, and entering the game until a character
// plays; everything else needs a character in the game, and the GM commands a session with 权限 1000 as well. Refused
// packets are dropped like unknown commands.
//
// The client table knows the sessions and registers the provider; until it does, every
// connection counts as not logged in and not GM, which is the truth while no session
// exists.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "net/connection_id.h"

enum class 会话阶段 { 未登录, 已登录, 游戏中 };

namespace net {

// Call on the logic executor or before it starts: the gate reads these on the executor.
// An empty function stands for the default (未登录, not GM, no account).
void set_session_provider(std::function<会话阶段(ConnectionId)> stage, std::function<bool(ConnectionId)> is_gm,
                          std::function<std::string(ConnectionId)> account);

bool is_gm_command(std::uint16_t command);
// The account of the connection's session, as the provider tells it; empty without one.
std::string session_account(ConnectionId connection);

// True when the connection may run the command.
bool session_allows(ConnectionId connection, std::uint16_t command);
// The audit line of a GM command about to run, with the sender's account: the dispatch
// writes it for each one it runs, once the session has paid for it.
void log_gm_use(ConnectionId connection, std::uint16_t command);

}  // namespace net
