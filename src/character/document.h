// The character document and the two caches. While a character is online its document
// lives in the document cache under its id followed by "角色"; offline it lives in
// column 角色 of table 角色. Every feature reads a private copy with 取角色, changes it and
// writes it back whole with 置角色: no lock guards a character, the later write wins.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <memory>

#include "character/document_cache.h"
#include "core/cache_client.h"
#include "core/json_table.h"

using 角色文档 = core::JsonTable;

// Online characters' documents and stores (held in memory while they play, see
// character/document_cache.h), and the login entries.
character::DocumentCache& 文档缓存();
// The world monster registry.
core::CacheClient& 怪物缓存();

// The document cache's key of a character: its id followed by "角色".
std::string 角色文档键(std::int32_t id);

// The cached document, else the text of a write that waits (newer than the row), else the
// stored one, else an empty document (whose "ID" reads 0). When the cache cannot be read
// for a character in the game, the empty document: the row may be older than the cache.
// Logic executor.
角色文档 取角色(std::int32_t id);
// The same document to read only: for a character held in memory a view of it, without
// a copy. Never null.
std::shared_ptr<const 角色文档> 看角色(std::int32_t id);

// On a worker: the character's document as 取角色 reads it (the cache's, else a kept
// write's, else the row's); empty when the cache cannot be read or there is none. For a
// request about any character a client names: the logic executor answers a held one from
// memory and hands every other to a worker, never waiting on Memcached or the row itself.
角色文档 工作线程取角色(std::int32_t id);

// Writes the document back: to the cache when the character is cached there, otherwise
// to its row, and only when the document holds both "ID" and "名字". Never to the row
// when the cache did not answer: it may hold a newer document. False when nothing was
// stored (a failed cache write is logged by the cache client, a failed row write here);
// the old value stays.
bool 置角色(const 角色文档& document);

// The stored document, bypassing the cache. False when the row is missing or its text is
// no JSON object; the document is then empty.
bool MySQL_取角色(std::int32_t id, 角色文档& document);

// Writes the document to its row, bypassing the cache, also while the character is
// online (the next save then overwrites the row with the cached document).
bool Mysql_置角色(const 角色文档& document);

// The id of the character of that name in the game database (the name index decides what
// counts as the same name); 0 when no character has it, and for the empty name.
std::int32_t 名字取ID(std::string_view 名字);

// The documents of several characters, in the order of the ids, as 取角色 reads each: the
// cached ones come in one request to the cache, and only those it did not bring are read
// one by one (for a team's lists, a document per member would cost a round trip each).
std::vector<角色文档> 取多个角色(std::span<const std::int32_t> ids);
