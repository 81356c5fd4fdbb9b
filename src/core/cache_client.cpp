#include "core/cache_client.h"

#include <libmemcached/memcached.h>

#include <algorithm>
#include <chrono>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/log.h"
#include "core/text.h"

namespace core {

namespace {

// The failure lines of one kind. During an outage every request fails; one line a second
// is enough to say so, and it counts the requests that failed since the last line.
class FailureLog {
 public:
  explicit FailureLog(std::string_view what) : what_(what) {}

  void report(std::string_view key, std::string_view error) {
    const auto now = std::chrono::steady_clock::now();
    std::uint64_t others = 0;
    {
      std::lock_guard lock(mutex_);
      if (logged_ && now - last_ < std::chrono::seconds(1)) {
        ++suppressed_;
        return;
      }
      logged_ = true;
      last_ = now;
      others = std::exchange(suppressed_, 0);
    }
    std::string line = what_;
    line += key;
    line += ' ';
    line += error;
    if (others > 0) line += " (此前另有" + std::to_string(others) + "次)";
    输出系统日志(line);
  }

 private:
  std::string what_;
  std::mutex mutex_;
  bool logged_ = false;
  std::chrono::steady_clock::time_point last_;
  std::uint64_t suppressed_ = 0;
};

}  // namespace

struct CacheClient::Impl {
  FailureLog read_failures{"缓存读取失败:"};
  FailureLog write_failures{"缓存写入失败:"};
  std::mutex mutex;
  // The configured handle; never used for requests, only cloned.
  memcached_st* master = nullptr;
  std::vector<memcached_st*> idle;
  // Handles borrowed before a re-open belong to the old server and are freed on return.
  std::uint64_t generation = 0;

  ~Impl() { drop_all(); }

  void drop_all() {
    for (memcached_st* h : idle) memcached_free(h);
    idle.clear();
    if (master != nullptr) memcached_free(master);
    master = nullptr;
  }
};

namespace {

// A handle borrowed from the pool for one request. A handle whose request failed on the
// connection is freed rather than returned: a fresh clone starts without the failure
// counts that would otherwise keep a restarted server marked as dead.
class Borrowed {
 public:
  explicit Borrowed(CacheClient::Impl& impl) : impl_(impl) {
    std::lock_guard lock(impl_.mutex);
    generation_ = impl_.generation;
    if (!impl_.idle.empty()) {
      handle_ = impl_.idle.back();
      impl_.idle.pop_back();
    } else if (impl_.master != nullptr) {
      handle_ = memcached_clone(nullptr, impl_.master);
    }
  }
  ~Borrowed() {
    if (handle_ == nullptr) return;
    std::lock_guard lock(impl_.mutex);
    if (broken_ || generation_ != impl_.generation) {
      memcached_free(handle_);
    } else {
      impl_.idle.push_back(handle_);
    }
  }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;

  memcached_st* get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

  // Answers that are about the entry, not the connection. A full cache (-M) and a value
  // past the item size refuse the entry and keep the connection.
  void check(memcached_return_t rc) {
    switch (rc) {
      case MEMCACHED_SUCCESS:
      case MEMCACHED_NOTFOUND:
      case MEMCACHED_NOTSTORED:
      case MEMCACHED_DATA_EXISTS:
      case MEMCACHED_STORED:
      case MEMCACHED_DELETED:
      case MEMCACHED_END:
      case MEMCACHED_E2BIG:
      case MEMCACHED_SERVER_MEMORY_ALLOCATION_FAILURE:
        break;
      default:
        broken_ = true;
    }
  }

  // The reason of a failed request, for the log: the answer's name, and what the client
  // library knows more of it (the system error of a refused connection).
  std::string error(memcached_return_t rc) const {
    if (handle_ == nullptr) return "no server";
    std::string text = memcached_strerror(handle_, rc);
    if (memcached_last_error(handle_) != MEMCACHED_SUCCESS) {
      const char* detail = memcached_last_error_message(handle_);
      if (detail != nullptr && *detail != '\0' && text != detail) text += std::string(" (") + detail + ")";
    }
    return text;
  }

