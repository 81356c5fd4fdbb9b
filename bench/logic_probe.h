// How long the logic executor makes a task wait while a benchmark's work runs beside it.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "core/executor.h"

namespace bench_support {

// Posts a probe to the logic executor every 200 µs and keeps the longest wait.
class 探测 {
 public:
  探测()
      : thread_([this] {
          while (running_) {
            const auto posted = std::chrono::steady_clock::now();
            core::run_on_logic([&] {
              const long waited =
                  std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - posted).count();
              if (waited > longest_us_) longest_us_ = waited;
            });
            std::this_thread::sleep_for(std::chrono::microseconds(200));
          }
        }) {}
  ~探测() { stop(); }
  探测(const 探测&) = delete;
  探测& operator=(const 探测&) = delete;
  // The longest wait in ms; the probing stops.
  double stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
    return static_cast<double>(longest_us_.load()) / 1000.0;
  }

 private:
  std::atomic<bool> running_{true};
  std::atomic<long> longest_us_{0};
  std::thread thread_;
};

}  // namespace bench_support
