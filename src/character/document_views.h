// Reads of characters' documents without copies, and writes of a few members that leave
// a document alone when it already holds them. For the battle's start and end, which look
// at every fighter's document and change little or nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "character/document.h"

// The documents of several characters to read only, in the order of the ids, as 看角色
// gives each: a held one is the cache's snapshot itself (no copy, no parse), the others
// come in one request to the cache, and only those it did not bring are read one by one.
// Never null.
std::vector<std::shared_ptr<const 角色文档>> 看多个角色(std::span<const std::int32_t> ids);

// Stores the document with the members set to the integers, through 置角色, unless each
// member already holds its integer as an integer: then the document is not written again
// (no copy, nothing queued for the cache). False when a write was needed and 置角色 stored
// nothing.
using 整数成员 = std::pair<std::string_view, std::int64_t>;
bool 置角色整数(const 角色文档& 文档, std::span<const 整数成员> 值);
