// The daily and weekly renewal of a character's limits. Most limits of the game
// (challenges per day, activity points, purchases per day, daily statistics) are
// counters in the character document; the first check of a new local date puts them
// back, and the first check of a new ISO week also puts back the weekly ones. Enter game
// runs it on the document it is about to write; the 6-second per-client job runs it with
// saving for every character in the game, so a player online across midnight is renewed
// within seconds.
#pragma once

#include <cstdint>

#include "character/document.h"

// Key 刷新时间 holds the local date of the last renewal as yyyymmdd (20240305). A value
// that is no such date (0, absent, or the day of the month alone that older documents
// hold) never matches today, so such a document is renewed at its next check.
//
// Changes the document in place when a renewal is due. The pet and task stores are
// saved by the renewal itself; the document only with 保存, otherwise the caller writes
// it. Call on the logic executor.
void 验证时间戳(角色文档& 文档, bool 保存);

// Today's local date as 刷新时间 holds it: 验证时间戳 renews exactly the documents whose
// 刷新时间 reads as another value.
std::int32_t 今日刷新值();
