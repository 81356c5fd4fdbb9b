/*
 * Keeps the documents of characters in the game in memory and answers reads from there, while each
 * change is handed to a background writer that carries it to the cache. A read looks at the held
 * slot first, then at a value the writer still has waiting, and last asks the cache client; keys
 * that name no character document skip the first two. Writes follow the same split, so a direct
 * cache write cannot be overtaken by an older queued one. A load calls begin_load before it reads,
 * then hold, then end_load, which lets hold prefer whatever was written in between. The slots, the
 * load records, the byte totals and the version counter are shared under one mutex.
 */
#include "character/document_cache.h"

#include <charconv>
#include <utility>

#include "core/executor.h"
#include "core/log.h"
#include "core/text.h"

namespace character {

namespace {

using Value = core::CacheWriter::Value;

// The reverse of document_key: id 7 with the kind whose suffix is "角色" gives "7角色".
std::string key_of(std::int32_t character_id, std::size_t kind) {
  std::string key = std::to_string(character_id);
  key += kDocumentSuffixes[kind];
  return key;
}

core::CacheRead found(std::string text) {
  return core::CacheRead{core::CacheRead::Status::found, std::move(text), {}};
}

core::CacheRead absent() { return core::CacheRead{core::CacheRead::Status::absent, {}, {}}; }

core::CacheWrite answer(core::CacheWrite::Status status) {
  core::CacheWrite result;
  result.status = status;
  return result;
}

// A text as JSON: the document, when the text is a JSON object.
std::shared_ptr<const core::JsonTable> parsed(const std::string& text) { return core::JsonTable::frozen_parse(text); }

// What a held value takes in memory: the frozen document, and the text when it is kept.
std::size_t memory_of(const Value& value) {
  return (value.document ? value.document->frozen_bytes() : 0) + (value.text ? value.text->size() : 0);
}

// Leaves the document null; a caller that wants the parsed form fills it in itself.
Value text_value(std::string_view text) { return Value{std::make_shared<const std::string>(text), nullptr}; }

}  // namespace

// A kept text is preferred because it saves dumping the document again. With neither, as after an
// absent or failed read, the result is empty.
std::string DocumentRead::utf8() const {
  if (text) return *text;
  if (document) return document->dump();
  return {};
}

DocumentCache::DocumentCache() {
  // The cache may have come back empty after an outage: everything held goes again.
  writer_.on_recovered([this] { rewrite_all(); });
}

// Splits a key into an optional minus sign, digits and one of the known suffixes. The nullopt
// given for any other key is what makes the callers pass it to the cache client untouched.
std::optional<DocumentCache::Key> DocumentCache::document_key(std::string_view key) {
  // Only the form std::to_string writes: "007角色" names no character.
  std::size_t digits_at = key.starts_with('-') ? 1 : 0;
  std::size_t end = digits_at;
  while (end < key.size() && key[end] >= '0' && key[end] <= '9') ++end;
  if (end == digits_at) return std::nullopt;
  // "0角色" passes, "007角色" and "-0角色" do not. Were they accepted, two different cache keys would
  // share one held slot.
  if (key[digits_at] == '0' && (end - digits_at > 1 || digits_at == 1)) return std::nullopt;
  const std::string_view suffix = key.substr(end);
  for (std::size_t kind = 0; kind < kDocumentSuffixes.size(); ++kind) {
    if (suffix != kDocumentSuffixes[kind]) continue;
    std::int32_t id = 0;
    // Reads from the start of the key so that the sign counts: for "-12角色" the digits begin at 1,
    // end is 3 and the id is -12. An id outside 32 bits, such as 2147483648, reports an error and
    // the key is treated as no document.
    auto [ptr, ec] = std::from_chars(key.data(), key.data() + end, id);
    if (ec != std::errc() || ptr != key.data() + end) return std::nullopt;
    return Key{id, kind};
  }
  return std::nullopt;
}

DocumentCache::Slot* DocumentCache::held_slot(const std::optional<Key>& key) {
  return const_cast<Slot*>(std::as_const(*this).held_slot(key));
}

// The caller must hold mutex_ for as long as it uses the pointer, since release and set_holding
// erase the entries. Null means the character is not held; a slot with present false means it is
// held and the document is known not to exist, which needs no question to the cache.
const DocumentCache::Slot* DocumentCache::held_slot(const std::optional<Key>& key) const {
  if (!key) return nullptr;
  auto it = held_.find(key->character_id);
  return it == held_.end() ? nullptr : &it->second.slots[key->kind];
}

// The value must carry a text or a document, because without a text the document is dereferenced.
// False means the caller has to leave the old value in place.
bool DocumentCache::fits(std::string_view key, const Value& value) const {
  // Each byte of a text is written as six at most, so most documents need no closer look;
  // and the UTF-8 text is never shorter than its GBK form.
  if (value.text ? value.text->size() <= core::CacheWriter::kItemLimit
                 : core::JsonTable::size_estimate(value.document->root()) * 6 <= core::CacheWriter::kItemLimit) {
    return true;
  }
  // The exact sizes are computed just for values the cheap test could not clear. The GBK form gets
  // its own chance: 100 common Chinese characters take 300 bytes in UTF-8 but 200 in GBK.
  const std::string text = value.utf8();
  if (text.size() <= core::CacheWriter::kItemLimit || core::utf8_to_gbk(text).size() <= core::CacheWriter::kItemLimit) {
    return true;
  }
  输出系统日志("缓存写入失败:" + std::string(key) + " 超过" + std::to_string(core::CacheWriter::kItemLimit) + "字节");
  return false;
}

// Replaces or removes a held document and queues the same change for the cache. The caller holds
// mutex_ and the character must be in held_, else at() throws. Queuing under the lock keeps the
// writer's order equal to the order of the slot's changes.
void DocumentCache::put(const Key& key, Slot& slot, std::optional<Value> value) {
  Held& held = held_.at(key.character_id);
  // The old size goes out before the new one comes in: a character at 1000 bytes whose slot
  // shrinks from 500 to 200 passes through 500 and ends at 700. The same steps keep bytes_ equal
  // to the sum over all characters.
  held.bytes -= slot.bytes;
  bytes_ -= slot.bytes;
  slot.version = ++next_version_;
  if (value) {
    const std::size_t bytes = memory_of(*value);
    slot.document = value->document;
    slot.text = value->text;
    slot.bytes = bytes;
    slot.present = true;
    held.bytes += bytes;
    bytes_ += bytes;
    // Comes last because it moves the value away; the slot shares the same text and document by
    // pointer.
    writer_.store(key_of(key.character_id, key.kind), std::move(*value), key.character_id);
  } else {
    // Resetting the slot would lose the new version, so it is carried across. A removal thus
    // changes the version just as a store does.
    const std::uint64_t version = slot.version;
    slot = Slot();
    slot.version = version;
    writer_.remove(key_of(key.character_id, key.kind), key.character_id);
  }
}

// Notes a write to a character that is being loaded, as the load may have read the older value
// already. An empty value records a removal, which differs from having no record for that kind.
// Without a running load nothing is kept.
void DocumentCache::remember_load_write(const std::optional<Key>& key, const std::optional<Value>& value) {
  if (!key) return;
  std::lock_guard lock(mutex_);
  auto it = loading_.find(key->character_id);
  if (it != loading_.end()) it->second.writes[key->kind] = LoadWrite{value};
}

// The way for keys without a held slot. If the writer still has a value waiting for a document
// key, the new one must join the queue: written directly, it would be overwritten when the older
// one is sent. In that case "stored" means queued.
core::CacheWrite DocumentCache::write_through(std::string_view key, const std::optional<Key>& parsed_key,
                                              std::optional<Value> value) {
  if (parsed_key && writer_.waiting(key)) {
    // Must precede the store below, which moves the value away.
    remember_load_write(parsed_key, value);
    if (value) {
      writer_.store(std::string(key), std::move(*value), parsed_key->character_id);
    } else {
      writer_.remove(std::string(key), parsed_key->character_id);
    }
    return answer(core::CacheWrite::Status::stored);
  }
  core::CacheWrite result = value ? client_.set(key, value->utf8()) : client_.erase(key);
  // A direct write that failed is not remembered, since hold would then take a value the cache
  // does not have.
  if (result.stored()) remember_load_write(parsed_key, value);
  return result;
}

bool DocumentCache::open(std::string_view host, std::string_view port) { return client_.open(host, port); }

core::CacheRead DocumentCache::read(std::string_view key) const {
  if (!document_key(key)) return client_.read(key);
  DocumentRead r = read_document(key, false);
  switch (r.status) {
    case core::CacheRead::Status::found: return found(r.utf8());
    case core::CacheRead::Status::absent: return absent();
    case core::CacheRead::Status::failed: break;
  }
  return core::CacheRead{core::CacheRead::Status::failed, {}, std::move(r.error)};
}

// Absent and failed both become nullopt; a caller that must tell them apart needs read.
std::optional<std::string> DocumentCache::get(std::string_view key) const {
  core::CacheRead r = read(key);
  if (!r.found()) return std::nullopt;
  return std::move(r.value);
}

std::string DocumentCache::get_text(std::string_view key) const { return get(key).value_or(std::string()); }

bool DocumentCache::exists(std::string_view key) const { return read_document(key, false).found(); }

std::vector<std::optional<std::string>> DocumentCache::get_many(std::span<const std::string> keys) const {
  std::vector<DocumentRead> reads = read_documents(keys);
  std::vector<std::optional<std::string>> values(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (reads[i].found()) values[i] = reads[i].utf8();
  }
  return values;
}

// Gives status, text and document of one key, asking the cache only when memory has no answer. The
// version is set from a held slot alone, and parse false leaves out the parsing for callers that
// want the text.
DocumentRead DocumentCache::read_document(std::string_view key, bool parse) const {
  const std::optional<Key> k = document_key(key);
  DocumentRead r;
  if (k) {
    {
      std::lock_guard lock(mutex_);
      if (const Slot* slot = held_slot(k)) {
        r.status = slot->present ? core::CacheRead::Status::found : core::CacheRead::Status::absent;
        // Copying the pointers is enough: a later put swaps the slot's pointers and leaves the
        // frozen document behind them unchanged, so the snapshot stays valid after the lock is
        // gone.
        r.document = slot->document;
        r.text = slot->text;
        r.version = slot->version;
        return r;
      }
    }
    // The character may have been released while its last write still waits. That value is newer
    // than the cache's, and a waiting removal has to read as absent although the cache may still
    // hold the entry.
    if (std::optional<core::CacheWriter::Pending> p = writer_.pending(key)) {
      if (!p->value) {
        r.status = core::CacheRead::Status::absent;
        return r;
      }
      r.status = core::CacheRead::Status::found;
      r.document = p->value->document;
      r.text = p->value->text;
      if (parse && !r.document) r.document = parsed(*r.text);
      return r;
    }
  }
  core::CacheRead cached = client_.read(key);
  r.status = cached.status;
  r.error = std::move(cached.error);
  if (!cached.found()) return r;
  r.text = std::make_shared<const std::string>(std::move(cached.value));
  // Text that is no JSON object leaves the document null while the status stays found, so callers
  // must check both.
  if (parse) r.document = parsed(*r.text);
  return r;
}

// Answers what memory knows and fetches the rest in one request. Results keep the order of the
// keys, and those fetched from the cache carry text without a parsed document.
std::vector<DocumentRead> DocumentCache::read_documents(std::span<const std::string> keys) const {
  std::vector<DocumentRead> reads(keys.size());
  std::vector<std::string> asked;
  std::vector<std::size_t> places;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::optional<Key> k = document_key(keys[i]);
    bool answered = false;
    if (k) {
      std::lock_guard lock(mutex_);
      answered = held_slot(k) != nullptr;
    }
    if (answered || (k && writer_.waiting(keys[i]))) {
      // Takes the lock anew. If the character was released since the check, read_document still
      // finds the waiting write or asks the cache itself.
      reads[i] = read_document(keys[i], false);
      continue;
    }
    asked.push_back(keys[i]);
    // Remembers where each answer belongs: with three keys of which the second is held, places is
    // {0, 2} and the second answer goes to reads[2].
    places.push_back(i);
  }
  if (asked.empty()) return reads;
  std::vector<core::CacheRead> cached = client_.read_many(asked);
  for (std::size_t j = 0; j < asked.size(); ++j) {
    DocumentRead& r = reads[places[j]];
    r.status = cached[j].status;
    r.error = std::move(cached[j].error);
    if (cached[j].found()) r.text = std::make_shared<const std::string>(std::move(cached[j].value));
  }
  return reads;
}

