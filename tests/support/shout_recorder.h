// The shouts the server sends to everyone (系统_喊话), recorded while the object lives:
// channel and text, in the order they went out.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/scheduled_jobs.h"

namespace test_support {

using Shout = std::pair<std::int32_t, std::string>;

class ShoutRecorder {
 public:
  ShoutRecorder() {
    server::set_shout_observer([this](std::int32_t channel, std::string_view text) {
      std::lock_guard lock(mutex_);
      shouts_.emplace_back(channel, std::string(text));
    });
  }
  ~ShoutRecorder() { server::set_shout_observer({}); }
  ShoutRecorder(const ShoutRecorder&) = delete;
  ShoutRecorder& operator=(const ShoutRecorder&) = delete;

  // The shouts since the last call.
  std::vector<Shout> taken() {
    std::lock_guard lock(mutex_);
    return std::exchange(shouts_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<Shout> shouts_;
};

}  // namespace test_support
