/*
 * Swaps the server's data tables in and out for tests. A name is looked up in core's table list,
 * and its entry gives the slot number, the file and whether the JSON is a list; each function then
 * replaces that slot. Nothing restores an earlier table: unloading leaves an empty one.
 */
#include "support/sample_data.h"

#include <fstream>
#include <sstream>
#include <string>

#include "core/config.h"
#include "core/text.h"
#include "support/paths.h"

namespace test_support {

namespace {

const core::DataTableInfo* table_info(std::string_view name) {
  for (const auto& info : core::data_table_list()) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

}  // namespace

bool load_sample_table(std::string_view name) {
  const core::DataTableInfo* info = table_info(name);
  if (!info || info->file.empty()) return false;
  std::string text;
  core::JsonTable table;
  // Nothing is put between the two parts, so the entry's file must begin with a slash.
  if (!core::read_text_file(source_dir() + "/sample" + std::string(info->file), text) ||
      !table.parse(text, info->list)) {
    return false;
  }
  // Reached only after a full parse, so a failure leaves the slot untouched.
  core::replace_data_table(info->number, std::move(table));
  return true;
}

bool set_table(std::string_view name, std::string_view json) {
  const core::DataTableInfo* info = table_info(name);
  core::JsonTable table;
  if (!info || !table.parse(json, info->list)) return false;
  core::replace_data_table(info->number, std::move(table));
  return true;
}

void unload_table(std::string_view name) {
  if (const core::DataTableInfo* info = table_info(name)) {
    core::replace_data_table(info->number, info->list ? core::JsonTable(boost::json::array()) : core::JsonTable());
  }
}

namespace {
constexpr const char* kPetTables[] = {"宠物配置", "宠物类型"};
}  // namespace

SamplePetTables::SamplePetTables() {
  // The load stands left of && so that the second table is still loaded after the first has
  // failed.
  for (const char* name : kPetTables) loaded_ = load_sample_table(name) && loaded_;
}

SamplePetTables::~SamplePetTables() {
  for (const char* name : kPetTables) unload_table(name);
}

std::string sample_file(std::string_view relative) {
  std::ifstream in(source_dir() + "/sample/" + std::string(relative), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace test_support
