// Titles taken away from every character that holds them, online or not: the tournament
// titles when registration opens, the ranking titles at midnight.
#pragma once

#include <span>
#include <string_view>

#include "core/db_statements.h"

struct 称谓收回 {
  // The titles, in the order their tips go out.
  std::span<const std::string_view> 称谓们;
  // Selects id and document of the rows that may hold one, bound with "%<title>%" for
  // each title in order.
  core::GameSql 查询;
  // An online holder is told of each title it loses: "您的称号#Y<title>#R过期#n了".
  bool 提示过期 = false;
  // An offline holder's title bonuses are recomputed into its row.
  bool 重算离线加成 = false;
};

// Online holders are changed at once in their memory copies (title list, the worn
// title's panel field, the look on the map). Offline holders are found by the query on
// the worker pool and their rows rewritten there, each only while it still holds the text
// read (a character that came or went meanwhile is left to the online pass). Then the
// online pass runs again for whoever is in the game at that moment, so one that entered
// during the offline pass loses them too. A holder whose load is under way meanwhile
// loses them once the load has ended, from the copy it brought: told as an online holder
// when it entered, its row rewritten when the entry failed. Nobody else is touched or
// written. Logic executor; 收回.称谓们 must outlive the run (a static list).
void 收回称谓(const 称谓收回& 收回);
