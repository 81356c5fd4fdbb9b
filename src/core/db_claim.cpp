#include "core/db_claim.h"

namespace core {

ClaimResult run_claim(DbPool& pool, const DbClaim& claim) {
  DbLease lease = pool.acquire();
  const DbResult first = lease.run(claim.update, claim.values);
  if (first.ok) return {first.affected_rows == 1 ? ClaimOutcome::landed : ClaimOutcome::refused, {}};
  if (!first.may_have_run()) return {ClaimOutcome::refused, first.error};
  // Made once more from the same read: it changes the row only if the first never did,
  // and once either has landed the other finds the row changed and changes nothing.
  const DbResult again = lease.run(claim.update, claim.values);
  if (again.ok && again.affected_rows == 1) return {ClaimOutcome::landed, first.error};
  const DbResult back = lease.run(claim.read, claim.read_values);
  if (back.has_row() && back.rows[0] == claim.written) return {ClaimOutcome::landed, first.error};
  // Not ours now. With the second copy answered, the row had changed before it ran, so the
  // first can no longer land; without that answer the first may still be on its way.
  return {again.ok && back.ok ? ClaimOutcome::refused : ClaimOutcome::unknown, first.error};
}

ClaimOutcome claim_text_column(DbPool& pool, GameSql update, GameSql read, std::int64_t id, const std::string& text,
                               const std::string& text_read) {
  return run_claim(pool, {.update = update,
                          .values = {text, id, text_read},
                          .read = read,
                          .read_values = {id},
                          .written = {text}})
      .outcome;
}

}  // namespace core
