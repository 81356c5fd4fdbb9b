// The commands of items, bag and warehouse.
#pragma once

namespace items {

void register_commands();

}  // namespace items