 private:
  CacheClient::Impl& impl_;
  memcached_st* handle_ = nullptr;
  std::uint64_t generation_ = 0;
  bool broken_ = false;
};

using StoreFn = memcached_return_t (*)(memcached_st*, const char*, size_t, const char*, size_t, time_t, uint32_t);

}  // namespace

CacheClient::CacheClient() : impl_(std::make_unique<Impl>()) {}
CacheClient::~CacheClient() = default;

bool CacheClient::usable_key(std::string_view gbk_key) {
  if (gbk_key.empty() || gbk_key.size() > 250) return false;
  for (unsigned char c : gbk_key) {
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool CacheClient::open(std::string_view host, std::string_view port) {
  int port_number = 0;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), port_number);
  bool port_ok = ec == std::errc{} && end == port.data() + port.size() && port_number > 0 && port_number < 65536;

  std::lock_guard lock(impl_->mutex);
  impl_->drop_all();
  ++impl_->generation;
  if (!port_ok || host.empty()) return false;
  memcached_st* m = memcached_create(nullptr);
  if (m == nullptr) return false;
  std::string host_text(host);
  if (memcached_server_add(m, host_text.c_str(), static_cast<in_port_t>(port_number)) != MEMCACHED_SUCCESS) {
    memcached_free(m);
    return false;
  }
  memcached_behavior_set(m, MEMCACHED_BEHAVIOR_NO_BLOCK, 1);
  memcached_behavior_set(m, MEMCACHED_BEHAVIOR_TCP_NODELAY, 1);
  impl_->master = m;
  return true;
}

CacheRead CacheClient::read(std::string_view key) const { return read_as(key, true); }

CacheRead CacheClient::read_bytes(std::string_view key) const { return read_as(key, false); }

CacheRead CacheClient::read_as(std::string_view key, bool text) const {
  CacheRead result;
  std::string k = utf8_to_gbk(key);
  // No entry can be stored under such a key.
  if (!usable_key(k)) {
    result.status = CacheRead::Status::absent;
    return result;
  }
  Borrowed h(*impl_);
  if (!h) {
    result.error = "no server";
    impl_->read_failures.report(key, result.error);
    return result;
  }
  std::size_t length = 0;
  std::uint32_t flags = 0;
  memcached_return_t rc = MEMCACHED_FAILURE;
  char* value = memcached_get(h.get(), k.data(), k.size(), &length, &flags, &rc);
  h.check(rc);
  if (rc == MEMCACHED_NOTFOUND) {
    std::free(value);
    result.status = CacheRead::Status::absent;
    return result;
  }
  if (rc != MEMCACHED_SUCCESS) {
    std::free(value);
    result.error = h.error(rc);
    impl_->read_failures.report(key, result.error);
    return result;
  }
  std::string stored(value != nullptr ? value : "", value != nullptr ? length : 0);
  std::free(value);
  result.status = CacheRead::Status::found;
  result.value = text ? gbk_to_utf8(stored) : std::move(stored);
  return result;
}

std::optional<std::string> CacheClient::get(std::string_view key) const {
  CacheRead r = read(key);
  if (!r.found()) return std::nullopt;
  return std::move(r.value);
}

std::string CacheClient::get_text(std::string_view key) const { return get(key).value_or(std::string()); }

bool CacheClient::exists(std::string_view key) const { return read(key).found(); }

std::vector<std::optional<std::string>> CacheClient::get_many(std::span<const std::string> keys) const {
  std::vector<CacheRead> reads = read_many(keys);
  std::vector<std::optional<std::string>> values(keys.size());
  for (std::size_t i = 0; i < reads.size(); ++i) {
    if (reads[i].found()) values[i] = std::move(reads[i].value);
  }
  return values;
}

std::vector<CacheRead> CacheClient::read_many(std::span<const std::string> keys) const {
  std::vector<CacheRead> values(keys.size());
  for (CacheRead& v : values) v.status = CacheRead::Status::absent;
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // Each GBK key is sent once; a key asked more than once answers at each of its places,
  // chained from the first through next.
  std::vector<std::string> gbk(keys.size());
  std::unordered_map<std::string_view, std::size_t> first;
  first.reserve(keys.size());
  std::vector<std::size_t> next(keys.size(), kNone);
  std::vector<const char*> key_data;
  std::vector<std::size_t> key_sizes;
  key_data.reserve(keys.size());
  key_sizes.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    gbk[i] = utf8_to_gbk(keys[i]);
    if (!usable_key(gbk[i])) continue;
    auto [place, fresh] = first.try_emplace(gbk[i], i);
    if (!fresh) {
      std::size_t j = place->second;
      while (next[j] != kNone) j = next[j];
      next[j] = i;
      continue;
    }
    key_data.push_back(gbk[i].data());
    key_sizes.push_back(gbk[i].size());
  }
  if (key_data.empty()) return values;