// For a held character the text is parsed before the lock is taken, so other threads do not wait
// for it. Text that does not parse is still stored, with a null document.
core::CacheWrite DocumentCache::set(std::string_view key, std::string_view value) {
  const std::optional<Key> k = document_key(key);
  if (k && holding()) {
    Value v = text_value(value);
    v.document = parsed(*v.text);
    std::lock_guard lock(mutex_);
    if (Slot* slot = held_slot(k)) {
      if (!fits(key, v)) return core::CacheWrite{core::CacheWrite::Status::failed, "too large", true};
      put(*k, *slot, std::move(v));
      return answer(core::CacheWrite::Status::stored);
    }
  }
  return write_through(key, k, text_value(value));
}

core::CacheWrite DocumentCache::set(std::string_view key, std::string_view value, std::uint32_t expiry_seconds) {
  // A document that expires would leave the character behind its held copy: none does.
  if (document_key(key)) return set(key, value);
  return client_.set(key, value, expiry_seconds);
}

// Refuses document keys, which have to go through their slot or the queue check in write_through,
// and values over the item limit. False means nothing was queued.
bool DocumentCache::store_behind(std::string key, std::string text, std::int32_t owner) {
  if (document_key(key)) return false;
  Value v = text_value(text);
  if (!fits(key, v)) return false;
  writer_.store(std::move(key), std::move(v), owner);
  return true;
}

