// The commands and F908 sub-commands of the character's growth and services: points,
// skills, titles, settings and boosts.
#pragma once

namespace character {

void register_commands();

}  // namespace character
