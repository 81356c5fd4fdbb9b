// The main configuration (配置.json), the game-data tables and the word filter.
// Each table is an immutable snapshot: a reader keeps the snapshot it took for as long as
// it needs it, and a reload swaps a new one in atomically.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_table.h"

namespace core {

using TableSnapshot = std::shared_ptr<const JsonTable>;

// The folder the server runs in: 配置.json, data/, 墨川配置/ and the runtime folders.
const std::string& run_directory();
void set_run_directory(std::string path);
// run directory + a path that starts with "/" ("/data/x.json").
std::string run_path(std::string_view relative);

// The main configuration. Never null; an empty table until it is loaded.
TableSnapshot 主配置();
void replace_main_config(JsonTable table);  // tests and the operator's editor

struct DataTableInfo {
  int number;                  // 1-based load order
  std::string_view file;       // "/data/..." or empty for the table without a file
  std::string_view name;       // base name, how the game code names the table
  std::string_view failure;    // logged when the file does not parse
  bool list = false;           // the one list-shaped table
};
const std::vector<DataTableInfo>& data_table_list();

// A game-data table by its base name (the first one loaded under that name), or by its
// load number. Never null: an unknown name gives an empty table.
TableSnapshot 取数据表(std::string_view name);
TableSnapshot 取数据表(int number);
void replace_data_table(int number, JsonTable table);

// Reads and parses 配置.json (as 载入主配置); logs the welcome line and the result; sets
// the caption.
bool 初始化配置();
// Reads 配置.json into the main table again, without log lines; a file that cannot be
// read or parsed leaves the table as it was (false then). Any thread.
bool 载入主配置();
// Loads every game-data table in order, logging each failure.
void 初始化存取();
// Builds the word filter from /data/敏感.txt.
void 初始化敏感();
// Re-reads 配置.json and sets the four feature switches and their buttons.
void 超级按钮状态();

// The word filter. 含敏感数字: a run of seven or more ASCII digits anywhere in the text;
// 含敏感词: a word of the list anywhere in it (one pass, however long the list). Both
// only read the filter built by 初始化敏感.
bool 含敏感数字(std::string_view text);
bool 含敏感词(std::string_view text);

}  // namespace core

// Feature switches (0 or 1), read anywhere.
extern std::atomic<std::int32_t> 禁止世界;
extern std::atomic<std::int32_t> 口令开关;
extern std::atomic<std::int32_t> 交易开关;
extern std::atomic<std::int32_t> 付费说话;
