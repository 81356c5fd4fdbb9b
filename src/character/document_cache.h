// The document cache as the game sees it. Memcached holds every online character's
// documents under its id followed by "角色", "宠物", "背包", "守护", "任务", "技能", "邮件"
// or "hy"; the login front end and the operators' tools read them there, and they are
// what survives a crash of this process.
//
// While a character is held (from the load at its entry until its logout's save has
// removed its keys), this layer keeps its eight documents in memory, parsed, and serves
// every read and write of them from there: no reader waits on Memcached and no document
// is parsed again. Each change is written behind to Memcached under the same key with the
// same text, by a writer of its own (core/cache_writer.h), in the order of the changes.
// Until the writer has sent a key's last change, reads of the key (also once the
// character is no longer held) take the writer's word over Memcached's, and later
// writes queue behind it.
//
// Every other key (login entries, "在线", dialogs, characters not held) goes to Memcached
// as it is asked. With holding off ("//gs.文档常驻" 0), so do the eight documents:
// for deployments whose own tools change online characters' documents in the cache.
//
// A held document is an immutable snapshot: a reader gets a shared pointer to it (a view,
// no copy), or copies it to change it; a write replaces the snapshot whole. Every method
// may be called from any thread.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/cache_client.h"
#include "core/cache_writer.h"
#include "core/json_table.h"

namespace character {

// The eight documents of a character, by key suffix, in the order a save writes them.
inline constexpr std::array<std::string_view, 8> kDocumentSuffixes = {"角色", "宠物", "背包", "守护",
                                                                      "任务", "技能", "邮件", "hy"};

// One document as read.
struct DocumentRead {
  core::CacheRead::Status status = core::CacheRead::Status::failed;
  // The text as a JSON object, when it is one (and parsing was asked for).
  std::shared_ptr<const core::JsonTable> document;
  // The text itself, when the layer has it as text: a text that was written as text, or
  // one read from Memcached.
  std::shared_ptr<const std::string> text;
  // Held in memory: the entry's version, which changes with every write of the key.
  std::optional<std::uint64_t> version;
  std::string error;  // when failed

  bool found() const { return status == core::CacheRead::Status::found; }
  bool absent() const { return status == core::CacheRead::Status::absent; }
  bool failed() const { return status == core::CacheRead::Status::failed; }
  // The stored text, serialised from the document when need be.
  std::string utf8() const;
};

// A document the load found for a character: its text, and whether it came from
// Memcached (then nothing needs writing) or from the database or a kept write.
struct LoadedDocument {
  std::optional<std::string> text;
  bool from_cache = false;
};

class DocumentCache {
 public:
  DocumentCache();
  DocumentCache(const DocumentCache&) = delete;
  DocumentCache& operator=(const DocumentCache&) = delete;

  // As core::CacheClient.
  bool open(std::string_view host, std::string_view port);
  core::CacheRead read(std::string_view key) const;
  std::optional<std::string> get(std::string_view key) const;
  std::string get_text(std::string_view key) const;
  bool exists(std::string_view key) const;
  std::vector<std::optional<std::string>> get_many(std::span<const std::string> keys) const;
  core::CacheWrite set(std::string_view key, std::string_view value);
  // An entry that expires is never one of the eight documents: straight to Memcached.
  core::CacheWrite set(std::string_view key, std::string_view value, std::uint32_t expiry_seconds);
  // Writes a key that is no character document behind, on the documents' one writer: the
  // caller never waits for Memcached, and the writes of one key reach it in the order
  // given. owner: the character the entry belongs to (its writes wait among that
  // character's, see unwritten()). False, writing nothing, for a character document's key
  // (those go through set) and for a text past the item limit.
  bool store_behind(std::string key, std::string text, std::int32_t owner);
  core::CacheWrite add(std::string_view key, std::string_view value);
  core::CacheWrite replace(std::string_view key, std::string_view value);
  bool remove(std::string_view key);
  std::optional<std::uint64_t> increment(std::string_view key, std::uint32_t delta = 1) const;
  std::optional<std::uint64_t> decrement(std::string_view key, std::uint32_t delta = 1) const;

  // Documents as JSON. A held document is read without a copy and without a parse.
  // Without parse, a document read from Memcached comes as text only.
  DocumentRead read_document(std::string_view key, bool parse = true) const;
  // Several at once: held ones from memory, the others in one Memcached request, as text.
  std::vector<DocumentRead> read_documents(std::span<const std::string> keys) const;
  // As set and replace, with a frozen copy of the document kept (no text is made here).
  core::CacheWrite set_document(std::string_view key, const core::JsonTable& document);
  core::CacheWrite replace_document(std::string_view key, const core::JsonTable& document);

