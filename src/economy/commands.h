#pragma once

namespace economy {

// The commands and F908 sub-commands that the economy answers.
void register_commands();

}  // namespace economy