  // The whole request failed: no key can be told absent.
  const auto fail_all = [&](const std::string& error) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (first.contains(gbk[i])) values[i] = CacheRead{CacheRead::Status::failed, {}, error};
    }
  };
  Borrowed h(*impl_);
  if (!h) {
    impl_->read_failures.report(keys.front(), "no server");
    fail_all("no server");
    return values;
  }
  memcached_return_t rc = memcached_mget(h.get(), key_data.data(), key_sizes.data(), key_data.size());
  h.check(rc);
  if (rc != MEMCACHED_SUCCESS) {
    const std::string error = h.error(rc);
    impl_->read_failures.report(keys.front(), error);
    fail_all(error);
    return values;
  }
  // Started from nullptr, the result lives in the handle, which reuses and clears it.
  memcached_result_st* r = nullptr;
  while ((r = memcached_fetch_result(h.get(), r, &rc)) != nullptr) {
    std::string_view k(memcached_result_key_value(r), memcached_result_key_length(r));
    auto place = first.find(k);
    if (place == first.end()) continue;
    std::size_t i = place->second;
    values[i].status = CacheRead::Status::found;
    values[i].value = gbk_to_utf8(std::string_view(memcached_result_value(r), memcached_result_length(r)));
    for (std::size_t j = next[i]; j != kNone; j = next[j]) values[j] = values[i];
  }
  const bool failed = rc != MEMCACHED_END && rc != MEMCACHED_SUCCESS && rc != MEMCACHED_NOTFOUND;
  h.check(rc);
  if (failed) {
    const std::string error = h.error(rc);
    impl_->read_failures.report(keys.front(), error);
    fail_all(error);
  }
  return values;
}

namespace {

// The stored value as the caller gives it: a text (GBK in the cache) or the bytes.
enum class Form { text, bytes };

// Memcached reads an expiry beyond 30 days as a point in time: keep within a relative one.
std::uint32_t relative_expiry(std::uint32_t seconds) { return std::min<std::uint32_t>(seconds, 30 * 24 * 3600); }

CacheWrite store(CacheClient::Impl& impl, StoreFn fn, std::string_view key, std::string_view value,
                 std::uint32_t expiry = 0, Form form = Form::text) {
  CacheWrite result;
  std::string k = utf8_to_gbk(key);
  if (!CacheClient::usable_key(k)) {
    result.error = "unusable key";
  } else {
    std::string v = form == Form::text ? utf8_to_gbk(value) : std::string(value);
    Borrowed h(impl);
    if (!h) {
      result.error = "no server";
    } else {
      memcached_return_t rc = fn(h.get(), k.data(), k.size(), v.data(), v.size(), static_cast<time_t>(expiry), 0);
      h.check(rc);
      if (rc == MEMCACHED_SUCCESS || rc == MEMCACHED_STORED) {
        result.status = CacheWrite::Status::stored;
      } else if (rc == MEMCACHED_NOTSTORED || rc == MEMCACHED_DATA_EXISTS) {
        result.status = CacheWrite::Status::not_stored;
      } else {
        result.error = h.error(rc);
        result.too_large = rc == MEMCACHED_E2BIG;
      }
    }
  }
  if (result.failed()) impl.write_failures.report(key, result.error);
  return result;
}

}  // namespace

