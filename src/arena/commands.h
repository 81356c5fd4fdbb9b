#pragma once

namespace arena {

// The commands and F908 sub-commands that the tournament and the arena answer.
void register_commands();

}  // namespace arena
