/*
 * Serves a parsed JSON file from memory, comparing a fresh stat with the stored stamp under a
 * mutex and parsing again only when they differ.
 */
#include "core/live_table.h"

#include <sys/stat.h>

#include <utility>

#include "core/text.h"

namespace core {

LiveTable::LiveTable(std::string relative_path)
    : relative_path_(std::move(relative_path)), table_(std::make_shared<const JsonTable>()) {}

FileStamp file_stamp(const std::string& path) {
  FileStamp now;
  now.path = path;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    now.exists = true;
    now.device = st.st_dev;
    now.inode = st.st_ino;
    now.size = st.st_size;
    now.modified_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  }
  return now;
}

TableSnapshot LiveTable::get() {
  // Taken before the read: a write landing in between leaves an older stamp, so the next call
  // reads again.
  FileStamp now = file_stamp(run_path(relative_path_));
  std::lock_guard lock(mutex_);
  if (now == stamp_ && table_) return table_;
  JsonTable table;
  std::string text;
  // A failure is stored with its stamp too, so a broken file is not parsed again until it changes.
  if (!now.exists || !read_text_file(now.path, text) || !table.parse(text)) table = JsonTable();
  // Replaces the pointer, not the table, so snapshots already handed out stay unchanged.
  table_ = std::make_shared<const JsonTable>(std::move(table));
  stamp_ = std::move(now);
  return table_;
}

}  // namespace core
