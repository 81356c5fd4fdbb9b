// The GM commands GM clients send. They run only for a session in the game whose account
// has 权限 1000: the session gate drops them for everyone else (net/session_gate.h).
#pragma once

namespace console {

void register_commands();

}  // namespace console
