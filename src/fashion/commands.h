#pragma once

namespace fashion {

// The commands that the appearance stores and their shops answer.
void register_commands();

}  // namespace fashion
