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

}  // namespace core
