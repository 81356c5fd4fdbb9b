// A game-data file that its feature reads where it is used, not at start-up: kept parsed
// and read again when the file changes (another size, modification time or file), so an
// operator's edit counts from the next use while an unchanged file costs one stat.
#pragma once

#include <mutex>
#include <string>

#include "core/config.h"

namespace core {

// What tells one version of a file from another without reading it: the file, its size
// and its modification time. A replaced file (a rename over it) is another inode.
struct FileStamp {
  std::string path;
  bool exists = false;
  unsigned long device = 0, inode = 0;
  long long size = 0, modified_ns = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp file_stamp(const std::string& path);

class LiveTable {
 public:
  // A path under the run directory, as "/data/道具/妖石属性.json".
  explicit LiveTable(std::string relative_path);

  // Never null. A missing, unreadable or unparsable file gives an empty table.
  TableSnapshot get();

 private:
  std::string relative_path_;
  std::mutex mutex_;
  FileStamp stamp_;
  TableSnapshot table_;
};

}  // namespace core
