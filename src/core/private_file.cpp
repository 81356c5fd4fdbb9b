/*
 * Writes bytes to files kept at mode 0600, either directly in the caller or through one
 * process-wide queue. The direct calls share one open-and-write routine and differ only in
 * truncating or appending. Queued records are taken by a single drain, started from a worker-pool
 * task, which uses the direct append for each and wakes waiters once nothing is left.
 */
#include "core/private_file.h"

#include <fcntl.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "core/executor.h"

namespace core {
namespace {

bool write_private(const std::string& path, std::string_view bytes, int mode_flags) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | mode_flags, 0600);
  if (fd < 0) return false;
  // The mode passed to open counts only when the file is created, so an existing file gets its
  // rights here, before any byte is written.
  bool ok = fchmod(fd, 0600) == 0;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
    } else {
      // write may take only part: if 4 of 10 bytes went out, the next call starts at offset 4 with
      // 6 left.
      done += static_cast<std::size_t>(n);
    }
  }
  // close comes first so that the descriptor is released after a failed write too.
  return close(fd) == 0 && ok;
}

struct Record {
  std::string path;
  std::string bytes;
};

// One writer at a time drains the queue, so records reach their files in order.
class AppendQueue {
 public:
  void add(Record record) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(record));
      // The active drain will reach this record, because it clears the flag under this same mutex
      // and only on an empty queue.
      if (writing_) return;
      writing_ = true;
    }
    // The drain runs when the task has run, or when the pool drops it unrun at a stop:
    // either way the records are written, never left behind with the writer flag set.
    auto drain = std::shared_ptr<void>(nullptr, [this](void*) { this->drain(); });
    post_worker([drain = std::move(drain)] {});
  }

  bool wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the last record is popped before it is written, and writing_
    // stays set until that is done.
    return idle_.wait_for(lock, limit, [this] { return !writing_ && queue_.empty(); });
  }

 private:
  void drain() {
    for (;;) {
      Record record;
      {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) {
          writing_ = false;
          idle_.notify_all();
          return;
        }
        record = std::move(queue_.front());
        queue_.pop_front();
      }
      // Runs without the mutex, so add never waits for the disk.
      if (!append_private_file(record.path, record.bytes) && errno == ENOENT) {
        if (const auto slash = record.path.rfind('/'); slash != std::string::npos && slash > 0) {
          mkdir(record.path.substr(0, slash).c_str(), 0755);
          append_private_file(record.path, record.bytes);
        }
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable idle_;
  std::deque<Record> queue_;
  bool writing_ = false;
};

AppendQueue& append_queue() {
  static AppendQueue queue;
  return queue;
}

}  // namespace

bool replace_private_file(const std::string& path, std::string_view bytes) {
  return write_private(path, bytes, O_TRUNC);
}

bool append_private_file(const std::string& path, std::string_view bytes) {
  return write_private(path, bytes, O_APPEND);
}

void append_private_file_later(std::string path, std::string bytes) {
  append_queue().add({std::move(path), std::move(bytes)});
}

bool wait_private_file_appends(std::chrono::milliseconds limit) { return append_queue().wait(limit); }

}  // namespace core
