// The starting point of every test that plays sessions: an empty client table of a
// chosen capacity, with empty indexes, no team, no team request pending and every
// session's allowances full.
#pragma once

#include <cstdint>

namespace test_support {

// Sets the capacity, empties the indexes, the client table and the team table and creates
// both anew, and forgets every pending team request and every session's allowances. Call where the client table may be
// touched: on the logic executor while it runs, else on the test thread.
void fresh_client_table(std::int32_t capacity = 2000);

}  // namespace test_support
