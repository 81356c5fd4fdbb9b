/*
 * Replaces a file's contents by building a temporary beside it and renaming that over the target,
 * which swaps the name in one step. replace_data_file only settles the encoding; replace_file does
 * the writing.
 */
#include "core/file_replace.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include "core/text.h"

namespace core {
namespace {

std::atomic<unsigned> g_temp_counter{0};

bool write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so each turn resumes at done.
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The folder of a path, for the fsync that makes the rename itself durable.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool replace_file(const std::string& path, std::string_view bytes) {
  mode_t mode = 0600;
  struct stat old {};
  if (stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;

  // Unique per process and call, so two writers of one file never share a temporary.
  const std::string temp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(++g_temp_counter);
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The data must reach the disk before the rename gives it the real name. fchmod sets the exact
  // bits, which the umask could cut if passed to open.
  bool ok = fchmod(fd, mode) == 0 && write_all(fd, bytes) && fsync(fd) == 0;
  // close comes first in the expression so that the descriptor is released after a failed step
  // too.
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // The rename has already taken effect here, so a failed folder sync does not change the result.
  const int dir = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

bool replace_data_file(const std::string& path, std::string_view utf8) {
  std::ifstream old(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
  const DataFileEncoding encoding = bytes.empty() ? DataFileEncoding::utf8 : data_file_encoding(bytes);
  return replace_file(path, encode_data_file(utf8, encoding));
}

}  // namespace core
