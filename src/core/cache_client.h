// A client of one Memcached server. Keys and values are UTF-8 in this interface and GBK
// on the wire, because the login front end and the operators' tools read and write the
// same entries in GBK. Entries never expire. Every method may be called from any thread:
// each call borrows a connection handle from a small pool of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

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

  // The stored text, or nullopt when the key is absent (or the server unreachable).
  std::optional<std::string> get(std::string_view key) const;
  // The stored text; an absent key gives the empty text.
  std::string get_text(std::string_view key) const;
  bool exists(std::string_view key) const;
  // Several entries in one request: the stored text of each key, in the keys' order;
  // nullopt for a key that is absent or unusable. When the request itself fails (the
  // server unreachable), every entry is nullopt, as get would answer.
  std::vector<std::optional<std::string>> get_many(std::span<const std::string> keys) const;

  bool set(std::string_view key, std::string_view value) const;
  // Stores only when the key is absent / only when it is present, in one step.
  bool add(std::string_view key, std::string_view value) const;
  bool replace(std::string_view key, std::string_view value) const;
  bool remove(std::string_view key) const;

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
  std::unique_ptr<Impl> impl_;
};

}  // namespace core
