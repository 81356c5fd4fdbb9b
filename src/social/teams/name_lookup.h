// Players name each other by character name (team requests, kicks, friend requests); the
// server keeps characters by id. These two bridge the two, on the game database and, for
// a character in the game, its live document.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The id of the character of that name into 角色ID; true when one has it. Unknown names
// give false and id 0.
bool MySQL名字取ID(std::string_view 名字, std::int32_t& 角色ID);
// The name a character goes by: its live document's "名字" while it is cached (online),
// else the name column of its row; the empty text for an unknown id.
std::string ID取名字(std::int32_t 角色ID);
