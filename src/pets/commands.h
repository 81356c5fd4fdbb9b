// The commands and F908 sub-commands of pets and guardians.
#pragma once

namespace pets {

void register_commands();

}  // namespace pets
