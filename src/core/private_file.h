// Files that only the server's own user may read: what they hold names players and
// their machines.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace core {

// Replaces the file's whole content with the bytes. The file is created with mode 0600
// and put back to 0600 when it existed with wider rights; a symbolic link at the path is
// not followed. False when the file could not be written in full.
bool replace_private_file(const std::string& path, std::string_view bytes);

// Appends the bytes at the end of the file, under the same rules. False when they could
// not be written in full.
bool append_private_file(const std::string& path, std::string_view bytes);

// The same append, done on the worker pool so the logic executor never waits for the
// disk. Records are written one at a time in the order they were handed in, each whole:
// two records never interleave or lose one another. The folder of the file is created
// when it is missing. Without a running pool (tests, the end of a stop) the caller
// writes; a record queued when the pool stops is written by the stopping thread.
void append_private_file_later(std::string path, std::string bytes);

// Waits until every record handed in so far is written. False when the time ran out.
bool wait_private_file_appends(std::chrono::milliseconds limit);

}  // namespace core
