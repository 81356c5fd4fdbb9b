// A game-data file that its feature reads where it is used, not at start-up: kept parsed
// and read again when the file changes (another size, modification time or file), so an
// operator's edit counts from the next use while an unchanged file costs one stat.
#pragma once

#include <mutex>
#include <string>

#include "core/config.h"

namespace core {

class LiveTable {
 public:
  // A path under the run directory, as "/data/道具/妖石属性.json".
  explicit LiveTable(std::string relative_path);

  // Never null. A missing, unreadable or unparsable file gives an empty table.
  TableSnapshot get();

 private:
  struct Stamp {
    std::string path;
    bool exists = false;
    unsigned long device = 0, inode = 0;
    long long size = 0, modified_ns = 0;
    bool operator==(const Stamp&) const = default;
  };

  std::string relative_path_;
  std::mutex mutex_;
  Stamp stamp_;
  TableSnapshot table_;
};

}  // namespace core
