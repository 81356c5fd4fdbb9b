// A claim is an UPDATE that changes its row only while the row still holds what the
// claimer read (a first-kill row still empty, a welfare column as it was read), so that of
// several claims made from one read at most one lands, and it alone pays. When its answer
// is lost on the way (the connection went after it was sent), the row itself tells: the
// claim is made once more, which lands only where the first did not, and the row is read
// back and compared with what this claim wrote. A claim is never judged landed by a row
// that does not hold its own values, so a lost answer pays at most once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/db_pool.h"

namespace core {

enum class ClaimOutcome {
  landed,   // the row holds what this claim wrote
  refused,  // it does not and never will: taken first, missing, or the write surely failed
  unknown,  // the database could not tell: the claim may have landed, or may land yet
};

struct DbClaim {
  GameSql update;                     // the conditional UPDATE of one row
  std::vector<DbValue> values;
  GameSql read;                       // that row's written columns, in order
  std::vector<DbValue> read_values;
  std::vector<std::string> written;   // what the UPDATE writes there, as the read returns it
};

struct ClaimResult {
  ClaimOutcome outcome = ClaimOutcome::unknown;
  std::string error;  // the first statement's message when it failed
};

// On the worker pool: it waits on the database.
ClaimResult run_claim(DbPool& pool, const DbClaim& claim);

// The same for a text column of one row: `update` takes (new text, row id, text read),
// `read` takes (row id) and gives the column's text.
ClaimOutcome claim_text_column(DbPool& pool, GameSql update, GameSql read, std::int64_t id, const std::string& text,
                               const std::string& text_read);

}  // namespace core
