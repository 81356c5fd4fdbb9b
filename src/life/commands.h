// The commands of a player's life: login and the role list, role creation, entering the
// game, the heartbeat, and the client's own switches.
#pragma once

namespace life {

void register_commands();

}  // namespace life
