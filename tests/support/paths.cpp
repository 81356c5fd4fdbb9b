/*
 * Gives tests their build-time paths and a scratch folder whose file names are all taken relative
 * to it, then uses both to lay out a run directory.
 */
#include "support/paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {

std::string source_dir() { return GAME_SOURCE_DIR; }
std::string binary_dir() { return GAME_BINARY_DIR; }
std::string gameserver_binary() { return binary_dir() + "/src/gameserver"; }

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gametest-XXXXXX").string();
  // mkdtemp replaces the X's in the string's own buffer, so pattern holds the real path
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports a failed removal without throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& relative, const std::string& bytes) const {
  // relative_path() strips a leading slash, so "/data/a.txt" lands inside the folder; joined as it
  // is, an absolute path would replace path_.
  std::filesystem::path p = std::filesystem::path(path_) / std::filesystem::path(relative).relative_path();
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string TempDir::read(const std::string& relative) const {
  std::filesystem::path p = std::filesystem::path(path_) / std::filesystem::path(relative).relative_path();
  std::ifstream in(p, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_console_run_dir(const TempDir& dir, const std::string& config) {
  dir.write("/配置.json", config);
  dir.write("/data/敏感.txt", "x\r\n");
  for (const char* file : {"index.html", "console.js", "console.css"}) {
    std::ifstream in(source_dir() + "/sample/console/" + file, std::ios::binary);
    dir.write(std::string("/console/") + file,
              std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
}

}  // namespace test_support