  // The setting: whether characters are held at all. Switched off, every held character
  // is let go (its writes still reach Memcached first).
  bool holding() const { return holding_.load(); }
  void set_holding(bool on);
  bool held(std::int32_t character_id) const;
  std::vector<std::int32_t> held_characters() const;
  // The versions of several characters' held documents of one kind (an index into
  // kDocumentSuffixes), in one look: 0 for a character not held or without that document.
  // A version changes with every write of the document and never comes back, so a value
  // derived from a document stays good while its version is the same.
  void held_versions(std::span<const std::int32_t> character_ids, std::size_t kind,
                     std::span<std::uint64_t> versions) const;

  // The load of a character that is not held: between begin and end, writes of its keys
  // (which go to Memcached) are remembered, so that hold() keeps them over the older texts
  // the load read.
  void begin_load(std::int32_t character_id);
  void end_load(std::int32_t character_id);
  // Holds the character (with holding on): each document not held yet takes the text
  // loaded for it (a write made during the load wins), and what did not come from
  // Memcached is written there. True when all eight are held afterwards.
  bool hold(std::int32_t character_id, std::span<const LoadedDocument, 8> documents);
  // Holds the character (with holding on) from documents this layer served before (the
  // immutable snapshots read_document gives): each document not held yet takes its
  // snapshot as it is, shared, neither parsed nor copied, and nothing is written to
  // Memcached. For a caller that puts a character back as it was read. True when all
  // eight are held afterwards.
  bool hold_snapshots(std::int32_t character_id, std::span<const std::shared_ptr<const core::JsonTable>, 8> documents);
  // Lets the character go: its keys are served by Memcached again (behind its queued writes).
  void release(std::int32_t character_id);

  // For a save that removes what it wrote: removes the key when it still holds what was
  // read (the same version when held, else the same text).
  enum class RemoveResult { removed, changed, absent };
  RemoveResult remove_if_unchanged(std::string_view key, std::optional<std::uint64_t> version,
                                   const std::string& text);

  // The writer: waits until every change is in Memcached; the characters whose changes
  // are not, and why (the last failure).
  bool wait_written(std::chrono::milliseconds limit);
  std::vector<std::int32_t> unwritten() const;
  // Posts 完成 to the logic executor once Memcached has taken every change of the
  // character queued so far (at once when none waits). unwritten() is a snapshot; this is
  // for a step that must come after the changes it made.
  void after_written(std::int32_t character_id, std::function<void()> done);
  std::string unwritten_reason(std::int32_t character_id) const;

  struct Stats {
    std::size_t characters = 0;  // held
    std::size_t bytes = 0;       // the memory their documents take
    std::size_t largest = 0;     // the memory of the largest character's documents
    core::CacheWriter::Stats writer;
  };
  Stats stats() const;

  // The Memcached client itself, for code that must not be served from memory.
  const core::CacheClient& client() const { return client_; }

  // A character's document key: the id in decimal followed by one of the eight suffixes.
  struct Key {
    std::int32_t character_id;
    std::size_t kind;  // index into kDocumentSuffixes
  };
  static std::optional<Key> document_key(std::string_view key);

 private:
  struct Slot {
    std::shared_ptr<const core::JsonTable> document;
    std::shared_ptr<const std::string> text;
    std::uint64_t version = 0;
    std::size_t bytes = 0;
    bool present = false;
  };
  struct Held {
    std::array<Slot, 8> slots;
    std::size_t bytes = 0;
  };
  // A write made to a loading character's key: the value, or its removal.
  struct LoadWrite {
    std::optional<core::CacheWriter::Value> value;
  };
  struct Loading {
    int count = 0;
    std::array<std::optional<LoadWrite>, 8> writes;
  };

  // Under mutex_. The held slot of a key, or nullptr when the character is not held.
  Slot* held_slot(const std::optional<Key>& key);
  const Slot* held_slot(const std::optional<Key>& key) const;
  // Replaces a held slot's content and queues the write (a removal without value).
  void put(const Key& key, Slot& slot, std::optional<core::CacheWriter::Value> value);
  // Fills an empty held slot with what Memcached holds already: nothing is queued.
  void keep(Held& held, Slot& slot, const core::CacheWriter::Value& value);
  // A write of a key that is not held: queued behind the key's writes that wait, else sent.
  core::CacheWrite write_through(std::string_view key, const std::optional<Key>& parsed,
                                 std::optional<core::CacheWriter::Value> value);
  void remember_load_write(const std::optional<Key>& key, const std::optional<core::CacheWriter::Value>& value);
  // False (logged) when the value's text would pass the cache's item limit.
  bool fits(std::string_view key, const core::CacheWriter::Value& value) const;
  core::CacheWrite store_document(std::string_view key, const core::JsonTable& document, bool only_present);
  void rewrite_all();

  core::CacheClient client_;
  core::CacheWriter writer_{client_};
  mutable std::mutex mutex_;
  std::atomic<bool> holding_{true};
  std::unordered_map<std::int32_t, Held> held_;
  std::unordered_map<std::int32_t, Loading> loading_;
  std::uint64_t next_version_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace character
