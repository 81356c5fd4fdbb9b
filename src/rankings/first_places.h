// "排行第一.json" in the folder 排行: each board's first places by board code and slot
// ({"103":{"1":<id>}, "102":{"79":<id>, …}}), which the daily titles read.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/json_table.h"

namespace rankings {

// Sets one slot of one board to the character and writes the whole file back (indented,
// through a temporary file and a rename); the other members keep their values and order.
// A missing or unreadable file counts as empty. One writer at a time, from any thread.
// False when the file could not be written (it is then as it was).
bool 记录排行第一(std::string_view 榜码, std::string_view 槽, std::int32_t 角色ID);

// The file as it stands; an empty object when it is missing or unreadable.
core::JsonTable 读排行第一();

}  // namespace rankings
