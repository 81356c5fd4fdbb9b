#pragma once

namespace rankings {

// The commands and F908 sub-commands that the rankings answer.
void register_commands();

}  // namespace rankings
