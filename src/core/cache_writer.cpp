#include "core/cache_writer.h"

#include <algorithm>
#include <utility>

#include "core/log.h"
#include "core/text.h"

namespace core {

namespace {

// How long the writer sleeps when it finds nothing to do: short while writes keep
// coming, longer once it has been idle a while. Nobody wakes it for a write (that would
// be a system call on the writing thread), so this is how late a write may start.
constexpr std::chrono::milliseconds kFirstNap{1};
constexpr std::chrono::milliseconds kLongestNap{20};
// After a write the cache did not take, the writer waits before the next try, twice as
// long after each failure in a row, up to a second.
constexpr std::chrono::milliseconds kFirstRetry{50};
constexpr std::chrono::milliseconds kLongestRetry{1000};

}  // namespace

std::string CacheWriter::Value::utf8() const {
  if (text) return *text;
  if (document) return document->dump();
  return {};
}

CacheWriter::CacheWriter(const CacheClient& cache) : cache_(cache) {}

CacheWriter::~CacheWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void CacheWriter::store(std::string key, Value value, std::int32_t owner) {
  enqueue(std::move(key), Op{std::move(value), owner});
}

void CacheWriter::remove(std::string key, std::int32_t owner) { enqueue(std::move(key), Op{std::nullopt, owner}); }

void CacheWriter::enqueue(std::string key, Op op) {
  std::lock_guard lock(mutex_);
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  auto it = keys_.find(key);
  if (it == keys_.end()) {
    ++owners_[op.owner];
    ready_.push_back(key);
    keys_.emplace(std::move(key), KeyState{std::move(op), false, std::nullopt});
    return;
  }
  KeyState& state = it->second;
  if (state.in_flight) {
    if (state.next) ++stats_.folded;
    state.next = std::move(op);
  } else {
    ++stats_.folded;
    state.op = std::move(op);
  }
}

std::optional<CacheWriter::Pending> CacheWriter::pending(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = keys_.find(std::string(key));
  if (it == keys_.end()) return std::nullopt;
  const Op& newest = it->second.next ? *it->second.next : it->second.op;
  return Pending{newest.value};
}

bool CacheWriter::waiting(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return keys_.contains(std::string(key));
}

bool CacheWriter::wait_idle(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  ++wanted_;
  wake_.notify_all();
  const bool done = idle_.wait_for(lock, limit, [this] { return keys_.empty(); });
  --wanted_;
  return done;
}

void CacheWriter::when_taken(std::int32_t owner, std::function<void()> done) {
  {
    std::lock_guard lock(mutex_);
    if (owners_.contains(owner)) {
      taken_[owner].push_back(std::move(done));
      // Someone waits: the writer does not nap long.
      wake_.notify_all();
      return;
    }
  }
  done();
}

std::vector<std::int32_t> CacheWriter::waiting_owners() const {
  std::lock_guard lock(mutex_);
  std::vector<std::int32_t> owners;
  owners.reserve(owners_.size());
  for (const auto& [owner, count] : owners_) owners.push_back(owner);
  return owners;
}

std::string CacheWriter::last_error(std::int32_t owner) const {
  std::lock_guard lock(mutex_);
  auto it = errors_.find(owner);
  return it == errors_.end() ? std::string() : it->second;
}

CacheWriter::Stats CacheWriter::stats() const {
  std::lock_guard lock(mutex_);
  Stats s = stats_;
  s.keys_waiting = keys_.size();
  return s;
}

void CacheWriter::on_recovered(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  recovered_ = std::move(hook);
}

CacheWrite CacheWriter::send(const std::string& key, const Op& op) {
  if (!op.value) return cache_.erase(key);
  const std::string text = op.value->utf8();
  // A character's key never holds more than the cache can: the writer is where the
  // limit is met, as the cache itself would refuse the value.
  if (text.size() > kItemLimit && utf8_to_gbk(text).size() > kItemLimit) {
    CacheWrite refused;
    refused.error = "超过" + std::to_string(kItemLimit) + "字节";
    refused.too_large = true;
    输出系统日志("缓存写入失败:" + key + " " + refused.error);
    return refused;
  }
  CacheWrite result = cache_.set(key, text);
  if (result.stored()) {
    std::lock_guard lock(mutex_);
    stats_.bytes += text.size();
  }
  return result;
}

void CacheWriter::finish_key(std::unordered_map<std::string, KeyState>::iterator it) {
  const std::int32_t owner = it->second.op.owner;
  keys_.erase(it);
  if (auto o = owners_.find(owner); o != owners_.end() && --o->second == 0) {
    owners_.erase(o);
    errors_.erase(owner);
    if (auto t = taken_.find(owner); t != taken_.end()) {
      std::vector<std::function<void()>> done = std::move(t->second);
      taken_.erase(t);
      for (auto& d : done) d();
    }
  }
  if (keys_.empty()) idle_.notify_all();
}

void CacheWriter::run() {
  std::chrono::milliseconds nap = kFirstNap;
  std::chrono::milliseconds retry = kFirstRetry;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (ready_.empty()) {
      wake_.wait_for(lock, wanted_ > 0 ? kFirstNap : nap);
      if (ready_.empty()) nap = std::min(nap * 2, kLongestNap);
      continue;
    }
    nap = kFirstNap;
    std::string key = std::move(ready_.front());
    ready_.pop_front();
    auto it = keys_.find(key);
    if (it == keys_.end()) continue;
    it->second.in_flight = true;
    const Op op = it->second.op;
    lock.unlock();
    const CacheWrite result = send(key, op);
    lock.lock();
    const bool taken = result.stored() || result.not_stored();
    if (taken && std::exchange(failing_, false) && recovered_) {
      // Everything the cache may have lost goes in again before this key counts as
      // written: nobody waiting for the queue to empty sees it empty in between.
      std::function<void()> hook = recovered_;
      lock.unlock();
      hook();
      lock.lock();
    }
    it = keys_.find(key);
    KeyState& state = it->second;
    state.in_flight = false;
    if (taken || result.too_large) {
      if (result.too_large) {
        ++stats_.too_large;
      } else {
        ++stats_.writes;
        retry = kFirstRetry;
      }
      if (state.next) {
        state.op = std::move(*state.next);
        state.next.reset();
        ready_.push_back(key);
      } else {
        finish_key(it);
      }
    } else {
      ++stats_.failures;
      failing_ = true;
      errors_[state.op.owner] = result.error;
      // A newer write takes the failed one's place; either way the key is tried again,
      // behind the others.
      if (state.next) {
        ++stats_.folded;
        state.op = std::move(*state.next);
        state.next.reset();
      }
      ready_.push_back(key);
      // The cache is most likely down for every key: wait before the next try.
      wake_.wait_for(lock, retry, [this] { return stopping_; });
      retry = std::min(retry * 2, kLongestRetry);
    }
  }
}

}  // namespace core
