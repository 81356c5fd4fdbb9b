#pragma once

namespace quests {

// The commands and F908 sub-commands that the quests answer.
void register_commands();

}  // namespace quests
