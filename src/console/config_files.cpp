#include "console/config_files.h"

#include <atomic>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

#include "core/config.h"
#include "core/executor.h"
#include "core/file_replace.h"
#include "core/text.h"

namespace console {
namespace {

// One writer at a time for every file, and per file the number of the save last
// written: a save that a slower worker runs after a later one must not win.
struct Writes {
  std::mutex mutex;
  std::map<std::string, std::uint64_t> written;
  std::atomic<std::uint64_t> asked{0};
};

Writes& writes() {
  static auto* w = new Writes;  // never destroyed: a worker may still write at exit
  return *w;
}

core::DataFileEncoding encoding_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return core::DataFileEncoding::utf8;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return core::data_file_encoding(bytes);
}

bool write(const std::string& path, std::string_view utf8, std::uint64_t number) {
  Writes& w = writes();
  std::lock_guard lock(w.mutex);
  std::uint64_t& last = w.written[path];
  if (number < last) return true;
  if (!core::replace_file(path, core::encode_data_file(utf8, encoding_of(path)))) return false;
  last = number;
  return true;
}

}  // namespace

void 写配置文件(const std::string& 相对路径, const 配置表& 表, std::function<void(bool)> done) {
  auto task = [path = core::run_path(相对路径), text = 表.dump_formatted(), number = ++writes().asked,
               done = std::move(done)](void*) {
    const bool ok = write(path, text, number);
    if (done && !core::post_logic([done, ok] { done(ok); })) done(ok);
  };
  // The write runs when the worker task is done with it, and also when the pool drops
  // the task unrun at a stop, or refuses it: a save the operator asked for is never lost.
  std::shared_ptr<void> write_once(nullptr, std::move(task));
  core::post_worker([write_once = std::move(write_once)] {});
}

bool 写数据文件(const std::string& 相对路径, std::string_view utf8) {
  return write(core::run_path(相对路径), utf8, ++writes().asked);
}

}  // namespace console
