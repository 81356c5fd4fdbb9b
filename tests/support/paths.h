// Where tests find the source tree, the build tree and scratch folders.
#pragma once

#include <string>

namespace test_support {

std::string source_dir();
std::string binary_dir();
std::string gameserver_binary();

// A fresh empty folder under the system's temp dir, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes a file (creating folders); the bytes are written as given.
  void write(const std::string& relative, const std::string& bytes) const;
  std::string read(const std::string& relative) const;

 private:
  std::string path_;
};

// A run directory for the real server with its web console: 配置.json as given, a word
// list, and the page's files from sample/console/.
void write_console_run_dir(const TempDir& dir, const std::string& config);

}  // namespace test_support
