// A client of one Memcached server. Keys and values are UTF-8 in this interface and GBK
// on the wire, because the login front end and the operators' tools read and write the
// same entries in GBK. Entries never expire. Every method may be called from any thread:
// each call borrows a connection handle from a small pool of its own.
//
// A request that fails (the server unreachable, an error answer such as a full cache
// started with -M) is logged here, "缓存读取失败:" or "缓存写入失败:" with the key and the
// reason; while every request fails, one line a second at most, counting the others.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// What a read found. A failed read is no absent key: a caller that falls back to the
// database for an absent key must not for a failed one, or an older row would pass for
// the newer text that the cache may still hold.
struct CacheRead {
  enum class Status { found, absent, failed };
  Status status = Status::failed;
  std::string value;  // the stored text, when found
  std::string error;  // why, when failed

  bool found() const { return status == Status::found; }
  bool absent() const { return status == Status::absent; }
  bool failed() const { return status == Status::failed; }
};

// What a write did. not_stored is an answer about the entry (add found the key present,
// replace found it absent); failed means nothing is known of the entry.
struct CacheWrite {
  enum class Status { stored, not_stored, failed };
  Status status = Status::failed;
  std::string error;  // why, when failed
  // The cache refused the value for its size (past the item limit): trying again with the
  // same value cannot succeed.
  bool too_large = false;

  bool stored() const { return status == Status::stored; }
  bool not_stored() const { return status == Status::not_stored; }
  bool failed() const { return status == Status::failed; }
  explicit operator bool() const { return stored(); }
};

class CacheClient {
 public:
  CacheClient();
  ~CacheClient();
  CacheClient(const CacheClient&) = delete;
  CacheClient& operator=(const CacheClient&) = delete;

  // Points the client at host:port. Nothing is connected yet: a server that cannot be
  // reached shows only when an entry is read or written. False when the address is
  // unusable (no port). Opening again drops the handles of the previous server.
  bool open(std::string_view host, std::string_view port);

  CacheRead read(std::string_view key) const;
  // For callers to whom a failed read and an absent key mean the same (nothing to open,
  // nothing to save): the stored text, or nullopt.
  std::optional<std::string> get(std::string_view key) const;
  // The stored text; an absent key (or a failed read) gives the empty text.
  std::string get_text(std::string_view key) const;
  bool exists(std::string_view key) const;
  // Several entries in one request: the stored text of each key, in the keys' order;
  // nullopt for a key that is absent or unusable. When the request itself fails (the
  // server unreachable), every entry is nullopt, as get would answer.
  std::vector<std::optional<std::string>> get_many(std::span<const std::string> keys) const;
  // The same request, each key with the status read gives: found, absent, or failed (all
  // of them when the request itself fails).
  std::vector<CacheRead> read_many(std::span<const std::string> keys) const;

  // Bytes as they stand, without the text conversion (finished packets): the value of the
  // read is the stored bytes. The key is a text as everywhere.
  CacheRead read_bytes(std::string_view key) const;
  CacheWrite set_bytes(std::string_view key, std::span<const std::uint8_t> bytes, std::uint32_t expiry_seconds) const;

  CacheWrite set(std::string_view key, std::string_view value) const;
  // The same, the entry dropped by the cache that many seconds later (up to 30 days).
  CacheWrite set(std::string_view key, std::string_view value, std::uint32_t expiry_seconds) const;
  // Stores only when the key is absent / only when it is present, in one step.
  CacheWrite add(std::string_view key, std::string_view value) const;
  CacheWrite replace(std::string_view key, std::string_view value) const;
  // True when the key was removed; false when it was absent or the request failed.
  bool remove(std::string_view key) const;
  // The same, telling an absent key (not_stored) from a failed request.
  CacheWrite erase(std::string_view key) const;

  // Counters. An absent key is created holding delta (increment) or 0 (decrement);
  // Memcached stops a decrement at 0. The result is the new value.
  std::optional<std::uint64_t> increment(std::string_view key, std::uint32_t delta = 1) const;
  std::optional<std::uint64_t> decrement(std::string_view key, std::uint32_t delta = 1) const;

  // Memcached refuses keys longer than 250 bytes and keys holding blanks or control
  // bytes; such a key would also split the text protocol's command line, so it is never
  // sent. Checked on the GBK form.
  static bool usable_key(std::string_view gbk_key);

  struct Impl;  // the handle pool; opaque outside the implementation

 private:
  CacheRead read_as(std::string_view key, bool text) const;

  std::unique_ptr<Impl> impl_;
};

}  // namespace core
