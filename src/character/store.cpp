/*
 * Keeps one character's records as a JSON document in memory and moves it between the store object
 * and the document cache. An open call builds key_ first and then fills document_; the free
 * functions edit that copy by id, and save_cached writes all of it back under the same key.
 * opened_ carries the result of the open to the save.
 */
#include "character/store.h"

#include "character/document.h"
#include "character/document_cache.h"
#include "character/save_cycle.h"

namespace character {

配置表 member_of(const 配置表& document, std::string_view id) {
  const auto& members = document.root().get_object();
  auto it = members.find(id);
  // A member that is not an object reads as empty, just like an absent one; has_member still
  // reports it.
  if (it == members.end() || !it->value().is_object()) return 配置表();
  return 配置表(it->value());
}

bool has_member(const 配置表& document, std::string_view id) {
  return document.root().get_object().contains(id);
}

void put_member(配置表& document, std::string_view id, const 配置表& record) {
  document.root().get_object()[id] = record.root();
}

void remove_member(配置表& document, std::string_view id) {
  auto& members = document.root().get_object();
  auto it = members.find(id);
  // stable_erase keeps the order of the remaining members, where a plain erase would move the last
  // one into the gap.
  if (it != members.end()) members.stable_erase(it);
}

void CachedStore::set_key(std::int32_t character_id, std::string_view suffix) {
  character_id_ = character_id;
  key_ = std::to_string(character_id);
  key_ += suffix;
}

bool CachedStore::open_cached(std::int32_t character_id, std::string_view suffix) {
  set_key(character_id, suffix);
  character::DocumentRead cached = 文档缓存().read_document(key_);
  opened_ = cached.document != nullptr;
  // A miss resets the document, so a store object opened again does not carry earlier records
  // under the new key.
  document_ = opened_ ? *cached.document : 配置表();
  return opened_;
}

bool CachedStore::open_read(std::int32_t character_id, std::string_view suffix,
                            const std::optional<std::string>& text) {
  set_key(character_id, suffix);
  opened_ = text.has_value() && document_.parse(*text);
  return opened_;
}

bool CachedStore::open_read(std::int32_t character_id, std::string_view suffix, const DocumentRead& read) {
  set_key(character_id, suffix);
  // A document already parsed wins over the text, which saves a parse.
  if (read.document) {
    document_ = *read.document;
    opened_ = true;
  } else {
    opened_ = read.text && document_.parse(*read.text);
  }
  return opened_;
}

bool CachedStore::save_cached() const {
  if (!opened_ || !文档缓存().set_document(key_, document_)) return false;
  // A store of a character who is not in the game lives only in the cache from here on.
  记下离线缓存(character_id_);
  return true;
}

}  // namespace character
