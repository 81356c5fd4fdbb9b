// The document cache stalled for one test: the game's cache client goes through a relay
// in front of the test's Memcached, the worker pool runs (without it, worker tasks run
// inline on the logic executor), and the relay carries nothing between stall() and
// resume() (from any thread). At the end the relay answers again, the worker pool stops
// and the cache client points at Memcached directly. A stalled request fails once the
// client's own timeout (seconds) has passed: a test keeps the stall short.
#pragma once

#include <chrono>
#include <string>

#include "character/document.h"
#include "core/thread_pool.h"
#include "support/outages.h"
#include "support/wait_limits.h"

namespace test_support {

class StalledDocumentCache {
 public:
  explicit StalledDocumentCache(const std::string& direct_port) : relay_(direct_port), direct_(direct_port) {
    ok_ = 文档缓存().wait_written(kWaitLimit) && 文档缓存().open("127.0.0.1", relay_.port()) &&
          core::线程池().创建(2, 2);
  }
  ~StalledDocumentCache() {
    relay_.resume();
    core::线程池().停止(1);
    文档缓存().open("127.0.0.1", direct_);
  }
  StalledDocumentCache(const StalledDocumentCache&) = delete;
  StalledDocumentCache& operator=(const StalledDocumentCache&) = delete;

  // False when the cache was not quiet, the client could not be pointed at the relay or
  // the workers not started.
  bool ok() const { return ok_; }
  void stall() { relay_.stall(); }
  void resume() { relay_.resume(); }

 private:
  TcpRelay relay_;
  std::string direct_;
  bool ok_ = false;
};

}  // namespace test_support
