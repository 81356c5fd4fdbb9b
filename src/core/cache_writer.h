// Writes entries behind to a cache, on a thread of its own, so that the thread that
// changes them never waits for the cache. Each key's writes reach the cache in the order
// they were queued; writes of a key that wait are folded into the newest (a newer value
// replaces an older one that was not yet sent). A write the cache does not take is
// tried again, a little later each time up to a second apart, until it is taken or a
// newer one replaces it; the cache client logs the failures. A value past the cache's
// item limit is never sent: it is logged and dropped, as the cache would refuse it.
//
// Until a key's last write has been taken, pending() tells what the cache will hold, so
// that a reader of the cache (or a writer that must come after) can take the queue's
// word over the cache's.
//
// Every method may be called from any thread. Queuing makes no system call: the writer
// looks for work on its own, a few milliseconds apart at most while writes come in.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/cache_client.h"
#include "core/json_table.h"

namespace core {

class CacheWriter {
 public:
  // A value to store: its text as given, else a document the writer serialises. Both are
  // immutable, so the writer reads them beside the thread that made them.
  struct Value {
    std::shared_ptr<const std::string> text;
    std::shared_ptr<const JsonTable> document;

    std::string utf8() const;
  };

  // What waits for a key: a value to store, or (no value) the key's removal.
  struct Pending {
    std::optional<Value> value;
  };

  struct Stats {
    std::size_t keys_waiting = 0;    // keys with a write not yet taken by the cache
    std::uint64_t writes = 0;        // writes the cache took (stores and removals)
    std::uint64_t bytes = 0;         // text bytes (UTF-8) of the stores it took
    std::uint64_t folded = 0;        // writes replaced by a newer one before they were sent
    std::uint64_t failures = 0;      // tries the cache did not take
    std::uint64_t too_large = 0;     // values dropped for their size
  };

  // The largest value sent: the item limit the scripts start the cache with (-I 8m),
  // less room for the key and the item's own header.
  static constexpr std::size_t kItemLimit = 8 * 1024 * 1024 - 4096;

  explicit CacheWriter(const CacheClient& cache);
  ~CacheWriter();
  CacheWriter(const CacheWriter&) = delete;
  CacheWriter& operator=(const CacheWriter&) = delete;

  // owner groups the keys of one character (a key always has the same owner): what
  // waits is told by owner.
  void store(std::string key, Value value, std::int32_t owner);
  void remove(std::string key, std::int32_t owner);

  // The newest write of the key not yet taken by the cache; nullopt when none waits.
  std::optional<Pending> pending(std::string_view key) const;
  bool waiting(std::string_view key) const;

  // Waits until every queued write has been taken (or dropped). False on time-out.
  bool wait_idle(std::chrono::milliseconds limit);
  // Calls done once the cache has taken every write of the owner queued so far (and any
  // queued meanwhile): at once, on this thread, when none waits; else on the writer's
  // thread, under the writer's lock, so done must not call the writer (post it on).
  void when_taken(std::int32_t owner, std::function<void()> done);
  // The owners with writes waiting, and the last failure of one (empty when none).
  std::vector<std::int32_t> waiting_owners() const;
  std::string last_error(std::int32_t owner) const;
  Stats stats() const;

  // Called on the writer's thread when the cache takes a write again after failing: it
  // may have come back empty. Set before the first write.
  void on_recovered(std::function<void()> hook);

 private:
  struct Op {
    std::optional<Value> value;  // none: remove
    std::int32_t owner = 0;
  };
  struct KeyState {
    Op op;
    bool in_flight = false;
    std::optional<Op> next;  // queued while op was being sent
  };

  void enqueue(std::string key, Op op);
  void run();
  // Sends one write; the answer as the cache gave it.
  CacheWrite send(const std::string& key, const Op& op);
  void finish_key(std::unordered_map<std::string, KeyState>::iterator it);

  const CacheClient& cache_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::unordered_map<std::string, KeyState> keys_;
  std::deque<std::string> ready_;
  std::map<std::int32_t, std::size_t> owners_;  // keys waiting per owner
  std::map<std::int32_t, std::string> errors_;
  std::map<std::int32_t, std::vector<std::function<void()>>> taken_;  // when_taken per owner
  Stats stats_;
  bool failing_ = false;
  bool stopping_ = false;
  int wanted_ = 0;  // callers waiting for the queue to empty: no long naps meanwhile
  std::function<void()> recovered_;
  std::thread thread_;
};

}  // namespace core
