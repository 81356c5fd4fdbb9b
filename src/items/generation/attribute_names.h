// The attribute vocabulary: every attribute an item can carry in its numbered groups is
// a small integer id, written into the groups as decimal text ("221" in group "2"). The
// workshop, the market and the operator tools name attributes through these two
// routines; the table is fixed in the server, no data file extends it.
//
// Pure: no file, no state, any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The name players are shown for the id: empty for the enhanced, piercing and cost
// attributes, which have ids but no display name, and for any id outside the table. Two
// ids share a display name (808 and 3 both show "伤害"); 10 shows "法伤", a name
// 属性名称取ID does not take back.
std::string_view ID取属性名称(std::int32_t 编号);

// The id of a Chinese name or an English key, compared byte for byte (case and blanks
// count); 0, which is no attribute id, for anything else.
std::int32_t 属性名称取ID(std::string_view 名称);

// Whether the id is one of the vocabulary's 80 ids.
bool 是属性编号(std::int32_t 编号);