core::CacheWrite DocumentCache::add(std::string_view key, std::string_view value) {
  const std::optional<Key> k = document_key(key);
  {
    std::lock_guard lock(mutex_);
    if (const Slot* slot = held_slot(k); slot != nullptr && slot->present) {
      return answer(core::CacheWrite::Status::not_stored);
    }
  }
  // For a held or waiting document the cache may lag behind memory, so its own add could decide
  // wrongly. The question is answered from memory instead, and set then takes the matching path.
  if (k && (held(k->character_id) || writer_.waiting(key))) {
    if (exists(key)) return answer(core::CacheWrite::Status::not_stored);
    return set(key, value);
  }
  core::CacheWrite result = client_.add(key, value);
  if (result.stored()) remember_load_write(k, text_value(value));
  return result;
}

core::CacheWrite DocumentCache::replace(std::string_view key, std::string_view value) {
  const std::optional<Key> k = document_key(key);
  // As in add, memory decides whether the entry exists when the cache may be behind.
  if (k && (held(k->character_id) || writer_.waiting(key))) {
    if (!exists(key)) return answer(core::CacheWrite::Status::not_stored);
    return set(key, value);
  }
  core::CacheWrite result = client_.replace(key, value);
  if (result.stored()) remember_load_write(k, text_value(value));
  return result;
}