CacheWrite CacheClient::set(std::string_view key, std::string_view value) const {
  return store(*impl_, memcached_set, key, value);
}

CacheWrite CacheClient::set(std::string_view key, std::string_view value, std::uint32_t expiry_seconds) const {
  return store(*impl_, memcached_set, key, value, relative_expiry(expiry_seconds));
}

CacheWrite CacheClient::set_bytes(std::string_view key, std::span<const std::uint8_t> bytes,
                                  std::uint32_t expiry_seconds) const {
  const std::string_view value(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return store(*impl_, memcached_set, key, value, relative_expiry(expiry_seconds), Form::bytes);
}

CacheWrite CacheClient::add(std::string_view key, std::string_view value) const {
  return store(*impl_, memcached_add, key, value);
}

CacheWrite CacheClient::replace(std::string_view key, std::string_view value) const {
  return store(*impl_, memcached_replace, key, value);
}

bool CacheClient::remove(std::string_view key) const { return erase(key).stored(); }

CacheWrite CacheClient::erase(std::string_view key) const {
  CacheWrite result;
  std::string k = utf8_to_gbk(key);
  // No entry can be stored under such a key.
  if (!usable_key(k)) {
    result.status = CacheWrite::Status::not_stored;
    return result;
  }
  Borrowed h(*impl_);
  if (!h) {
    result.error = "no server";
    impl_->write_failures.report(key, result.error);
    return result;
  }
  memcached_return_t rc = memcached_delete(h.get(), k.data(), k.size(), 0);
  h.check(rc);
  if (rc == MEMCACHED_SUCCESS) {
    result.status = CacheWrite::Status::stored;
  } else if (rc == MEMCACHED_NOTFOUND) {
    result.status = CacheWrite::Status::not_stored;
  } else {
    result.error = h.error(rc);
    impl_->write_failures.report(key, result.error);
  }
  return result;
}

namespace {

using CountFn = memcached_return_t (*)(memcached_st*, const char*, size_t, uint32_t, uint64_t*);

std::optional<std::uint64_t> count(CacheClient::Impl& impl, CountFn fn, std::string_view key, std::uint32_t delta,
                                   std::uint64_t initial) {
  std::string k = utf8_to_gbk(key);
  if (!CacheClient::usable_key(k)) return std::nullopt;
  Borrowed h(impl);
  if (!h) return std::nullopt;
  // The text protocol has no "create when absent"; add the initial value, and when
  // another client created the key in between, count on what it made.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::uint64_t value = 0;
    memcached_return_t rc = fn(h.get(), k.data(), k.size(), delta, &value);
    h.check(rc);
    if (rc == MEMCACHED_SUCCESS) return value;
    if (rc != MEMCACHED_NOTFOUND) return std::nullopt;
    std::string text = std::to_string(initial);
    rc = memcached_add(h.get(), k.data(), k.size(), text.data(), text.size(), 0, 0);
    h.check(rc);
    if (rc == MEMCACHED_SUCCESS) return initial;
    if (rc != MEMCACHED_NOTSTORED) return std::nullopt;
  }
  return std::nullopt;
}

memcached_return_t increment_fn(memcached_st* m, const char* k, size_t n, uint32_t d, uint64_t* v) {
  return memcached_increment(m, k, n, d, v);
}
memcached_return_t decrement_fn(memcached_st* m, const char* k, size_t n, uint32_t d, uint64_t* v) {
  return memcached_decrement(m, k, n, d, v);
}

}  // namespace

std::optional<std::uint64_t> CacheClient::increment(std::string_view key, std::uint32_t delta) const {
  return count(*impl_, increment_fn, key, delta, delta);
}

std::optional<std::uint64_t> CacheClient::decrement(std::string_view key, std::uint32_t delta) const {
  return count(*impl_, decrement_fn, key, delta, 0);
}

}  // namespace core
