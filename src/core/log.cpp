#include "core/log.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/console_model.h"

namespace core {
namespace {

// Bytes of standard output that may wait for the writer, the line being written included.
constexpr std::size_t kStandardOutputQueueBytes = 4 << 20;

// Writes all of text to fd; the bytes written are counted in done. False on an error that
// writing again will not mend (a closed pipe, a terminal gone).
bool write_fully(int fd, std::string_view text, std::size_t& done) {
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Somebody made the descriptor non-blocking: wait as a blocking write would.
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, -1);
    } else if (n == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

// The standard-output half of logging: callers queue finished lines, one thread of its
// own writes them. Only that thread ever waits for the reader.
class StandardOutput {
 public:
  // Never destroyed: at exit the writer may still be blocked in a write.
  static StandardOutput& instance() {
    static auto* out = new StandardOutput;
    return *out;
  }

  void set_echo(bool on) {
    std::lock_guard lock(mutex_);
    echo_ = on;
  }

  void push(std::string line) {
    std::lock_guard lock(mutex_);
    if (!echo_) return;
    // The count of the lines lost before goes ahead of the next line that is written,
    // so the reader sees where the gap is.
    std::string note = drop_note();
    if (!fits(note.size() + line.size())) {
      count_dropped(1);
      return;
    }
    if (!note.empty()) {
      unreported_ = 0;
      enqueue(std::move(note));
    }
    enqueue(std::move(line));
  }

  std::uint64_t dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
  }

  bool flush(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    if (std::string note = drop_note(); echo_ && !note.empty() && fits(note.size())) {
      unreported_ = 0;
      enqueue(std::move(note));
    }
    return drained_.wait_for(lock, limit, [&] { return queue_.empty() && !writing_; });
  }

 private:
  bool fits(std::size_t size) const { return bytes_ + size <= kStandardOutputQueueBytes; }

  void count_dropped(std::uint64_t lines) {
    dropped_ += lines;
    unreported_ += lines;
  }

  // The line that counts the lines dropped since the last such line; empty when none was.
  std::string drop_note() const {
    if (unreported_ == 0) return {};
    std::string note = 取日期时间文本(clock::now(), "yyyy/M/d ", "hh:mm:ss ", true);
    note += "标准输出丢弃日志:" + std::to_string(unreported_) + "\n";
    return note;
  }

  void enqueue(std::string text) {
    bytes_ += text.size();
    queue_.push_back(std::move(text));
    if (!started_) {
      try {
        std::thread([this] { run(); }).detach();
        started_ = true;
      } catch (const std::system_error&) {
        // No thread now: the lines wait (or are dropped) until a later line starts one.
      }
    }
    has_lines_.notify_one();
  }

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      has_lines_.wait(lock, [&] { return !queue_.empty(); });
      std::deque<std::string> batch;
      batch.swap(queue_);
      writing_ = true;
      lock.unlock();

      std::string text;
      for (const std::string& line : batch) text += line;
      std::size_t done = 0;
      write_fully(STDOUT_FILENO, text, done);
      // Lines not written whole are lost to standard output.
      std::uint64_t lost = 0;
      for (const std::string& line : batch) {
        if (done >= line.size()) {
          done -= line.size();
        } else {
          done = 0;
          ++lost;
        }
      }

      lock.lock();
      writing_ = false;
      bytes_ -= text.size();
      count_dropped(lost);
      if (queue_.empty()) drained_.notify_all();
    }
  }

  mutable std::mutex mutex_;
  std::condition_variable has_lines_;
  std::condition_variable drained_;
  std::deque<std::string> queue_;
  std::size_t bytes_ = 0;  // queued and being written
  bool writing_ = false;
  bool echo_ = true;
  bool started_ = false;
  std::uint64_t dropped_ = 0;
  std::uint64_t unreported_ = 0;
};

