// The game-data tables of sample/, the run directory scripts/run starts from, loaded
// into the server's table slots: tests see the rows an operator sees.
#pragma once

#include <string_view>

namespace test_support {

// Loads the table of that name from its file under sample/; false (and the table left
// as it was) when there is no such table or its file does not parse.
bool load_sample_table(std::string_view name);
// Puts an empty table in its place again.
void unload_table(std::string_view name);

}  // namespace test_support