// True when an entry was removed or its removal was queued; false when there was none or the cache
// did not carry it out.
bool DocumentCache::remove(std::string_view key) {
  const std::optional<Key> k = document_key(key);
  {
    std::lock_guard lock(mutex_);
    if (Slot* slot = held_slot(k)) {
      if (!slot->present) return false;
      // The slot itself stays and answers "absent" from now on, without a request to the cache.
      put(*k, *slot, std::nullopt);
      return true;
    }
  }
  // A removal is already waiting, so there is nothing left to remove.
  if (k && writer_.waiting(key) && !exists(key)) return false;
  return write_through(key, k, std::nullopt).stored();
}

std::optional<std::uint64_t> DocumentCache::increment(std::string_view key, std::uint32_t delta) const {
  return client_.increment(key, delta);
}

std::optional<std::uint64_t> DocumentCache::decrement(std::string_view key, std::uint32_t delta) const {
  return client_.decrement(key, delta);
}

// Stores a document without making its text when the character is held; the writer gets the frozen
// document. With only_present an absent entry is left absent, which is what 置角色 relies on to
// notice that it must write the row.
core::CacheWrite DocumentCache::store_document(std::string_view key, const core::JsonTable& document,
                                               bool only_present) {
  const std::optional<Key> k = document_key(key);
  if (k && holding()) {
    std::unique_lock lock(mutex_);
    if (const Slot* slot = held_slot(k)) {
      if (only_present && !slot->present) return answer(core::CacheWrite::Status::not_stored);
      // Frozen outside the lock: a large bag takes a while.
      lock.unlock();
      Value v{nullptr, core::JsonTable::frozen(document)};
      if (!fits(key, v)) return core::CacheWrite{core::CacheWrite::Status::failed, "too large", true};
      lock.lock();
      // Looked up again because the character may have been released, or the entry removed, while
      // the lock was open; the earlier pointer may be dangling. If it no longer qualifies, the
      // general path below decides afresh.
      if (Slot* now = held_slot(k); now != nullptr && (now->present || !only_present)) {
        put(*k, *now, std::move(v));
        return answer(core::CacheWrite::Status::stored);
      }
    }
  }
  // The lock has ended with its block by now, which matters because the calls from here on take
  // mutex_ themselves.
  if (only_present) return replace(key, document.dump());
  if (k && writer_.waiting(key)) return write_through(key, k, Value{nullptr, core::JsonTable::frozen(document)});
  return write_through(key, k, text_value(document.dump()));
}