// A logged text stays on its line: names, accounts and other texts that came from a
// client may hold control characters, and a line break among them would start a line
// of its own that a reader (or scripts/run's stop summary) takes for the server's.
void append_escaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
}

std::tm local_tm(clock::time_point t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&secs, &tm);
  return tm;
}

std::string two(int v) {
  std::string s = std::to_string(v);
  return v < 10 ? "0" + s : s;
}

// Expands a picture. Runs of the same letter form one token.
std::string format_picture(const std::tm& tm, std::string_view picture, bool date, bool force_24h) {
  std::string out;
  std::size_t i = 0;
  while (i < picture.size()) {
    char c = picture[i];
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    bool token = true;
    if (date && c == 'y') {
      out += run >= 3 ? std::to_string(tm.tm_year + 1900) : two((tm.tm_year + 1900) % 100);
    } else if (date && c == 'M') {
      out += run >= 2 ? two(tm.tm_mon + 1) : std::to_string(tm.tm_mon + 1);
    } else if (date && c == 'd') {
      out += run >= 2 ? two(tm.tm_mday) : std::to_string(tm.tm_mday);
    } else if (!date && (c == 'h' || c == 'H')) {
      int hour = tm.tm_hour;
      if (c == 'h' && !force_24h) {
        hour %= 12;
        if (hour == 0) hour = 12;
      }
      out += run >= 2 ? two(hour) : std::to_string(hour);
    } else if (!date && c == 'm') {
      out += run >= 2 ? two(tm.tm_min) : std::to_string(tm.tm_min);
    } else if (!date && c == 's') {
      out += run >= 2 ? two(tm.tm_sec) : std::to_string(tm.tm_sec);
    } else {
      token = false;
    }
    if (!token) out.append(picture.substr(i, run));
    i += run;
  }
  if (out.size() > 50) out.resize(50);
  return out;
}

}  // namespace

std::string 取日期时间文本(clock::time_point t, std::string_view date_picture, std::string_view time_picture,
                          bool force_24h) {
  std::tm tm = local_tm(t);
  std::string out;
  if (date_picture.size() >= 3) out += format_picture(tm, date_picture, true, force_24h);
  if (time_picture.size() >= 3) out += format_picture(tm, time_picture, false, force_24h);
  return out;
}

std::string long_date_time_text(clock::time_point t) {
  std::tm tm = local_tm(t);
  std::string out = std::to_string(tm.tm_year + 1900) + "年" + std::to_string(tm.tm_mon + 1) + "月" +
                    std::to_string(tm.tm_mday) + "日";
  if (tm.tm_sec != 0) {
    out += std::to_string(tm.tm_hour) + "时" + std::to_string(tm.tm_min) + "分" + std::to_string(tm.tm_sec) + "秒";
  } else if (tm.tm_min != 0) {
    out += std::to_string(tm.tm_hour) + "时" + std::to_string(tm.tm_min) + "分";
  } else if (tm.tm_hour != 0) {
    out += std::to_string(tm.tm_hour) + "时";
  }
  return out;
}

void log_line(std::string_view channel, std::string_view text) {
  std::string line = 取日期时间文本(clock::now(), "yyyy/M/d ", "hh:mm:ss ", true);
  append_escaped(line, text);
  core::ConsoleModel::instance().append_log(channel, line);
  // The system log is the server's main output; other channels are tagged.
  std::string out;
  if (channel != "系统日志") {
    out.append("[").append(channel).append("] ");
  }
  out.append(line).append("\n");
  StandardOutput::instance().push(std::move(out));
}

void set_standard_output_echo(bool on) { StandardOutput::instance().set_echo(on); }

std::uint64_t dropped_standard_output_lines() { return StandardOutput::instance().dropped(); }

bool flush_standard_output(std::chrono::milliseconds limit) { return StandardOutput::instance().flush(limit); }

}  // namespace core

void 输出系统日志(std::string_view text) { core::log_line("系统日志", text); }
void 记录日志(std::string_view text) { core::log_line("系统日志", text); }
