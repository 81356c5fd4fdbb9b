// Files that only the server's own user may read: what they hold names players and
// their machines.
#pragma once

#include <string>
#include <string_view>

namespace core {

// Replaces the file's whole content with the bytes. The file is created with mode 0600
// and put back to 0600 when it existed with wider rights; a symbolic link at the path is
// not followed. False when the file could not be written in full.
bool replace_private_file(const std::string& path, std::string_view bytes);

}  // namespace core
