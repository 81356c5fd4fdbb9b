#include "arena/title_purge.h"

#include <array>
#include <string_view>

#include "character/title_withdrawal.h"
#include "core/trace.h"

namespace {

constexpr std::array<std::string_view, 3> k试道称谓{"试道王者", "试道强者", "试道勇者"};

}  // namespace

void 清除试道称谓() {
  TRACE_ROUTINE("清除试道称谓");
  // An offline holder's row gets its title bonuses recomputed as well, so the stats it
  // shows before its next computation no longer count the titles.
  收回称谓({k试道称谓, core::GameSql::select_tournament_title_holders, false, true});
}
