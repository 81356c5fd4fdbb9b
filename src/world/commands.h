// The commands of the world: maps, NPCs and dialogs.
#pragma once

namespace world {

// Adds the world's commands and F908 sub-commands to the dispatch tables.
void register_commands();

}  // namespace world