core::CacheWrite DocumentCache::set_document(std::string_view key, const core::JsonTable& document) {
  return store_document(key, document, false);
}

core::CacheWrite DocumentCache::replace_document(std::string_view key, const core::JsonTable& document) {
  return store_document(key, document, true);
}

// Switching off drops the held documents without writing them. Changes made through put are
// already in the writer's queue, where reads find them until they are sent.
void DocumentCache::set_holding(bool on) {
  holding_ = on;
  if (on) return;
  std::lock_guard lock(mutex_);
  held_.clear();
  bytes_ = 0;
}

bool DocumentCache::held(std::int32_t character_id) const {
  std::lock_guard lock(mutex_);
  return held_.contains(character_id);
}

std::vector<std::int32_t> DocumentCache::held_characters() const {
  std::lock_guard lock(mutex_);
  std::vector<std::int32_t> ids;
  ids.reserve(held_.size());
  for (const auto& [id, held] : held_) ids.push_back(id);
  return ids;
}

// Fills in 0 for a character that is not held or has no such document, so a caller can spot
// changes by comparing numbers. If the spans differ in length, the surplus entries are not
// touched.
void DocumentCache::held_versions(std::span<const std::int32_t> character_ids, std::size_t kind,
                                  std::span<std::uint64_t> versions) const {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < character_ids.size() && i < versions.size(); ++i) {
    const auto it = held_.find(character_ids[i]);
    const bool present = it != held_.end() && kind < it->second.slots.size() && it->second.slots[kind].present;
    versions[i] = present ? it->second.slots[kind].version : 0;
  }
}

// Counts, since loads of one character may overlap: with two running, the first end_load lowers
// the count to 1 and the remembered writes survive for the second.
void DocumentCache::begin_load(std::int32_t character_id) {
  std::lock_guard lock(mutex_);
  ++loading_[character_id].count;
}

// Call it after hold: the last end_load erases the writes that hold looks for. One without a
// matching begin_load does nothing.
void DocumentCache::end_load(std::int32_t character_id) {
  std::lock_guard lock(mutex_);
  auto it = loading_.find(character_id);
  if (it != loading_.end() && --it->second.count <= 0) loading_.erase(it);
}

// Takes a loaded character into memory. True means all eight kinds are present afterwards; false
// can also mean holding is off, in which case nothing is taken. Kinds without a text are held as
// absent.
bool DocumentCache::hold(std::int32_t character_id, std::span<const LoadedDocument, 8> documents) {
  if (!holding()) return false;
  // Parsed before the lock is taken: a large bag takes a while.
  std::array<std::shared_ptr<const core::JsonTable>, 8> parsed_documents;
  for (std::size_t kind = 0; kind < 8; ++kind) {
    if (documents[kind].text) parsed_documents[kind] = parsed(*documents[kind].text);
  }
  std::lock_guard lock(mutex_);
  Held& held = held_[character_id];
  const Loading* loading = nullptr;
  if (auto it = loading_.find(character_id); it != loading_.end()) loading = &it->second;
  bool all = true;
  for (std::size_t kind = 0; kind < 8; ++kind) {
    Slot& slot = held.slots[kind];
    // A slot that is already filled may have changed since the load read its copy, so it wins.
    if (slot.present) continue;
    const LoadedDocument& loaded = documents[kind];
    const Key key{character_id, kind};
    std::optional<Value> value;
    bool write = false;
    if (loading != nullptr && loading->writes[kind]) {
      // Written during the load: in Memcached already, and newer than what the load read.
      // A removal gives way to a text from the database (what a fresh load would find).
      value = loading->writes[kind]->value;
      if (!value && loaded.text && !loaded.from_cache) {
        value = Value{std::make_shared<const std::string>(*loaded.text), parsed_documents[kind]};
        write = true;
      }
    } else if (loaded.text) {
      value = Value{std::make_shared<const std::string>(*loaded.text), parsed_documents[kind]};
      // Text that came from the cache needs no write; text from the database does, because the
      // cache lacks it.
      write = !loaded.from_cache;
    }
    if (!value) {
      all = false;
      continue;
    }
    // A write remembered from set or add carries its text alone, so its document is made here.
    if (!value->document && value->text) value->document = parsed(*value->text);
    if (write) {
      put(key, slot, std::move(value));
      continue;
    }
    // The cache has this value already, so it is kept without queuing a write.
    keep(held, slot, *value);
  }
  return all;
}

