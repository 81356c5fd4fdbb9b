// What every per-character store shares. A store is one JSON document of records (JSON
// objects) under id texts: pet ID, bag slot, task name, skill ID, guardian ID, mail id or
// friend id. A feature makes a store on the spot, opens it for one character, changes
// members and saves it back whole; nothing reaches the cache before the save.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_table.h"

namespace character {

struct DocumentRead;

// Members are reached by their id text as it stands, never as a "//" path: a task name
// may hold anything, even nothing, and the empty key would otherwise name the whole
// document.
配置表 member_of(const 配置表& document, std::string_view id);  // a copy; empty when none
bool has_member(const 配置表& document, std::string_view id);
// Replaces a member in place (it keeps its position) or appends a new one.
void put_member(配置表& document, std::string_view id, const 配置表& record);
void remove_member(配置表& document, std::string_view id);

// A store over one cache key (character id + suffix). Opening parses the cached text;
// an absent key leaves the document empty and the store unopened. Only an opened store
// saves, so a store opened while its key was absent never writes an empty document over
// one that another path stores.
class CachedStore {
 public:
  bool opened() const { return opened_; }

 protected:
  bool open_cached(std::int32_t character_id, std::string_view suffix);
  // The same on a text the caller read from the cache itself (a multi-get of many
  // characters); nullopt stands for an absent key.
  bool open_read(std::int32_t character_id, std::string_view suffix, const std::optional<std::string>& text);
  // The same on a read of the key: a parsed document is copied, a text parsed.
  bool open_read(std::int32_t character_id, std::string_view suffix, const DocumentRead& read);
  // For stores that fill the document themselves.
  void set_key(std::int32_t character_id, std::string_view suffix);
  // False when the store was not opened or the cache refused the write (logged there).
  bool save_cached() const;

  配置表 document_;
  std::string key_;
  std::int32_t character_id_ = 0;
  bool opened_ = false;
};

}  // namespace character
