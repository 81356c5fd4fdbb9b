// The commands of the battle engine.
#pragma once

namespace battle {

void register_commands();

}  // namespace battle
