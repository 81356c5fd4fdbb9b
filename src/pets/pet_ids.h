// Pet and guardian IDs, one sequence for both. An ID names a pet in its owner's document
// and wherever it goes afterwards (the pet store, trades), and a guardian in its owner's
// guardian document, so it is never handed out twice: nine decimal digits, the
// current time's last nine digits or one more than the last ID handed out, whichever is
// larger. The last ID is kept in the game database, so a restarted server goes on above
// it.
#pragma once

#include <cstdint>

#include "character/guardian_store.h"
#include "character/pet_store.h"

// At start-up, on the logic executor once the database pool is open: the last ID handed
// out before.
void 载入宠物ID();

// A new ID that the opened pet document does not hold yet. Its record is written on
// the worker pool; a server that stops before that finished goes on from the time.
// Logic executor.
std::int32_t 新宠物ID(const 宠物仓库类& 仓库);

// The same for a guardian: an ID the opened guardian document does not hold yet.
std::int32_t 新守护ID(const 守护类& 守护);
