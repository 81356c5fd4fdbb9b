// Writing a whole file so that nobody ever finds it cut short: not a reader at the same
// moment, not the next start after a crash or a power loss in the middle of the write.
#pragma once

#include <string>
#include <string_view>

namespace core {

// Writes the bytes to a temporary file beside the path, flushes it to the disk and
// renames it over the path. Until the rename the old file stays whole; after it the new
// one is. The file keeps the permission bits it had (a new file gets 0600: the files
// the server writes back hold passwords and keys). False, with the old file untouched
// and no temporary file left behind, when any step fails.
bool replace_file(const std::string& path, std::string_view bytes);

// replace_file for a game-data file the server writes back: the UTF-8 text goes out in
// the encoding the file has now (GBK, UTF-8 with or without the mark; UTF-8 for a file
// that is not there), so the operator's editor finds the file as it left it.
bool replace_data_file(const std::string& path, std::string_view utf8);

}  // namespace core
