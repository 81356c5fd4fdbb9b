// Writing a configuration table back to its file, as the operator windows do when they
// save: the whole table as formatted JSON, in the encoding the file already has (UTF-8,
// UTF-8 with a byte-order mark, or GBK; UTF-8 for a new file), through a temporary file
// and a rename, so a crash in the middle never leaves a cut file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/json_table.h"

namespace console {

// Writes the table to the run directory's file (a path such as "/配置.json") on the
// worker pool, or on the calling thread when the pool does not run. Saves of one file
// land in the order they were asked for: a save that finds a later one already written
// leaves the file alone. done, when given, runs on the logic executor with the result.
void 写配置文件(const std::string& 相对路径, const 配置表& 表, std::function<void(bool)> done = {});

// Replaces a file of the run directory with a text, on the calling thread (a worker): in
// the file's encoding, through a temporary file and a rename, in turn with the saves of
// 写配置文件. False when it could not be written (the file is then as it was).
bool 写数据文件(const std::string& 相对路径, std::string_view utf8);

}  // namespace console