// Like hold, but for documents that are already frozen: no text is kept and no write is queued.
// Slots already present stay as they are.
bool DocumentCache::hold_snapshots(std::int32_t character_id,
                                   std::span<const std::shared_ptr<const core::JsonTable>, 8> documents) {
  if (!holding()) return false;
  std::lock_guard lock(mutex_);
  Held& held = held_[character_id];
  bool all = true;
  for (std::size_t kind = 0; kind < 8; ++kind) {
    Slot& slot = held.slots[kind];
    if (slot.present) continue;
    if (!documents[kind]) {
      all = false;
      continue;
    }
    keep(held, slot, Value{nullptr, documents[kind]});
  }
  return all;
}

// Fills a slot without telling the writer. The slot must be empty, as both callers check: the size
// is added without taking an old one off, so a filled slot would be counted twice. Needs mutex_
// held.
void DocumentCache::keep(Held& held, Slot& slot, const Value& value) {
  const std::size_t size = memory_of(value);
  slot.document = value.document;
  slot.text = value.text;
  slot.version = ++next_version_;
  slot.bytes = size;
  slot.present = true;
  held.bytes += size;
  bytes_ += size;
}

// Forgets the character in memory and leaves its queued writes alone, so a read right afterwards
// still gets the newest value from the writer.
void DocumentCache::release(std::int32_t character_id) {
  std::lock_guard lock(mutex_);
  auto it = held_.find(character_id);
  if (it == held_.end()) return;
  bytes_ -= it->second.bytes;
  held_.erase(it);
}

// Removes an entry if it is still the one the caller saw, so that a change made meanwhile is not
// lost. For a held slot the comparison and the removal happen under one lock.
DocumentCache::RemoveResult DocumentCache::remove_if_unchanged(std::string_view key,
                                                               std::optional<std::uint64_t> version,
                                                               const std::string& text) {
  const std::optional<Key> k = document_key(key);
  {
    std::lock_guard lock(mutex_);
    if (Slot* slot = held_slot(k)) {
      if (!slot->present) return RemoveResult::absent;
      // The version spares dumping a document that has no kept text. Without one, and for
      // characters not held, the texts are compared.
      const bool same = version ? *version == slot->version
                                : (slot->text ? *slot->text : slot->document->dump()) == text;
      if (!same) return RemoveResult::changed;
      put(*k, *slot, std::nullopt);
      return RemoveResult::removed;
    }
  }
  std::optional<std::string> now = get(key);
  if (!now) return RemoveResult::absent;
  if (*now != text) return RemoveResult::changed;
  remove(key);
  return RemoveResult::removed;
}

bool DocumentCache::wait_written(std::chrono::milliseconds limit) { return writer_.wait_idle(limit); }

std::vector<std::int32_t> DocumentCache::unwritten() const { return writer_.waiting_owners(); }

void DocumentCache::after_written(std::int32_t character_id, std::function<void()> done) {
  // Posting moves the callback onto the logic executor instead of running it inside the writer's
  // call. The lambda is mutable because a const capture could not be moved from.
  writer_.when_taken(character_id, [done = std::move(done)]() mutable { core::post_logic(std::move(done)); });
}

std::string DocumentCache::unwritten_reason(std::int32_t character_id) const {
  const std::string error = writer_.last_error(character_id);
  return error.empty() ? "缓存写入未完成" : "缓存写入失败 " + error;
}

DocumentCache::Stats DocumentCache::stats() const {
  Stats s;
  // Taken before the lock, so the writer's figures and the held ones may stem from slightly
  // different moments.
  s.writer = writer_.stats();
  std::lock_guard lock(mutex_);
  s.characters = held_.size();
  s.bytes = bytes_;
  for (const auto& [id, held] : held_) s.largest = std::max(s.largest, held.bytes);
  return s;
}

// Queues every present document again. Holding the lock throughout keeps a concurrent put from
// being queued first and then overwritten by the older value. Absent slots are skipped, as an
// emptied cache has nothing to remove.
void DocumentCache::rewrite_all() {
  std::lock_guard lock(mutex_);
  for (const auto& [id, held] : held_) {
    for (std::size_t kind = 0; kind < 8; ++kind) {
      const Slot& slot = held.slots[kind];
      if (slot.present) writer_.store(key_of(id, kind), Value{slot.text, slot.document}, id);
    }
  }
}

}  // namespace character
