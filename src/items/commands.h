// The commands and F908 sub-commands of items, the bag and the warehouse.
#pragma once

namespace items {

void register_commands();

}  // namespace items
