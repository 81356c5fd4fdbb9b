// The game-data tables of sample/, the run directory scripts/run starts from, loaded
// into the server's table slots: tests see the rows an operator sees.
#pragma once

#include <string>
#include <string_view>

namespace test_support {

// Loads the table of that name from its file under sample/; false (and the table left
// as it was) when there is no such table or its file does not parse.
bool load_sample_table(std::string_view name);
// Puts the table of that name in place from a JSON text of the test's own; false when no
// table has that name or the text does not parse.
bool set_table(std::string_view name, std::string_view json);
// Puts an empty table in its place again.
void unload_table(std::string_view name);
// The pets' tables of sample/ ("宠物配置", "宠物类型") in place for as long as the object
// lives, so a test that grants or shows pets from them leaves them empty again however it
// ends. all_loaded() says whether both files parsed.
class SamplePetTables {
 public:
  SamplePetTables();
  ~SamplePetTables();
  SamplePetTables(const SamplePetTables&) = delete;
  SamplePetTables& operator=(const SamplePetTables&) = delete;
  bool all_loaded() const { return loaded_; }

 private:
  bool loaded_ = true;
};

// The bytes of a file under sample/ as they stand ("data/道具/妖石属性.json"), for
// tests that lay a table into a run directory of their own; empty when missing.
std::string sample_file(std::string_view relative);

}  // namespace test_support
